/*
 * Runs a drop-off from the bus's arrival to either the drive onward or the level's end. Entry
 * holds the bus and schedules droppasanger, which pairs passengers with alighting paths, opens the
 * door and sends them out. The visit then ends through PassengersOff, or through DropTimeout after
 * `closeAfter`; with nobody to drop, NobodyOff ends it at once. `visiting` and `done` keep
 * repeated entries out, and `nextpoint` decides whether the route goes on.
 */
#include "route/EndStand.h"

#include <utility>
#include <vector>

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
        .field("finishpoint", &EndStand::finishpoint)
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

// The collider touched may belong to a part of the bus, so the tag is read from the object
// carrying the rigid body when there is one.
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
        // NobodyOff and Reversecam release this same key; a different one here would leave the bus
        // held.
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
    // This is also a reflected operation, so a direct call must drop the scheduled one or the
    // drop-off would run twice.
    CancelInvoke("droppasanger");
    if (GameObject* m = Parkingpoint.get()) m->SetActive(false);
    called = 0;
    // Who can walk out: one passenger per alighting path, in child order.
    GameObject* group = pasngerdrop.get();
    BusGadgets* gadgets = pickupPoints::Gadgets();
    std::vector<std::pair<Droppassengers*, SplinePath*>> off;
    if (group && gadgets) {
        Transform* t = group->transform();
        const int paths = static_cast<int>(gadgets->Droppath.size());
        // Child i goes with path i. With five children and three paths only the first three are
        // considered, and a child or path that is missing drops its own pair without shifting the
        // others.
        for (int i = 0; i < t->childCount() && i < paths; ++i) {
            auto* p = t->GetChild(i)->GetComponent<Droppassengers>();
            SplinePath* path = gadgets->Droppath[static_cast<size_t>(i)].get();
            if (p && path) off.emplace_back(p, path);
        }
    }
    if (off.empty()) {
        NobodyOff();
        return;
    }
    if (PassengerCameraHandler* cam = pickupPoints::DoorView()) cam->ExitPassengerCamera();
    // `off` can only be filled when both `gadgets` and `group` were found, so neither is checked
    // again from here on.
    gadgets->DoorOpen();
    if (HUDListner* hud = Toolbox::HUDListner()) hud->set_StatusParkingbar(false);
    group->SetActive(true);
    GameplayController* gc = Toolbox::GameplayController();
    // The count of a drop-off starts from nothing.
    if (gc) {
        gc->Passengerslist.clear();
        gc->Totalpassengercontain = 0;
    }
    for (auto [p, path] : off) {
        // The order matters: `stand` makes Drop report here instead of completing the level
        // itself, and the path must be given before Place, which seats the passenger on its first
        // waypoint.
        p->stand = this;
        p->Called(path);
        p->Place();
        p->passengerActive();
        if (gc) gc->Passengerslist.push_back(p->gameObject());
        ++called;
    }
    Debug::Log("Stand " + StageName(gameObject()) + ": door open, " + std::to_string(called) +
               " passengers off");
    // The fallback for a passenger who never finishes the walk; PassengersOff cancels it when the
    // count completes in time.
    Invoke("DropTimeout", closeAfter);
}

void EndStand::NobodyOff() {
    done = true;
    visiting = false;
    Debug::Log("Stand " + StageName(gameObject()) + ": nobody to drop off, the bus drives on");
    HUDListner* hud = Toolbox::HUDListner();
    if (hud) {
        if (Image* bar = hud->ParkingBar.get()) bar->fillAmount = 0;
        hud->set_StatusParkingbar(false);
    }
    // The next stop takes precedence over the finish. The shared pickupPoints::Instance moves on
    // only if the chosen object carries that component.
    GameObject* next = nextpoint ? nextpoint.get() : finishpoint.get();
    if (next) {
        next->SetActive(true);
        if (auto* s = next->GetComponent<pickupPoints>()) pickupPoints::Instance = s;
    }
    if (GameplayController* gc = Toolbox::GameplayController()) {
        gc->reachedbusstop = false;
        // The camera never left the driver's seat: nothing to wait for.
        gc->Release(PassengerCameraHandler::kPassengerHold);
    }
    // Scheduled operations still run on a switched-off object, and nothing
    // is left scheduled here.
    if (GameObject* c = currentpoint.get()) c->SetActive(false);
}

void EndStand::PassengersOff() {
    CancelInvoke("DropTimeout");
    // The last passenger and the timeout can both lead here; whichever comes first does the work.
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
            // The hold is taken again with other settings, not released: the bus waits until
            // Reversecam runs two seconds later.
            gc->Hold(PassengerCameraHandler::kPassengerHold, {-1, false, true, false});
        }
        n->SetActive(true);
        if (auto* s = n->GetComponent<pickupPoints>()) pickupPoints::Instance = s;
        Invoke("Reversecam", 2);
        if (GameObject* c = currentpoint.get()) c->SetActive(false);
        Debug::Log("Stand " + StageName(gameObject()) + ": door closed");
        return;
    }
    // With completion already begun, a second sound and a second delayed completion must not
    // start.
    if (gc && gc->lvelcongrats) return;
    if (gc) gc->reachedbusstop = false;
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->levelComplete.get());
    if (gc) gc->LevelComplete_Delay(2);
    Debug::Log("Complete");
}

void EndStand::DropTimeout() {
    Debug::Log("Stand " + StageName(gameObject()) + ": drop-off ends without every passenger");
    // `done` is still unset on this branch on purpose: PassengersOff returns early when it is set,
    // and the door would stay open with the bus held.
    if (nextpoint) {
        PassengersOff();
        return;
    }
    // Set first, so that a passenger finishing late finds PassengersOff with nothing to do.
    done = true;
    CompleteLevell();
}

// With a door view, the camera's return is left to ReverseBackCamera; without one there is no view
// to bring back, so the hold is released directly.
void EndStand::Reversecam() {
    if (PassengerCameraHandler* cam = pickupPoints::DoorView())
        cam->ReverseBackCamera();
    else if (GameplayController* gc = Toolbox::GameplayController())
        gc->Release(PassengerCameraHandler::kPassengerHold);
}

void EndStand::CompleteLevell() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc) return;
    // Cleared before the completion check, so the bus stops counting as at a stop even when the
    // level is already ending.
    gc->reachedbusstop = false;
    if (gc->lvelcongrats) return;
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->levelComplete.get());
    gc->LevelComplete_Delay(3);
}

}  // namespace kb
