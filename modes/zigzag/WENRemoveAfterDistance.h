// Removes road pieces, items and scenery once the camera has passed them:
// every frame, its object goes once its x lies more than `distance` behind
// the camera's x (the road only ever runs towards +x and +z).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENRemoveAfterDistance : public Component {
    KB_TYPE(WENRemoveAfterDistance, kb::Component)
  public:
    Ref<Transform> thisTransform;
    Ref<Transform> cameraObject;
    float distance = 10;

    void Start() override;
    void Update() override;
};

}  // namespace kb::Zigzag
