// The HUD's driving controls: who holds which input, the three control
// schemes, the indicators, the horn and the brake sound.
//
// Each hold-to-drive input keeps a set of holders (the on-screen button, the
// keys). The statics the bus reads are worked out from the holders after every
// change, so a key let go of while the button is still held (or the other way
// round) leaves the input on, and the throttle stays on while gas is held
// whatever happens to boost.
#include "core/Constants.h"
#include "core/DB.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace kb {

namespace {

void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

// The vehicle's indicator lights (kept with the route world's code), if it has
// any; reached by name so the HUD does not depend on that layer.
Component* IndicatorLights(VehicleController* v) {
    return v ? v->gameObject()->GetComponent("IndicatorsLights") : nullptr;
}

}  // namespace

// ---- holders ----

void HUDListner::HoldControl(DriveControl c, unsigned source, bool down) {
    unsigned& h = held_[Index(c)];
    bool wasHeld = h != 0;
    if (down) {
        // Boost is refused while reversing; its release always counts.
        if (c == DriveControl::Boost)
            if (VehicleController* v = Vehicle(); v && v->direction == -1) return;
        h |= source;
        if (c == DriveControl::Left || c == DriveControl::Right) lastSteer_ = c;
    } else {
        h &= ~source;
    }
    ApplyHolds();
    if (c == DriveControl::Brake && (h != 0) != wasHeld) Brakesound(h != 0);
}

void HUDListner::ReleaseAllHolds() {
    bool braking = held_[Index(DriveControl::Brake)] != 0;
    bool any = false;
    for (unsigned& h : held_) {
        any = any || h != 0;
        h = 0;
    }
    if (any) ApplyHolds();
    if (braking) Brakesound(false);
}

void HUDListner::ApplyHolds() {
    bool gas = IsHeld(DriveControl::Gas), boost = IsHeld(DriveControl::Boost);
    Throtle = gas || boost ? 1.f : 0.f;
    Boostinput = boost ? 2.f : 0.f;
    Brake = IsHeld(DriveControl::Brake) ? 1.f : 0.f;
    Handbrake = IsHeld(DriveControl::Handbrake) ? 1.f : 0.f;
    bool l = IsHeld(DriveControl::Left), r = IsHeld(DriveControl::Right);
    if (l && r)
        steering = lastSteer_ == DriveControl::Right ? 1.f : -1.f;
    else
        steering = r ? 1.f : (l ? -1.f : 0.f);
}

void HUDListner::Resetconrtrol() {
    ReleaseAllHolds();
    Throtle = Brake = steering = Boostinput = Handbrake = 0;
}

// ---- the touch buttons ----

void HUDListner::onpress_Gas() {
    HoldControl(DriveControl::Gas, kTouchHold, true);
}
void HUDListner::onpress_ReleaseGas() {
    HoldControl(DriveControl::Gas, kTouchHold, false);
}
void HUDListner::Onpress_Brake() {
    HoldControl(DriveControl::Brake, kTouchHold, true);
}
void HUDListner::Onpress_ReleaseBrake() {
    HoldControl(DriveControl::Brake, kTouchHold, false);
}
void HUDListner::onpress_Left() {
    HoldControl(DriveControl::Left, kTouchHold, true);
}
void HUDListner::onpress_ReleaseLeft() {
    HoldControl(DriveControl::Left, kTouchHold, false);
}
void HUDListner::onpress_Right() {
    HoldControl(DriveControl::Right, kTouchHold, true);
}
void HUDListner::onpress_ReleaseRight() {
    HoldControl(DriveControl::Right, kTouchHold, false);
}
void HUDListner::OnPress_Nos() {
    HoldControl(DriveControl::Boost, kTouchHold, true);
}
void HUDListner::OnPress_ReleaseNos() {
    HoldControl(DriveControl::Boost, kTouchHold, false);
}
void HUDListner::onpress_Handbrake() {
    HoldControl(DriveControl::Handbrake, kTouchHold, true);
}
void HUDListner::onpress_ReleaseHandbrake() {
    HoldControl(DriveControl::Handbrake, kTouchHold, false);
}

void HUDListner::Brakesound(bool _val) {
    GameplayController* gc = Toolbox::GameplayController();
    AudioSource* src = gc ? gc->Brakesound.get() : nullptr;
    if (!src) return;
    if (_val)
        src->Play();
    else
        src->Stop();
}

void HUDListner::Horn() {
    SoundsManager* s = Toolbox::Soundmanager();
    if (!s || s->Horns.empty()) return;
    int i = Random::Range(0, static_cast<int>(s->Horns.size()));
    s->PlaySound(s->Horns[static_cast<size_t>(i)].get());
}

// ---- indicators ----

void HUDListner::left_Indicatior(bool togle) {
    // Only one side blinks: the other switch goes off with it.
    if (togle)
        if (Toggle* other = RightIndicatorToggle.get()) other->SetIsOnWithoutNotify(false);
    Component* lights = IndicatorLights(Vehicle());
    if (!lights) return;
    Show(Leftindicator, togle);
    Show(RightIndicator, false);
    lights->CallOperation("Left", Value(togle));
}

void HUDListner::right_Indicatior(bool togle) {
    if (togle)
        if (Toggle* other = LeftIndicatorToggle.get()) other->SetIsOnWithoutNotify(false);
    Component* lights = IndicatorLights(Vehicle());
    if (!lights) return;
    Show(RightIndicator, togle);
    Show(Leftindicator, false);
    lights->CallOperation("Right", Value(togle));
}

void HUDListner::set_indicatorStatus() {
    if (steering > 0) {
        Show(RightIndicator, true);
        return;
    }
    Show(RightIndicator, false);
    Show(Leftindicator, steering < 0);
}

void HUDListner::ControlsOn_Off() {
    ++contro;
    if (Animator* a = Controlasnimation.get()) a->SetBool("reverseAnim", contro % 2 == 1);
}

// ---- control schemes ----

void HUDListner::RememberBrakePlace() {
    GameObject* b = brake.get();
    if (!b) return;
    orgBrakeButtonPos = b->transform()->position();
    if (auto* rt = b->GetComponent<RectTransform>()) {
        brakeHasRect_ = true;
        brakeAnchorMin_ = rt->anchorMin;
        brakeAnchorMax_ = rt->anchorMax;
        brakePivot_ = rt->pivot;
        brakeAnchored_ = rt->anchoredPosition;
    }
    brakePlaceKnown_ = true;
}

// Interface elements are placed by their anchors, so the brake button is moved
// the same way: it then keeps its place on any screen size.
void HUDListner::MoveBrakeButton(bool toGyroPlace) {
    GameObject* b = brake.get();
    if (!b) return;
    if (!brakePlaceKnown_) RememberBrakePlace();
    auto* rt = b->GetComponent<RectTransform>();
    if (toGyroPlace) {
        Transform* target = gyroBrakeButtonPos.get();
        if (!target) return;
        auto* trt = target->gameObject()->GetComponent<RectTransform>();
        if (rt && trt && target->parent() == b->transform()->parent()) {
            rt->anchorMin = trt->anchorMin;
            rt->anchorMax = trt->anchorMax;
            rt->pivot = trt->pivot;
            rt->anchoredPosition = trt->anchoredPosition;
        } else {
            b->transform()->setPosition(target->position());
        }
        return;
    }
    if (rt && brakeHasRect_) {
        rt->anchorMin = brakeAnchorMin_;
        rt->anchorMax = brakeAnchorMax_;
        rt->pivot = brakePivot_;
        rt->anchoredPosition = brakeAnchored_;
    } else {
        b->transform()->setPosition(orgBrakeButtonPos);
    }
}

void HUDListner::setstatus_MobileController(int index) {
    Controls saved = Controls::Touch;
    if (index == 2) {
        VehicleSettings::mobileController = MobileControlScheme::Gyro;
        saved = Controls::Gyro;
        MoveBrakeButton(true);
        Show(brake, true);
        Show(race, true);
        Show(Steering, false);
        Show(Left, false);
        Show(right, false);
    } else if (index == 1) {
        VehicleSettings::mobileController = MobileControlScheme::SteeringWheel;
        saved = Controls::steering;
        MoveBrakeButton(false);
        Show(Steering, true);
        Show(brake, true);
        Show(race, true);
        Show(Left, false);
        Show(right, false);
    } else {
        VehicleSettings::mobileController = MobileControlScheme::TouchScreen;
        MoveBrakeButton(false);
        Show(Left, true);
        Show(right, true);
        Show(brake, true);
        Show(race, true);
        Show(Steering, false);
    }
    if (DB* db = Toolbox::DB()) db->Prefs().SelectedControltype = saved;
}

void HUDListner::check_statuscontrols() {
    int index = 0;
    if (DB* db = Toolbox::DB()) {
        Controls c = db->Prefs().SelectedControltype;
        index = c == Controls::Gyro ? 2 : (c == Controls::steering ? 1 : 0);
    }
    setstatus_MobileController(index);
}

}  // namespace kb
