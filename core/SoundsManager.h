// The game's one sound service: an effects channel (short overlapping sounds
// and voice-overs) and a music channel, the named clips the game plays, the
// saved sound settings applied at start, and the music ducked under voice-overs.
//
// What must stay true:
// - A voice-over never interrupts another; while one plays the music is at
//   0.08, and when it ends (its scheduled AudioFinished, or Stop_PlayingSound)
//   the music returns to the saved music volume.
// - Music or effects switched off in the settings stay silent: at start (after
//   the saved volumes are applied) and around voice-overs. Only the switches
//   themselves and the settings sliders turn them up again.
// - Every operation is safe with absent clips, an index outside gameBG, and no
//   saved-state service: it then does nothing (or skips the saved setting).
// - The two channels are scene settings; when the scene gives none, the
//   service makes them on its own object (music looping), so it always has both.
// - Clips left empty by the scene are taken by name from the content file
//   data/sounds.json ({"type": "SoundsManagerClips", "GameUIclicks": "<clip>", ...}).
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

// Clip names for the service's clips, by field name.
class SoundsManagerClips : public Asset {
    KB_TYPE(SoundsManagerClips, kb::Asset)
  public:
    std::string menuBG;
    std::vector<std::string> gameBG;
    std::string Gearshiftingclip;
    std::string RevreseBeepclip;
    std::string CarLock;
    std::string CarHitAlarm;
    std::string Enginestart;
    std::string GameUIclicks;
    std::string levelComplete;
    std::string levelFail;
    std::string singleCoinsSound;
    std::vector<std::string> Horns;
    std::string Door;
    std::string DepartureTime;
    std::string ArrivalTime;
};

class SoundsManager : public Component {
    KB_TYPE(SoundsManager, kb::Component)
  public:
    static constexpr float VoiceOverMusicVolume = 0.08f;

    float defaultSoundSourceVolume = 1.0f;
    float defaultMusicSourceVolume = 1.0f;
    Ref<AudioSource> soundSource;
    Ref<AudioSource> musicSource;
    Ref<AudioClip> menuBG;
    std::vector<Ref<AudioClip>> gameBG;
    Ref<AudioClip> Gearshiftingclip;
    Ref<AudioClip> RevreseBeepclip;
    Ref<AudioClip> CarLock;
    Ref<AudioClip> CarHitAlarm;
    Ref<AudioClip> Enginestart;
    Ref<AudioClip> GameUIclicks;
    Ref<AudioClip> levelComplete;
    Ref<AudioClip> levelFail;
    Ref<AudioClip> singleCoinsSound;
    std::vector<Ref<AudioClip>> Horns;
    Ref<AudioClip> Door;
    Ref<AudioClip> DepartureTime;
    Ref<AudioClip> ArrivalTime;
    bool Isplaying = false;
    // Scene setting: resource naming the clips (empty: the scene's clips only).
    std::string clipsResource = "data/sounds";

    void Awake() override;
    void Start() override;

    void PlaySound(AudioClip* _clip);
    void PlaySoundAfterStop(AudioClip* _clip);
    void Stopsound();
    void Stop_PlayingSound();
    void Playvoiceovers(AudioClip* clip);
    void AudioFinished();
    void Stop_PlayingMusic();
    void PlayMusic_Menu();
    void PlayMusic_Game(int _index);
    void Pause();
    void UnPause();
    void Set_MusicStatus(bool _val);
    void Set_SoundStatus(bool _val);
    void Set_SoundVolume(float _val);
    void Set_MusicVolume(float _val);

  private:
    void EnsureChannels();
    void FillClipsFromContent();
    // The music volume to use for `v`: 0 while music is switched off.
    float MusicLevel(float v) const;
};

}  // namespace kb
