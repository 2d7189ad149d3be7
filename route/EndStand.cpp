#include "route/EndStand.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/log.h"
#include "platform/path_follower.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "route/BusGadgets.h"
#include "route/Droppassengers.h"
#include "route/PassengerCameraHandler.h"
#include "route/pickupPoints.h"

namespace kb {

KB_REFLECT(EndStand) {
    t.field("pasngerdrop", &EndStand::pasngerdrop)
        .field("Parkingpoint", &EndStand::Parkingpoint)
        .field("currentpoint", &EndStand::currentpoint)
        .field("nextpoint", &EndStand::nextpoint)
        .field("closeAfter", &EndStand::closeAfter)
        .field("visiting", &EndStand::visiting)
        .field("done", &EndStand::done)
        .field("called", &EndStand::called)
        .op("droppasanger", &EndStand::droppasanger)
        .op("CompleteLevell", &EndStand::CompleteLevell)
        .op("PassengersOff", &EndStand::PassengersOff)
        .op("DropTimeout", &EndStand::DropTimeout)
        .op("Reversecam", &EndStand::Reversecam);
}

namespace {

// The route object's name ("Stop0") for the log; the component sits on its
// trigger point.
std::string StageName(GameObject* g) {
    Transform* parent = g->transform()->parent();
    return parent ? parent->gameObject()->name() : g->name();
}

bool IsPlayer(Collider& other) {
    Rigidbody* rb = other.attachedRigidbody();
    GameObject* g = rb ? rb->gameObject() : other.gameObject();
    return g && g->CompareTag("Player");
}

}  // namespace

void EndStand::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || visiting || done) return;
    visiting = true;
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) {
        gc->Hold(PassengerCameraHandler::kPassengerHold, {50, false, true, false});
        gc->reachedbusstop = true;
    }
    HUDListner* hud = Toolbox::HUDListner();
    if (hud)
        if (GameObject* e = hud->EngineButton.get()) e->SetActive(false);
    if (SoundsManager* s = Toolbox::Soundmanager()) {
        s->Stop_PlayingSound();
        s->Playvoiceovers(s->DepartureTime.get());
    }
    Invoke("droppasanger", 5);
    if (hud) hud->Resetconrtrol();
    Debug::Log("Stand " + StageName(gameObject()) + ": arrived");
}

void EndStand::droppasanger() {
    CancelInvoke("droppasanger");
    if (GameObject* m = Parkingpoint.get()) m->SetActive(false);
    GameObject* group = pasngerdrop.get();
    called = 0;
    if (group) {
        if (PassengerCameraHandler* cam = pickupPoints::DoorView()) cam->ExitPassengerCamera();
        BusGadgets* gadgets = pickupPoints::Gadgets();
        if (gadgets) gadgets->DoorOpen();
        HUDListner* hud = Toolbox::HUDListner();
        if (hud) hud->set_StatusParkingbar(false);
        group->SetActive(true);
        GameplayController* gc = Toolbox::GameplayController();
        // The count of a drop-off starts from nothing.
        if (gc) {
            gc->Passengerslist.clear();
            gc->Totalpassengercontain = 0;
        }
        Transform* t = group->transform();
        const int paths = gadgets ? static_cast<int>(gadgets->Droppath.size()) : 0;
        for (int i = 0; i < t->childCount() && i < paths; ++i) {
            GameObject* child = t->GetChild(i)->gameObject();
            auto* p = child->GetComponent<Droppassengers>();
            SplinePath* path = gadgets->Droppath[static_cast<size_t>(i)].get();
            if (!p || !path) continue;
            p->stand = this;
            p->Called(path);
            p->Place();
            p->passengerActive();
            if (gc) gc->Passengerslist.push_back(child);
            ++called;
        }
    }
    Debug::Log("Stand " + StageName(gameObject()) + ": door open, " + std::to_string(called) +
               " passengers off");
    Invoke("DropTimeout", called == 0 ? 1.f : closeAfter);
}

void EndStand::PassengersOff() {
    CancelInvoke("DropTimeout");
    if (done) return;
    done = true;
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) {
        gc->Passengerslist.clear();
        gc->Totalpassengercontain = 0;
    }
    if (GameObject* n = nextpoint.get()) {
        // The route goes on: close up and give the bus back, as after a stop.
        visiting = false;
        if (BusGadgets* g = pickupPoints::Gadgets()) g->DoorClose();
        if (gc) {
            gc->reachedbusstop = false;
            gc->Hold(PassengerCameraHandler::kPassengerHold, {-1, false, true, false});
        }
        n->SetActive(true);
        if (auto* s = n->GetComponent<pickupPoints>()) pickupPoints::Instance = s;
        Invoke("Reversecam", 2);
        if (GameObject* c = currentpoint.get()) c->SetActive(false);
        Debug::Log("Stand " + StageName(gameObject()) + ": door closed");
        return;
    }
    if (gc && gc->lvelcongrats) return;
    if (gc) gc->reachedbusstop = false;
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->levelComplete.get());
    if (gc) gc->LevelComplete_Delay(2);
    Debug::Log("Complete");
}

void EndStand::DropTimeout() {
    Debug::Log("Stand " + StageName(gameObject()) + ": drop-off ends without every passenger");
    if (nextpoint) {
        PassengersOff();
        return;
    }
    done = true;
    CompleteLevell();
}

void EndStand::Reversecam() {
    if (PassengerCameraHandler* cam = pickupPoints::DoorView())
        cam->ReverseBackCamera();
    else if (GameplayController* gc = Toolbox::GameplayController())
        gc->Release(PassengerCameraHandler::kPassengerHold);
}

void EndStand::CompleteLevell() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc) return;
    gc->reachedbusstop = false;
    if (gc->lvelcongrats) return;
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->levelComplete.get());
    gc->LevelComplete_Delay(3);
}

}  // namespace kb
