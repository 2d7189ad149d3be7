/*
 * Sends every way of playing through PlayClip: PlaySound draws an index, PlaySoundAt checks it,
 * and PlayClip hands the clip to the tagged source.
 */
#include "modes/zigzag/WENPlaySound.h"

#include "modes/shared/ModeHelpers.h"
#include "platform/random.h"

namespace kb::Zigzag {

KB_REFLECT(WENPlaySound) {
    using P = WENPlaySound;
    t.field("audioList", &P::audioList)
        .field("audioSourceTag", &P::audioSourceTag)
        .field("playOnStart", &P::playOnStart)
        .op("PlaySound", &P::PlaySound)
        .op("PlaySoundAt", &P::PlaySoundAt);
}

void WENPlaySound::Start() {
    if (playOnStart) PlaySound();
}

void WENPlaySound::PlaySound() {
    if (audioList.empty()) return;
    PlaySoundAt(Random::Range(0, static_cast<int>(audioList.size())));
}

void WENPlaySound::PlaySoundAt(int index) {
    // With three clips, 0 to 2 play while -1 and 3 do nothing.
    if (index < 0 || index >= static_cast<int>(audioList.size())) return;
    PlayClip(audioList[static_cast<size_t>(index)].get());
}

void WENPlaySound::PlayClip(AudioClip* clip) {
    modes::PlayOnTag(audioSourceTag, clip);
}

}  // namespace kb::Zigzag
