// Keeps the rotation its object had at start after every frame's movement
// (a label or a shadow that must not turn with the vehicle).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENLockRotation : public Component {
    KB_TYPE(WENLockRotation, kb::Component)
  public:
    Ref<Transform> thisTransform;
    Quat initialRotation;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace kb::Zigzag
