// Plays one of its clips once on the audio source of a tagged object: at
// random, by index, or a given clip; with `playOnStart` when it appears.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENPlaySound : public Component {
    KB_TYPE(WENPlaySound, kb::Component)
  public:
    std::vector<Ref<AudioClip>> audioList;
    std::string audioSourceTag = "Sound";
    bool playOnStart = false;

    void Start() override;
    void PlaySound();
    void PlaySoundAt(int index);
    void PlayClip(AudioClip* clip);
};

}  // namespace kb::Zigzag
