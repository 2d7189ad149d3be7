// The level's rate-us pop-up, shown before the level-complete panel.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class RateUsListner : public Component {
    KB_TYPE(RateUsListner, kb::Component)
  public:
    void OnPress_Rate();
    void OnPress_Close();
    void Close();
};

}  // namespace kb
