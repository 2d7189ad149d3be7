// The confirmation question in front of the privacy notice.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class SureListner : public Component {
    KB_TYPE(SureListner, kb::Component)
  public:
    void OnPress_Yes();
    void OnPress_No();
};

}  // namespace kb
