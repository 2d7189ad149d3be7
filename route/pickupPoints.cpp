/*
 * Runs a stop's visit as a chain of timed calls. The trigger takes hold of the bus and schedules
 * EnablePassengers, which opens the door, sends out the waiting passengers and schedules
 * disablepasenger; that closes the door, clears the controller's passenger list and count,
 * switches on the next stage and schedules Reversecam, which hands the view back. The flags
 * visiting and closed keep the chain from starting twice, and a stop without a nextpoint also
 * schedules its close and the level's completion on arrival. Gadgets and DoorView look the bus up
 * on each call, and the steps that use them go on without them.
 */
#include "route/pickupPoints.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/path_follower.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "route/BusGadgets.h"
#include "route/PassengerCameraHandler.h"
#include "route/Passengers.h"

namespace kb {

// The names given to Invoke and CancelInvoke below are among the ops registered here, so renaming
// such a method means changing its strings too.
KB_REFLECT(pickupPoints) {
    t.field("StandPasengers", &pickupPoints::StandPasengers)
        .field("ParkingpointAnimated", &pickupPoints::ParkingpointAnimated)
        .field("currentpoint", &pickupPoints::currentpoint)
        .field("nextpoint", &pickupPoints::nextpoint)
        .field("closeAfter", &pickupPoints::closeAfter)
        .field("visiting", &pickupPoints::visiting)
        .field("closed", &pickupPoints::closed)
        .field("called", &pickupPoints::called)
        .op("EnablePassengers", &pickupPoints::EnablePassengers)
        .op("disablepasenger", &pickupPoints::disablepasenger)
        .op("Reversecam", &pickupPoints::Reversecam)
        .op("CompleteLevell", &pickupPoints::CompleteLevell)
        .op("dooropen", &pickupPoints::dooropen)
        .op("startplayer", &pickupPoints::startplayer);
}

namespace {

// The route object's name ("Stop0") for the log; the component sits on its
// trigger point.
std::string StageName(GameObject* g) {
    Transform* parent = g->transform()->parent();
    return parent ? parent->gameObject()->name() : g->name();
}

GameObject* PlayerBus() {
    GameplayController* gc = Toolbox::GameplayController();
    return gc ? gc->SelectedVehiclePrefab.get() : nullptr;
}

// A collider with a rigidbody is judged by the body's object, so a part of the bus passes on the
// bus's own tag; a collider without a body is judged by the object it sits on.
bool IsPlayer(Collider& other) {
    Rigidbody* rb = other.attachedRigidbody();
    GameObject* g = rb ? rb->gameObject() : other.gameObject();
    return g && g->CompareTag("Player");
}

}  // namespace

BusGadgets* pickupPoints::Gadgets() {
    GameObject* bus = PlayerBus();
    return bus ? bus->GetComponent<BusGadgets>() : nullptr;
}

PassengerCameraHandler* pickupPoints::DoorView() {
    GameObject* bus = PlayerBus();
    return bus ? bus->GetComponent<PassengerCameraHandler>() : nullptr;
}

void pickupPoints::OnEnable() {
    // Instance is taken on the first enabling only; switching the stop off and on later does not
    // take it back from another stop.
    if (activated_) return;
    activated_ = true;
    Instance = this;
}

void pickupPoints::Start() {
    if (GameObject* g = StandPasengers.get()) g->SetActive(true);
}

void pickupPoints::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (visiting || closed) return;  // one visit; a closed stop is done
    visiting = true;
    called = 0;
    const bool last = !nextpoint;
    // With no next stage the times count from arrival: door at 2 s, close at 11 s, Reversecam and
    // CompleteLevell both at 13 s. An earlier close moves Reversecam forward but not
    // CompleteLevell.
    if (last) Invoke("disablepasenger", 11);
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) {
        gc->Hold(PassengerCameraHandler::kPassengerHold, {50, false, true, false});
        gc->reachedbusstop = true;
    }
    if (SoundsManager* s = Toolbox::Soundmanager()) {
        s->Stop_PlayingSound();
        s->Playvoiceovers(s->ArrivalTime.get());
    }
    HUDListner* hud = Toolbox::HUDListner();
    if (hud)
        if (GameObject* e = hud->EngineButton.get()) e->SetActive(false);
    Invoke("EnablePassengers", 2);
    if (last) Invoke("CompleteLevell", 13);
    if (hud) hud->Resetconrtrol();
    Debug::Log("Bus stop " + StageName(gameObject()) + ": arrived");
}

void pickupPoints::EnablePassengers() {
    CancelInvoke("EnablePassengers");
    GameObject* group = StandPasengers.get();
    if (!group) {
        // Nobody waits here: the stop closes as one whose people are all
        // aboard (the last stop keeps its own 11 s close).
        if (nextpoint) Invoke("disablepasenger", 1);
        return;
    }
    if (PassengerCameraHandler* cam = DoorView()) cam->RightPassengerCamera();
    BusGadgets* gadgets = Gadgets();
    if (gadgets) gadgets->DoorOpen();
    GameplayController* gc = Toolbox::GameplayController();
    Transform* t = group->transform();
    const int paths = gadgets ? static_cast<int>(gadgets->Pickpath.size()) : 0;
    // Child i walks path i, so a skipped child leaves its path unused. With five children and
    // three paths only children 0 to 2 are looked at; with no gadgets paths is 0 and the body,
    // which reads gadgets, is not entered.
    for (int i = 0; i < t->childCount() && i < paths; ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        auto* p = child->GetComponent<Passengers>();
        if (!p || !p->Anim() || !p->Follower()) continue;  // i still advances
        SplinePath* path = gadgets->Pickpath[static_cast<size_t>(i)].get();
        if (!path) continue;
        p->stop = this;
        p->Called(path);
        p->passengerActive();
        // TicketCollector::Count accepts only listed passengers and takes the list's length as the
        // number to reach.
        if (gc) gc->Passengerslist.push_back(child);
        ++called;
    }
    if (GameObject* m = ParkingpointAnimated.get()) m->SetActive(false);
    Debug::Log("Bus stop " + StageName(gameObject()) + ": door open, " + std::to_string(called) +
               " passengers called");
    // Bounded: nobody to board closes now; otherwise the wait has a limit
    // (the last stop closes at 11 s on its own).
    if (nextpoint) {
        if (called == 0)
            Invoke("disablepasenger", 1);
        else
            Invoke("disablepasenger", closeAfter);
    }
}

void pickupPoints::disablepasenger() {
    // Drops a pending timed close when the stop is closed earlier by a direct call.
    CancelInvoke("disablepasenger");
    if (closed) return;
    closed = true;
    visiting = false;
    Invoke("Reversecam", 2);
    if (BusGadgets* g = Gadgets()) g->DoorClose();
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) {
        gc->reachedbusstop = false;
        // A stop closed before all its passengers were counted leaves no
        // count behind for the next stop.
        gc->Passengerslist.clear();
        gc->Totalpassengercontain = 0;
    }
    if (HUDListner* hud = Toolbox::HUDListner()) {
        if (Image* bar = hud->ParkingBar.get()) bar->fillAmount = 0;
        hud->set_StatusParkingbar(false);
    }
    if (GameObject* n = nextpoint.get()) {
        n->SetActive(true);
        // OnEnable sets Instance only the first time, so it is set here as well for a next stop
        // that had been enabled before.
        if (auto* s = n->GetComponent<pickupPoints>()) Instance = s;
    }
    // Free drag again; the controls stay hidden until the camera is back.
    if (gc) gc->Hold(PassengerCameraHandler::kPassengerHold, {-1, false, true, false});
    Debug::Log("Bus stop " + StageName(gameObject()) + ": door closed");
    // Scheduled operations still run on a switched-off object (Reversecam,
    // and CompleteLevell on the last stop).
    if (GameObject* c = currentpoint.get()) c->SetActive(false);
}

void pickupPoints::Reversecam() {
    CancelInvoke("Reversecam");
    // With no door view there is no camera move to wait for, so the hold is released here
    // directly.
    if (PassengerCameraHandler* cam = DoorView())
        cam->ReverseBackCamera();
    else if (GameplayController* gc = Toolbox::GameplayController())
        gc->Release(PassengerCameraHandler::kPassengerHold);
    if (GameObject* g = StandPasengers.get()) g->SetActive(false);
}

void pickupPoints::CompleteLevell() {
    if (GameplayController* gc = Toolbox::GameplayController()) gc->LevelCompleteHandling();
}

void pickupPoints::dooropen() {
    if (BusGadgets* g = Gadgets()) g->DoorOpen();
    CancelInvoke("dooropen");
}

void pickupPoints::startplayer() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc) return;
    // The passenger hold is placed with the same terms as at the close, so ending the door view's
    // hold does not yet give the controls back.
    gc->Release(PassengerCameraHandler::kDoorViewHold);
    gc->Hold(PassengerCameraHandler::kPassengerHold, {-1, false, true, false});
}

}  // namespace kb
