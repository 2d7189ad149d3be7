// The on-screen steering wheel of the wheel scheme: a finger dragged round the
// wheel turns it (the vehicle package's SteeringWheel model), the picture turns
// with it, and its value (-1..1, right positive) is the HUD's steering input.
// Let go, it springs back to the centre.
//
// What must stay true:
// - The wheel writes the steering input only while it is held or still on its
//   way back (and once more at the centre), so keys can steer while the wheel
//   is at rest.
// - Hidden or disabled, it lets go and stands at the centre.
// - It turns on unscaled time, like every other control.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace kb {

class HUDSteeringWheel : public Component, public PointerHandler {
    KB_TYPE(HUDSteeringWheel, kb::Component)
  public:
    float maximumAngle = 270;     // degrees either way
    float releaseSpeed = 540;     // degrees per second back to the centre
    Ref<Transform> wheelPicture;  // what turns; empty: this object

    float value() const { return wheel_.value(); }
    bool held() const { return wheel_.held(); }

    void Update() override;
    void OnDisable() override;

    unsigned handledPointerEvents() const override {
        return kPointerDown | kPointerUp | kBeginDrag | kDrag | kEndDrag;
    }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

  private:
    Vec2 Centre() const;
    void Pose();
    SteeringWheel wheel_;
    int finger_ = 0;
    bool steeringSent_ = false;  // the last value written was off centre
};

}  // namespace kb
