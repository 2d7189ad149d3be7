// Turns its object about the chosen local axes by `speed` degrees every physics step.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class RotateAlways : public Component {
    KB_TYPE(RotateAlways, kb::Component)
  public:
    float speed = 1;
    bool xRotation = false;
    bool yRotation = true;
    bool zRotation = false;

    void FixedUpdate() override;
};

}  // namespace kb
