/*
 * Collects the bus's doors and passenger paths in Awake, switches on the main door's animator in
 * Start, then turns DoorOpen and DoorClose into one shared step, Trigger. References the scene has
 * already set are kept; the search by name fills only empty ones.
 */
#include "route/BusGadgets.h"

#include <string>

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

namespace {

// A child without a SplinePath is skipped and leaves no gap, so later paths move up: children A,
// none, C give the list A, C.
void PathsUnder(Transform* root, const char* group, std::vector<Ref<SplinePath>>& out) {
    Transform* g = root->Find(group);
    if (!g || !out.empty()) return;
    for (int i = 0; i < g->childCount(); ++i)
        if (auto* p = g->GetChild(i)->gameObject()->GetComponent<SplinePath>()) out.push_back(p);
}

}  // namespace

void BusGadgets::Awake() {
    Transform* t = transform();
    if (!Door)
        if (Transform* d = t->Find("Door")) Door = d->gameObject();
    // All of Door2 to Door9 are tried, so a gap in the numbering does not end the search.
    if (OtherDoors.empty())
        for (int k = 2; k < 10; ++k)
            if (Transform* d = t->Find("Door" + std::to_string(k)))
                OtherDoors.push_back(d->gameObject());
    PathsUnder(t, "BoardingPaths", Pickpath);
    PathsUnder(t, "AlightingPaths", Droppath);
}

void BusGadgets::Start() {
    if (GameObject* d = Door.get())
        if (auto* a = d->GetComponent<Animator>()) {
            anim = a;
            a->setEnabled(true);
        }
}

// The main door is reached through `anim` alone; when that is empty, the other doors and the sound
// still go ahead.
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
