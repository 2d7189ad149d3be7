// Types its label's text out one character at a time each time it is shown.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace kb {

class UITextTypeWriter : public Component {
    KB_TYPE(UITextTypeWriter, kb::Component)
  public:
    Ref<Text> txt;
    std::string story;
    float StartTyping_Delay = 0;
    float Typing_Delay = 0.05f;

    void OnEnable() override;

  private:
    Routine PlayText();
};

}  // namespace kb
