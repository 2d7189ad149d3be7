// Removes its object (an effect, a pickup nobody took, a chaser left far
// behind) `removeAfterTime` seconds of game time after it appeared, so an
// endless chase keeps a bounded number of objects.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVRemoveAfterTime : public Component {
    KB_TYPE(QRVRemoveAfterTime, kb::Component)
  public:
    float removeAfterTime = 1;

    void Start() override;
};

}  // namespace kb::Tramond
