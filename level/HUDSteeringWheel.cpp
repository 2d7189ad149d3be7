/*
 * Turns one finger's circling drag into the HUD's shared static steering value. Pointer events
 * only feed the wheel model; Update then advances it, poses the picture and copies the value out,
 * in that order. The finger that pressed first is remembered until the wheel is let go, and the
 * other handlers ignore all others.
 */
#include "level/HUDSteeringWheel.h"

#include "level/HUDListner.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(HUDSteeringWheel) {
    t.field("maximumAngle", &HUDSteeringWheel::maximumAngle)
        .field("releaseSpeed", &HUDSteeringWheel::releaseSpeed)
        .field("wheelPicture", &HUDSteeringWheel::wheelPicture);
}

Vec2 HUDSteeringWheel::Centre() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    // The pivot is the turning point; it stays put however the wheel turns.
    return rt->localToScreen().Apply({0, 0});
}

void HUDSteeringWheel::OnPointerDown(const PointerEventData& e) {
    if (wheel_.held()) return;  // a second finger does not take the wheel
    finger_ = e.pointerId;
    wheel_.maximumAngle = maximumAngle;
    wheel_.releaseSpeed = releaseSpeed;
    wheel_.Press(e.position, Centre());
}

void HUDSteeringWheel::OnBeginDrag(const PointerEventData& e) {
    OnDrag(e);
}

void HUDSteeringWheel::OnDrag(const PointerEventData& e) {
    if (wheel_.held() && e.pointerId == finger_) wheel_.Move(e.position, Centre());
}

void HUDSteeringWheel::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == finger_) wheel_.Release();
}

void HUDSteeringWheel::OnEndDrag(const PointerEventData& e) {
    OnPointerUp(e);
}

void HUDSteeringWheel::Pose() {
    Transform* pic = wheelPicture ? wheelPicture.get() : transform();
    Vec3 e = pic->localEulerAngles();
    // The model's angle is positive to the right while a positive z rotation turns the picture
    // left, hence the minus: an angle of 90 is drawn as -90.
    pic->setLocalEulerAngles({e.x, e.y, -wheel_.angle()});
}

void HUDSteeringWheel::Update() {
    wheel_.maximumAngle = maximumAngle;
    wheel_.releaseSpeed = releaseSpeed;
    wheel_.Update(Time::unscaledDeltaTime());
    Pose();
    bool offCentre = wheel_.angle() != 0;
    // steeringSent_ allows one more write after the wheel reaches the centre, so steering ends on
    // 0 and not on the last small value.
    if (wheel_.held() || offCentre || steeringSent_) HUDListner::steering = wheel_.value();
    steeringSent_ = wheel_.held() || offCentre;
}

void HUDSteeringWheel::OnDisable() {
    // Read before the model is replaced, since a fresh wheel has forgotten the hold and the angle.
    bool wasSteering = wheel_.held() || wheel_.angle() != 0 || steeringSent_;
    wheel_ = SteeringWheel();
    steeringSent_ = false;
    Pose();
    if (wasSteering) HUDListner::steering = 0;
}

}  // namespace kb
