// The mission panel of the HUD: before the drive it shows the level's
// objective and a start button, which puts the panel away.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Text;

class MissionStatementListener : public Component {
    KB_TYPE(MissionStatementListener, kb::Component)
  public:
    Ref<Text> Objective;
    Ref<GameObject> Startbutton;

    void Start() override;
    // The start button: the click, and the panel goes.
    void OnPress_Start();
};

}  // namespace kb
