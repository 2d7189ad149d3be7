// The HUD's video offer pop-up. The HUD slows the game (time scale 0.03) and
// shows it; 0.8 s of game time later the pop-up freezes the game (time scale
// 0) until one of its buttons resumes it and closes it.
//
// What must stay true:
// - The freeze belongs to the pop-up: closing it, by any path, cancels a
//   freeze not yet due, so a closed pop-up never stops the game later.
// - With no video to show (no ad service, none ready), Watch Video says so on
//   the pop-up and leaves the game as it was; OK still resumes and closes.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class WatchVideoListner : public Component {
    KB_TYPE(WatchVideoListner, kb::Component)
  public:
    Ref<Text> messageTxt;
    Ref<Text> HeaderTxt;

    static constexpr float kFreezeAfter = 0.8f;

    void OnEnable() override;
    void OnDisable() override;

    // Body `_str`, title `str`; the caller shows the pop-up.
    void UpdateTxt(const std::string& _str, const std::string& str);
    void OnPress_Okay();
    void OnPress_WatchVideo();
    void PauseState();
};

}  // namespace kb
