// A simpler choice screen by weather buttons.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Weatherselectionlistener : public Component {
    KB_TYPE(Weatherselectionlistener, kb::Component)
  public:
    void OnDisable() override;
    void OnPress_ModeButton(int index);
    void OnPress_Mode(int mode);
    void Delay_Due_to_Ad();
    void OnPress_Back();
};

}  // namespace kb
