/*
 * Loads the two shared volumes, applies them to the listener and the music source, and keeps its
 * own button's label in step. Each toggle changes a volume, saves it and goes through Apply again,
 * which ends by redrawing the label.
 */
#include "modes/chase/QRVAudioControl.h"

#include <string>

#include "platform/audio.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace kb::Tramond {

KB_REFLECT(QRVAudioControl) {
    t.op("ToggleMusic", &QRVAudioControl::ToggleMusic)
        .op("ToggleSound", &QRVAudioControl::ToggleSound);
}

void QRVAudioControl::Awake() {
    musicVolume = Settings::GetFloat("MusicVolume", musicVolume);
    soundVolume = Settings::GetFloat("SoundVolume", soundVolume);
    Apply();
}

void QRVAudioControl::Apply() {
    // The music keeps its own volume: the listener volume is the sound
    // switch, so it is divided back out of the music source.
    AudioListener::volume = Clamp01(soundVolume);
    // With sound at 0.5 and music at 0.4 the source gets 0.8, which the listener brings back to
    // 0.4. A listener at 0 would divide by zero, so the source is set to 0 instead.
    if (GameObject* music = GameObject::FindWithTag("Music"))
        if (auto* src = music->GetComponent<AudioSource>())
            src->volume =
                AudioListener::volume > 0 ? Clamp01(musicVolume) / AudioListener::volume : 0;
    Label();
}

// The word already on the label decides which volume this button stands for. The new text keeps
// that word, so the next call finds it again.
void QRVAudioControl::Label() {
    Transform* t = transform()->Find("Text");
    auto* label = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    auto* image = GetComponent<Image>();
    auto mark = [&](const char* what, float volume) {
        label->text = std::string(what) + (volume > 0 ? ":ON" : ":OFF");
        if (image) image->color.a = volume > 0 ? 1.f : 0.5f;
    };
    if (!label) return;
    if (label->text.find("MUSIC") != std::string::npos)
        mark("MUSIC", musicVolume);
    else if (label->text.find("SOUND") != std::string::npos)
        mark("SOUND", soundVolume);
}

void QRVAudioControl::ToggleMusic() {
    // Exactly 1 turns off; another value, such as a stored 0.5, goes to 1 first.
    musicVolume = musicVolume == 1 ? 0.f : 1.f;
    Settings::SetFloat("MusicVolume", musicVolume);
    Apply();
}

void QRVAudioControl::ToggleSound() {
    soundVolume = soundVolume == 1 ? 0.f : 1.f;
    Settings::SetFloat("SoundVolume", soundVolume);
    Apply();
}

}  // namespace kb::Tramond
