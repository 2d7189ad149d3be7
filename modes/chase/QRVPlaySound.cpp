/*
 * Draws a pitch between the two ends of the range and hands the clip to the shared tagged-source
 * helper, at start or when the reflected operation is invoked.
 */
#include "modes/chase/QRVPlaySound.h"

#include "modes/shared/ModeHelpers.h"
#include "platform/random.h"

namespace kb::Tramond {

KB_REFLECT(QRVPlaySound) {
    t.field("sound", &QRVPlaySound::sound)
        .field("pitchRange", &QRVPlaySound::pitchRange)
        .field("soundSourceTag", &QRVPlaySound::soundSourceTag)
        .field("playOnStart", &QRVPlaySound::playOnStart)
        .op("PlaySound", &QRVPlaySound::PlaySound);
}

void QRVPlaySound::Start() {
    if (playOnStart) PlaySound();
}

void QRVPlaySound::PlaySound() {
    modes::PlayOnTag(soundSourceTag, sound.get(), Random::Range(pitchRange.x, pitchRange.y));
}

}  // namespace kb::Tramond
