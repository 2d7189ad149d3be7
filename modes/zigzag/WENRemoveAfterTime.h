// Removes its object (an effect, a message) `removeAfter` seconds of game
// time after it appeared.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENRemoveAfterTime : public Component {
    KB_TYPE(WENRemoveAfterTime, kb::Component)
  public:
    float removeAfter = 1;

    void Update() override;
};

}  // namespace kb::Zigzag
