// Sets the driving camera's resting place behind the bus for a scene: its
// distance and height (the follow camera's first view), once, at start.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class CameraConfigure : public Component {
    KB_TYPE(CameraConfigure, kb::Component)
  public:
    float distance = 10.0f;
    float height = 5.0f;

    void Start() override;
};

}  // namespace kb
