// The one-button message pop-up: a title, a body and OK. Closing it while a
// revive offer is pending ends the level as failed.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class MessageListner : public Component {
    KB_TYPE(MessageListner, kb::Component)
  public:
    Ref<Text> messageTxt;
    Ref<Text> HeaderTxt;

    // Shows the pop-up, body `_str`, title `str`.
    void UpdateTxt(const std::string& _str, const std::string& str);
    void OnPress_Okay();
};

}  // namespace kb
