// The unlock notice: a picture of what was unlocked and OK, which removes it.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class UnlockMsgListner : public Component {
    KB_TYPE(UnlockMsgListner, kb::Component)
  public:
    Ref<Image> img;
    std::vector<std::string> productImg;  // picture names

    void EnableProduct(int _val);
    void OnPress_Okay();
};

}  // namespace kb
