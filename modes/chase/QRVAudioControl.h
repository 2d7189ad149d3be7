// The music and sound switches of the chase screens. Both volumes are shared
// by every switch and kept under "MusicVolume" and "SoundVolume": the music
// object (tagged "Music") plays at the music volume whatever the global
// volume, the sound volume is the listener's. A switch labels its button
// "MUSIC:ON"/"MUSIC:OFF" or "SOUND:ON"/"SOUND:OFF" and dims it when off.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVAudioControl : public Component {
    KB_TYPE(QRVAudioControl, kb::Component)
  public:
    static inline float musicVolume = 1;
    static inline float soundVolume = 1;

    void Awake() override;
    void ToggleMusic();
    void ToggleSound();

  private:
    void Apply();
    void Label();
};

}  // namespace kb::Tramond
