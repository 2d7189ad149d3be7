// The sound button of the zigzag screens: switches the tagged sound object
// between full and no volume and keeps the choice under `volumeKey`.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENToggleSound : public Component {
    KB_TYPE(WENToggleSound, kb::Component)
  public:
    std::string soundObjectTag = "Sound";
    Ref<GameObject> soundObject;
    std::string volumeKey = "SoundVolume";
    float currentState = 1;

    void Awake() override;
    void ToggleSound();
    void StartSound();

  private:
    void Apply();
};

}  // namespace kb::Zigzag
