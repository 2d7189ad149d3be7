// A button's way out of the run: load a scene, reload this one or open a
// link, each after `loadDelay` seconds with a sound and a transition, and
// always at the normal time scale (a sped-up or paused run must not carry on
// into the next scene).
#pragma once

#include <string>

#include "modes/shared/ModeHelpers.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENLoadLevel : public Component {
    KB_TYPE(WENLoadLevel, kb::Component)
  public:
    float loadDelay = 1;
    std::string urlName;
    std::string levelName;
    Ref<AudioClip> soundLoad;
    std::string soundSourceTag = "GameController";
    std::string loadAnimation;
    Ref<GameObject> transition;

    void LoadLevel();
    void RestartLevel();
    void LoadURL();

  private:
    Routine After(modes::Exit to);
    void Begin(bool withTransition);
    bool busy_ = false;
};

}  // namespace kb::Zigzag
