/*
 * Drives two audio channels, one for effects and voice-overs and one for music, and keeps them in
 * step with the saved settings. Awake makes sure both channels exist and fills empty clip slots by
 * name; Start then applies the saved switches and volumes. A voice-over lowers the music and
 * schedules AudioFinished, which restores it; Isplaying spans the time between and blocks a second
 * voice-over.
 */
#include "core/SoundsManager.h"

#include "core/DB.h"
#include "core/Toolbox.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(SoundsManagerClips) {
    t.field("menuBG", &SoundsManagerClips::menuBG)
        .field("gameBG", &SoundsManagerClips::gameBG)
        .field("Gearshiftingclip", &SoundsManagerClips::Gearshiftingclip)
        .field("RevreseBeepclip", &SoundsManagerClips::RevreseBeepclip)
        .field("CarLock", &SoundsManagerClips::CarLock)
        .field("CarHitAlarm", &SoundsManagerClips::CarHitAlarm)
        .field("Enginestart", &SoundsManagerClips::Enginestart)
        .field("GameUIclicks", &SoundsManagerClips::GameUIclicks)
        .field("levelComplete", &SoundsManagerClips::levelComplete)
        .field("levelFail", &SoundsManagerClips::levelFail)
        .field("singleCoinsSound", &SoundsManagerClips::singleCoinsSound)
        .field("Horns", &SoundsManagerClips::Horns)
        .field("Door", &SoundsManagerClips::Door)
        .field("DepartureTime", &SoundsManagerClips::DepartureTime)
        .field("ArrivalTime", &SoundsManagerClips::ArrivalTime);
}

KB_REFLECT(SoundsManager) {
    t.field("defaultSoundSourceVolume", &SoundsManager::defaultSoundSourceVolume)
        .field("defaultMusicSourceVolume", &SoundsManager::defaultMusicSourceVolume)
        .field("soundSource", &SoundsManager::soundSource)
        .field("musicSource", &SoundsManager::musicSource)
        .field("menuBG", &SoundsManager::menuBG)
        .field("gameBG", &SoundsManager::gameBG)
        .field("Gearshiftingclip", &SoundsManager::Gearshiftingclip)
        .field("RevreseBeepclip", &SoundsManager::RevreseBeepclip)
        .field("CarLock", &SoundsManager::CarLock)
        .field("CarHitAlarm", &SoundsManager::CarHitAlarm)
        .field("Enginestart", &SoundsManager::Enginestart)
        .field("GameUIclicks", &SoundsManager::GameUIclicks)
        .field("levelComplete", &SoundsManager::levelComplete)
        .field("levelFail", &SoundsManager::levelFail)
        .field("singleCoinsSound", &SoundsManager::singleCoinsSound)
        .field("Horns", &SoundsManager::Horns)
        .field("Door", &SoundsManager::Door)
        .field("DepartureTime", &SoundsManager::DepartureTime)
        .field("ArrivalTime", &SoundsManager::ArrivalTime)
        .field("Isplaying", &SoundsManager::Isplaying)
        .field("clipsResource", &SoundsManager::clipsResource)
        .op("PlaySound", &SoundsManager::PlaySound)
        .op("PlaySoundAfterStop", &SoundsManager::PlaySoundAfterStop)
        .op("Stopsound", &SoundsManager::Stopsound)
        .op("Stop_PlayingSound", &SoundsManager::Stop_PlayingSound)
        .op("Playvoiceovers", &SoundsManager::Playvoiceovers)
        .op("AudioFinished", &SoundsManager::AudioFinished)
        .op("Stop_PlayingMusic", &SoundsManager::Stop_PlayingMusic)
        .op("PlayMusic_Menu", &SoundsManager::PlayMusic_Menu)
        .op("PlayMusic_Game", &SoundsManager::PlayMusic_Game)
        .op("Pause", &SoundsManager::Pause)
        .op("UnPause", &SoundsManager::UnPause)
        .op("Set_MusicStatus", &SoundsManager::Set_MusicStatus)
        .op("Set_SoundStatus", &SoundsManager::Set_SoundStatus)
        .op("Set_SoundVolume", &SoundsManager::Set_SoundVolume)
        .op("Set_MusicVolume", &SoundsManager::Set_MusicVolume);
}

namespace {
// Looked up anew on each call, since the slot is empty until the service registers. Null means
// there are no saved settings, and callers must test for it.
Prefs_Data* SavedState() {
    ::kb::DB* db = Toolbox::DB();
    return db ? &db->Prefs() : nullptr;
}

void Fill(Ref<AudioClip>& slot, const std::string& name) {
    if (!slot && !name.empty()) slot = AudioClips::Find(name);
}
// A list with even one clip from the scene is left alone. Names that find no clip are skipped, so
// positions count the clips found: for names a, b, c with b missing, c lands at index 1.
void Fill(std::vector<Ref<AudioClip>>& slots, const std::vector<std::string>& names) {
    if (!slots.empty()) return;
    for (const std::string& n : names)
        if (AudioClip* c = AudioClips::Find(n)) slots.emplace_back(c);
}
}  // namespace

void SoundsManager::Awake() {
    EnsureChannels();
    FillClipsFromContent();
}

// Can be repeated, as Awake and Start do: an existing channel is left as it is. A music channel
// given by the scene keeps its own loop setting.
void SoundsManager::EnsureChannels() {
    if (!soundSource) soundSource = gameObject()->AddComponent<AudioSource>();
    if (!musicSource) {
        musicSource = gameObject()->AddComponent<AudioSource>();
        musicSource->loop = true;
    }
}

void SoundsManager::FillClipsFromContent() {
    if (clipsResource.empty()) return;
    auto* names = Resources::Load<SoundsManagerClips>(clipsResource);
    if (!names) {
        Debug::Log("SoundsManager: clip names '" + clipsResource + "' could not be read");
        return;
    }
    Fill(menuBG, names->menuBG);
    Fill(gameBG, names->gameBG);
    Fill(Gearshiftingclip, names->Gearshiftingclip);
    Fill(RevreseBeepclip, names->RevreseBeepclip);
    Fill(CarLock, names->CarLock);
    Fill(CarHitAlarm, names->CarHitAlarm);
    Fill(Enginestart, names->Enginestart);
    Fill(GameUIclicks, names->GameUIclicks);
    Fill(levelComplete, names->levelComplete);
    Fill(levelFail, names->levelFail);
    Fill(singleCoinsSound, names->singleCoinsSound);
    Fill(Horns, names->Horns);
    Fill(Door, names->Door);
    Fill(DepartureTime, names->DepartureTime);
    Fill(ArrivalTime, names->ArrivalTime);
}

void SoundsManager::Start() {
    EnsureChannels();
    Prefs_Data* p = SavedState();
    if (!p) return;
    Set_MusicStatus(p->gameAudio);
    Set_SoundStatus(p->gameSound);
    soundSource->volume = p->soundVolume;
    musicSource->volume = p->musicVolume;
    // The saved volumes come after the switches, so a switched-off channel is
    // silenced once more: a player who turned music off must not hear it on
    // the next start.
    if (!p->gameSound) soundSource->volume = 0;
    if (!p->gameAudio) musicSource->volume = 0;
}

float SoundsManager::MusicLevel(float v) const {
    const Prefs_Data* p = SavedState();
    return p && !p->gameAudio ? 0.0f : v;
}

void SoundsManager::PlaySound(AudioClip* _clip) {
    if (_clip && soundSource) soundSource->PlayOneShot(_clip);
}

// Ends a running voice-over too, with the music restored, because the stop goes through
// AudioFinished. A null clip still stops what was playing.
void SoundsManager::PlaySoundAfterStop(AudioClip* _clip) {
    Stop_PlayingSound();
    PlaySound(_clip);
}

// Leaves Isplaying and the lowered music untouched; Stop_PlayingSound is the call that also ends a
// voice-over's state.
void SoundsManager::Stopsound() {
    if (soundSource) soundSource->Stop();
}

void SoundsManager::Stop_PlayingSound() {
    AudioFinished();
    Stopsound();
}

// Requests made while Isplaying is true are dropped, not queued. MusicLevel gives 0.08 with music
// on but 0 with it off, so lowering the music cannot make a muted channel audible.
void SoundsManager::Playvoiceovers(AudioClip* clip) {
    if (Isplaying || !clip || !soundSource || !musicSource) return;
    musicSource->volume = MusicLevel(VoiceOverMusicVolume);
    soundSource->clip = clip;
    soundSource->Play();
    Isplaying = true;
    Invoke("AudioFinished", clip->length);
}

// Runs from the schedule, or early through Stop_PlayingSound. In the early case the pending call
// must be cancelled, or it would fire during a later voice-over, clear Isplaying and raise the
// music too soon. The name must match the one given to Invoke.
void SoundsManager::AudioFinished() {
    Isplaying = false;
    const Prefs_Data* p = SavedState();
    if (musicSource && p) musicSource->volume = MusicLevel(p->musicVolume);
    CancelInvoke("AudioFinished");
}

void SoundsManager::Stop_PlayingMusic() {
    if (musicSource) musicSource->Stop();
}

void SoundsManager::PlayMusic_Menu() {
    if (!musicSource) return;
    musicSource->clip = menuBG;
    musicSource->Play();
}

void SoundsManager::PlayMusic_Game(int _index) {
    if (!musicSource) return;
    // Checked before the clip is replaced, so a bad index leaves the current track playing. With
    // three tracks, 0 to 2 are valid.
    if (_index < 0 || _index >= static_cast<int>(gameBG.size())) {
        Debug::Log("SoundsManager: no game track " + std::to_string(_index));
        return;
    }
    musicSource->clip = gameBG[_index];
    musicSource->Play();
}

void SoundsManager::Pause() {
    if (soundSource) soundSource->Pause();
    if (musicSource) musicSource->Pause();
}

void SoundsManager::UnPause() {
    if (soundSource) soundSource->UnPause();
    if (musicSource) musicSource->UnPause();
}

// Switching on uses the default level, not the saved musicVolume.
void SoundsManager::Set_MusicStatus(bool _val) {
    if (musicSource) musicSource->volume = _val ? defaultMusicSourceVolume : 0.0f;
    if (Prefs_Data* p = SavedState()) p->gameAudio = _val;
}

void SoundsManager::Set_SoundStatus(bool _val) {
    if (soundSource) soundSource->volume = _val ? defaultSoundSourceVolume : 0.0f;
    if (Prefs_Data* p = SavedState()) p->gameSound = _val;
}

void SoundsManager::Set_SoundVolume(float _val) {
    if (soundSource) soundSource->volume = _val;
}

// Changes the channel but not the saved musicVolume, so the next AudioFinished replaces this value
// with the stored level, or 0 when music is off.
void SoundsManager::Set_MusicVolume(float _val) {
    if (musicSource) musicSource->volume = _val;
}

}  // namespace kb
