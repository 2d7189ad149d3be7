/*
 * Runs a fuel station from arrival to departure. The first bus collider to enter takes the hold,
 * clears the gauge and opens the popup, which is given this station. Paid only sets flags; the
 * filling itself happens in OnTriggerStay, one step per physics step, while the bus stands in the
 * zone. When full, the tank is set, the hold released, the next stop shown and this object
 * switched off. LetGo instead gives the bus back without a refill.
 */
#include "route/RefuelingController.h"

#include "core/Constants.h"
#include "core/LevelsData.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "level/OutcomeSteps.h"
#include "level/RefuelListener.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace kb {

KB_REFLECT(RefuelingController) {
    t.field("Fuelpoint", &RefuelingController::Fuelpoint)
        .field("refuelbar", &RefuelingController::refuelbar)
        .field("RefuelCanvas", &RefuelingController::RefuelCanvas)
        .field("NextStop", &RefuelingController::NextStop)
        .field("paid", &RefuelingController::paid)
        .field("done", &RefuelingController::done)
        .field("fillSteps", &RefuelingController::fillSteps)
        .op("ShowRefuelDone", &RefuelingController::ShowRefuelDone)
        .op("HideRefuelDone", &RefuelingController::HideRefuelDone)
        .op("Paid", &RefuelingController::Paid)
        .op("LetGo", &RefuelingController::LetGo);
}

namespace {

// The route object's name ("Stop0") for the log; the component sits on its
// trigger point.
std::string StageName(GameObject* g) {
    Transform* parent = g->transform()->parent();
    return parent ? parent->gameObject()->name() : g->name();
}

// The tag is read from the object that owns the rigidbody, so the bus's child colliders count
// whatever their own tags are.
Rigidbody* PlayerBody(Collider& other) {
    Rigidbody* rb = other.attachedRigidbody();
    GameObject* g = rb ? rb->gameObject() : other.gameObject();
    return g && g->CompareTag("Player") ? rb : nullptr;
}

void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

}  // namespace

void RefuelingController::Awake() {
    // Nothing is paid when a level starts; the process-wide flag of older
    // builds is cleared with it, so no earlier level's payment carries over.
    paid = false;
    Constants::RefuelBool = false;
}

// Fills in only what the scene left empty. Without a HUD or its listener the references stay
// empty, and the filling then goes by fillSteps alone.
void RefuelingController::FindDisplay() {
    HUDListner* hud = Toolbox::HUDListner();
    GameObject* popup = hud ? hud->Refuelpopup.get() : nullptr;
    auto* listener = popup ? popup->GetComponent<RefuelListener>() : nullptr;
    if (!listener) return;
    if (!RefuelCanvas) RefuelCanvas = listener->RefuelCanvas;
    if (!refuelbar) refuelbar = listener->refuelbar;
}

void RefuelingController::OnTriggerEnter(Collider& other) {
    if (!PlayerBody(other)) return;
    // The first of the bus's colliders to come in is its arrival.
    if (busCollidersInside_++ > 0 || done) return;
    FindDisplay();
    // The bar and the step count start over together, since either may measure the filling.
    if (Image* bar = refuelbar.get()) bar->fillAmount = 0;
    fillSteps = 0;
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) {
        gc->Hold(kRefuelHold, {50, false, true, false});
        gc->reachedbusstop = true;
    }
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Stop_PlayingSound();
    HUDListner* hud = Toolbox::HUDListner();
    if (hud) {
        if (GameObject* e = hud->EngineButton.get()) e->SetActive(false);
        hud->Resetconrtrol();
    }
    if (paid) return;  // paid already (the bus left and came back): it fills
    if (GameObject* popup = hud ? hud->Refuelpopup.get() : nullptr) {
        // Set before the popup is shown, so the listener already has its station when it becomes
        // active.
        if (auto* l = popup->GetComponent<RefuelListener>()) l->station = this;
        popup->SetActive(true);
    }
    Show(Fuelpoint, false);
    Debug::Log("Fuel station " + StageName(gameObject()) + ": refill offered");
}

// Starts nothing by itself: the next OnTriggerStay sees the flag and begins to fill.
void RefuelingController::Paid() {
    paid = true;
    Constants::RefuelBool = true;
}

// Undoes the arrival: hold, stop flag, engine button and Fuelpoint. The bus's colliders are still
// counted as inside, so the popup opens again only after they have all left and one comes back.
void RefuelingController::LetGo() {
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) {
        gc->reachedbusstop = false;
        gc->Release(kRefuelHold);
    }
    if (HUDListner* hud = Toolbox::HUDListner())
        if (GameObject* e = hud->EngineButton.get()) e->SetActive(true);
    Show(Fuelpoint, true);
}

void RefuelingController::OnTriggerExit(Collider& other) {
    // The count never goes below zero, even if an exit arrives without a matching entry.
    if (PlayerBody(other) && busCollidersInside_ > 0) --busCollidersInside_;
}

void RefuelingController::FixedUpdate() {
    // Reopens the filling for one step. OnTriggerStay can run for several of the bus's colliders,
    // and without this flag a bus with more colliders would fill faster.
    filledThisStep_ = false;
}

void RefuelingController::OnTriggerStay(Collider& other) {
    if (!paid || done || !PlayerBody(other) || filledThisStep_) return;
    filledThisStep_ = true;
    GameplayController* gc = Toolbox::GameplayController();
    VehicleController* vc = gc ? gc->selectedvehicleController.get() : nullptr;
    Image* bar = refuelbar.get();
    Debug::Log("Refueling");
    Show(RefuelCanvas, true);
    ++fillSteps;
    // Each step adds 0.005, so a full tank takes 200 steps, or 4 s at a physics step of 0.02 s.
    // Without a bar the step count gives the same value.
    float fill = bar ? bar->fillAmount + 0.005f : fillSteps * 0.005f;
    if (bar) bar->fillAmount = fill > 1 ? 1 : fill;
    if (vc) vc->refueling = true;
    // Adding 0.005 repeatedly in floats can end just short of 1, so the test allows a small
    // margin. It is far smaller than one step: 199 steps give 0.995, which still counts as not
    // full.
    if (fill < 1 - 1e-4f) return;
    // The payment is used up and the station closed for good, so later contacts neither fill nor
    // offer again.
    paid = false;
    done = true;
    Constants::RefuelBool = false;
    if (vc) {
        float full = vc->fuelTankCapacity;
        // The level's capacity takes precedence; without level data the vehicle keeps its own.
        // Capacity and content are set to the same number, so the tank is exactly full.
        if (LevelsData* d = GameplayController::LevelData()) full = d->fuelTankCapacity;
        vc->fuelTankCapacity = full;
        vc->fuelTank = full;
        vc->refueling = false;
        vc->fuelInput = 1;
    }
    Show(RefuelCanvas, false);
    if (gc) {
        gc->reachedbusstop = false;
        gc->Release(kRefuelHold);
    }
    if (HUDListner* hud = Toolbox::HUDListner())
        if (GameObject* e = hud->EngineButton.get()) e->SetActive(true);
    Show(NextStop, true);
    Debug::Log("Refuel Done");
    // Comes last, after the bus is free and the next stop is showing, because this switches off
    // the station's own object.
    gameObject()->SetActive(false);
}

void RefuelingController::ShowRefuelDone() {
    OutcomeSteps::TellPlayer("your vehicle Fuel Tank has been full and your Cash Charged to.",
                             "Congratulations");
    // The message hides itself after 3 s. The string must match the method's name.
    Invoke("HideRefuelDone", 3);
}

void RefuelingController::HideRefuelDone() {
    HUDListner* hud = Toolbox::HUDListner();
    if (GameObject* m = hud ? hud->Message.get() : nullptr) m->SetActive(false);
}

}  // namespace kb
