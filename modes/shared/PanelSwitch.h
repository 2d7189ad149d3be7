// Lets a button of the side modes' screens show or hide a panel (the shop
// over the game-over screen, and back) without a controller of its own.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::modes {

class PanelSwitch : public Component {
    KB_TYPE(PanelSwitch, kb::Component)
  public:
    void Show();
    void Hide();
};

}  // namespace kb::modes
