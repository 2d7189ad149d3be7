// A button's way out of the chase: load a scene, reload this one or open a
// link, after `loadDelay` seconds of real time with a sound and a
// transition, and always at the normal time scale (the slow motion of a
// wreck or a pause must not carry into the next scene).
#pragma once

#include <string>

#include "modes/shared/ModeHelpers.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVLoadLevel : public Component {
    KB_TYPE(QRVLoadLevel, kb::Component)
  public:
    float loadDelay = 1;
    std::string urlName;
    std::string levelName;
    Ref<AudioClip> soundLoad;
    std::string soundSourceTag = "Sound";
    Ref<GameObject> soundSource;
    std::string loadAnimation;
    Ref<GameObject> transition;
    bool loadOnClick = false;

    void Start() override;
    void LoadLevel();
    void RestartLevel();
    void LoadURL();

  private:
    Routine After(modes::Exit to, float wait);
    void Sound();
    bool busy_ = false;
};

}  // namespace kb::Tramond
