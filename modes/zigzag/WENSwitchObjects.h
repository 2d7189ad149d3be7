// Shows one of several variants (times of day) and stores the next one, so
// each start of the scene shows the following variant.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENSwitchObjects : public Component {
    KB_TYPE(WENSwitchObjects, kb::Component)
  public:
    std::vector<Ref<GameObject>> switchObjects;
    int switchIndex = 0;
    std::string indexKey = "TimesOfDay";

    void Start() override;
};

}  // namespace kb::Zigzag
