/*
 * Awake finds the sound object and takes over the stored volume; ToggleSound flips it. Both end in
 * Apply, which carries the state to Settings, the button's image and the audio source.
 */
#include "modes/zigzag/WENToggleSound.h"

#include "platform/audio.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace kb::Zigzag {

KB_REFLECT(WENToggleSound) {
    using S = WENToggleSound;
    t.field("soundObjectTag", &S::soundObjectTag)
        .field("soundObject", &S::soundObject)
        .field("volumeKey", &S::volumeKey)
        .field("currentState", &S::currentState)
        .op("ToggleSound", &S::ToggleSound)
        .op("StartSound", &S::StartSound);
}

void WENToggleSound::Awake() {
    // An object set in content takes precedence over the tag search.
    if (!soundObject && !soundObjectTag.empty())
        soundObject = GameObject::FindWithTag(soundObjectTag);
    AudioSource* src = soundObject ? soundObject->GetComponent<AudioSource>() : nullptr;
    currentState = Settings::GetFloat(volumeKey, src ? src->volume : currentState);
    Apply();
}

void WENToggleSound::ToggleSound() {
    currentState = 1 - currentState;
    Apply();
}

void WENToggleSound::Apply() {
    // Clamping comes first, so a stored value outside 0 to 1 is also corrected in Settings.
    currentState = Clamp01(currentState);
    Settings::SetFloat(volumeKey, currentState);
    // Only a state of exactly 1 shows the image fully opaque.
    if (auto* image = GetComponent<Image>()) image->color.a = currentState == 1 ? 1.f : 0.5f;
    if (soundObject)
        if (auto* src = soundObject->GetComponent<AudioSource>()) src->volume = currentState;
}

void WENToggleSound::StartSound() {
    if (soundObject)
        if (auto* src = soundObject->GetComponent<AudioSource>()) src->Play();
}

}  // namespace kb::Zigzag
