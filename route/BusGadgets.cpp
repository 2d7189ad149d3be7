#include "route/BusGadgets.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/animation.h"
#include "platform/path_follower.h"

namespace kb {

KB_REFLECT(BusGadgets) {
    t.field("Door", &BusGadgets::Door)
        .field("Pickpath", &BusGadgets::Pickpath)
        .field("Droppath", &BusGadgets::Droppath)
        .field("anim", &BusGadgets::anim)
        .field("OtherDoors", &BusGadgets::OtherDoors)
        .field("doorOpen", &BusGadgets::doorOpen)
        .op("DoorOpen", &BusGadgets::DoorOpen)
        .op("DoorClose", &BusGadgets::DoorClose);
}

void BusGadgets::Start() {
    if (GameObject* d = Door.get())
        if (auto* a = d->GetComponent<Animator>()) {
            anim = a;
            a->setEnabled(true);
        }
}

void BusGadgets::Trigger(const char* name) {
    if (Animator* a = anim.get()) a->SetTrigger(name);
    for (auto& d : OtherDoors)
        if (GameObject* g = d.get())
            if (auto* a = g->GetComponent<Animator>()) a->SetTrigger(name);
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->Door.get());
}

void BusGadgets::DoorOpen() {
    doorOpen = true;
    Trigger("doorOpen");
}

void BusGadgets::DoorClose() {
    doorOpen = false;
    Trigger("doorClose");
}

}  // namespace kb
