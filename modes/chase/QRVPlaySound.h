// Plays `sound` once on the audio source of a tagged object, at a pitch drawn
// from `pitchRange`: when it appears (an effect's bang) or when clicked.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVPlaySound : public Component {
    KB_TYPE(QRVPlaySound, kb::Component)
  public:
    Ref<AudioClip> sound;
    Vec2 pitchRange{1, 1};
    std::string soundSourceTag = "GameController";
    bool playOnStart = true;

    void Start() override;
    void PlaySound();
};

}  // namespace kb::Tramond
