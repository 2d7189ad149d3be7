// The pause panel: while it shows, game time stands still (time scale 0), all
// sound is silent and the driving controls are away; resume, restart and home
// leave it.
//
// What must stay true: every way out gives time and sound back. Hiding the
// panel restores the time scale and clears the level's paused flag; the sound
// comes back in the hiding step too, except after restart, whose button gave
// it back already.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class PauseListner : public Component {
    KB_TYPE(PauseListner, kb::Component)
  public:
    bool restartPressed = false;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_Resume();
    void OnPress_Restart();
    void OnPress_Home();
};

}  // namespace kb
