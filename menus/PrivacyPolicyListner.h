// The privacy notice. Any answer records it as answered and loads the menu:
// at once when it had been answered before, 8 s later on the first answer.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class PrivacyPolicyListner : public Component {
    KB_TYPE(PrivacyPolicyListner, kb::Component)
  public:
    void OnPress_Yes();
    void OnPress_No();
    void OnPress_PrivacyLink();
    void Close();
    void Appopenadd();
};

}  // namespace kb
