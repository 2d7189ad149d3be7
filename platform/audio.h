// Sound: clips, the channels that play them, the listener's global volume and
// pause, and the output a front end mixes into.
//
// What must stay true:
// - Nothing here makes a sound. Sources only keep state (which clip, where in
//   it, how loud); a front end's AudioOutput reads the active voices once per
//   frame and mixes them. The headless output mixes nothing but keeps the
//   last voice list, so tests and the headless runner can see what would play.
// - Clips are named in content/sounds/clips.json. A clip whose recording is
//   not there yet is described by a tone (a short synthesised placeholder), so
//   every clip the game names is audible on the desktop. An unknown name is a
//   null clip with one clear log line, never a crash; playing a null clip does
//   nothing.
// - A source has one main voice (Play/Stop/Pause on its `clip`) and any number
//   of one-shot voices (PlayOneShot) that overlap it and each other. Stop and
//   Pause act on all of them (a one-shot started while paused waits for
//   UnPause); Play restarts only the main voice, from the start.
// - Playback advances on unscaled frame time (menus and pause screens still
//   hear their sounds) unless the source's `useScaledTime` is set. Nothing
//   advances while the listener's `pause` is set, except sources with
//   `ignoreListenerPause`. A voice started during a frame first advances on
//   the next frame, so its position is independent of component order.
// - Muting keeps time running: a muted voice is listed with volume 0 and is in
//   the same place when unmuted. Volumes are used clamped to 0..1, pitch to
//   0..3 (pitch 0 holds the position).
// - A disabled or deactivated source is stopped; enabling it again plays its
//   clip when `playOnAwake` is set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

// A synthesised placeholder: notes played in turn, the sequence repeated with
// a gap between repeats. Every sample comes from the description alone, so the
// same clip sounds the same on every run.
struct ToneNote {
    KB_RECORD(ToneNote)
  public:
    float hz = 440;  // start frequency
    float toHz = 0;  // end frequency of a glide; 0: no glide
    float seconds = 0.1f;
};

struct ToneSpec {
    KB_RECORD(ToneSpec)
  public:
    std::string wave = "sine";  // sine, square, triangle, saw, noise
    float gain = 0.5f;          // peak amplitude 0..1
    float attack = 0.005f;      // seconds of fade-in per note
    float release = 0.02f;      // seconds of fade-out per note
    std::vector<ToneNote> notes;
    int repeat = 1;
    float gap = 0;  // seconds of silence between repeats
    // Total seconds of the description.
    float Length() const;
};

class AudioClip : public Asset {
    KB_TYPE(AudioClip, kb::Asset)
  public:
    float length = 0;       // seconds
    int frequency = 22050;  // samples per second
    int channels = 1;
    std::string file;  // recorded sound under content/ (PCM WAV); empty: the tone
    bool hasTone = false;
    ToneSpec tone;

    // Samples per channel at `frequency`.
    int samples() const;
    // Interleaved samples in -1..1 for a mixer: the recording when its file
    // reads (frequency, channels and length then become the recording's),
    // else the tone, else silence of the clip's length. Made on first call (on
    // the game thread) and shared after; the headless run never asks.
    std::shared_ptr<const std::vector<float>> LoadAudioData();
    bool loadedAudioData() const { return data_ != nullptr; }

  private:
    std::shared_ptr<const std::vector<float>> data_;
};

// Synthesises `tone` at `frequency` (mono). Exposed for tools and tests.
std::vector<float> SynthesiseTone(const ToneSpec& tone, int frequency, uint32_t seed);

// The clips of content/sounds/clips.json, by name. The manifest is read on
// first use from the running engine's content folder; clips live for the
// process, so a Ref or pointer to one never dangles.
class AudioClips {
  public:
    // Null with one log line when the name is not in the manifest.
    static AudioClip* Find(const std::string& name);
    // Reads the manifest again (clips already handed out are updated in
    // place). False with `err` naming the entry on the first bad entry; a bad
    // manifest leaves the clips as they were.
    static bool Reload(std::string& err);
    static std::vector<std::string> Names();
};

class AudioSource;

// One voice as a mixer sees it.
struct AudioVoice {
    uint64_t id = 0;  // stable while the voice lives; new for each start
    const AudioSource* source = nullptr;
    AudioClip* clip = nullptr;
    float position = 0;  // seconds into the clip
    float volume = 0;  // effective: source volume x one-shot scale x listener volume, 0 when muted
    float pitch = 1;   // playback rate
    bool loop = false;
    bool oneShot = false;
};

class AudioSource : public Component {
    KB_TYPE(AudioSource, kb::Component)
  public:
    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    bool useScaledTime = false;        // advance on scaled instead of unscaled time
    bool ignoreListenerPause = false;  // keep playing while AudioListener::pause is set

    AudioSource();
    ~AudioSource() override;

    // True while the main voice or any one-shot is playing (not paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the main voice's clip (0 when it is not playing).
    float time() const;
    void setTime(float seconds);

    // Starts `clip` from the beginning on the main voice (a null clip: nothing).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `c` once on top of everything else on this source; null: nothing.
    void PlayOneShot(AudioClip* c, float volumeScale = 1);

    // The voices of this source, main voice first, one-shots in start order.
    std::vector<AudioVoice> voices() const;
    // Moves the voices on by `seconds` of this source's clock (called once per
    // frame from Update; public for tools that drive audio without frames).
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Voice {
        uint64_t id = 0;
        Ref<AudioClip> clip;
        float position = 0;
        float scale = 1;
        int startFrame = -1;
        bool oneShot = false;
    };
    AudioVoice Describe(const Voice& v) const;
    void Move(float seconds, int skipFrame);
    bool mainPlaying_ = false;
    bool paused_ = false;
    Voice main_;
    std::vector<Voice> shots_;
};

// The listener. Its volume and pause are process-wide, as every source hears them.
class AudioListener : public Component {
    KB_TYPE(AudioListener, kb::Component)
  public:
    static float volume;  // 0..1, multiplies every voice
    static bool pause;    // holds every source that does not ignore it
};

// What a front end implements to make the voices heard.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Called once per frame on the game thread with every audible voice.
    virtual void Submit(const std::vector<AudioVoice>& voices) = 0;
};

// Keeps the voices, mixes nothing: the output of headless runs and tests.
class HeadlessAudioOutput : public AudioOutput {
  public:
    void Submit(const std::vector<AudioVoice>& voices) override;
    const std::vector<AudioVoice>& lastVoices() const { return last_; }
    int submits() const { return submits_; }

  private:
    std::vector<AudioVoice> last_;
    int submits_ = 0;
};

// Every voice of every live source that is playing, in source creation order.
// Paused sources are left out.
std::vector<AudioVoice> ActiveVoices();

// Routes the voices to `out` at the end of every frame of the running engine
// (null: no output). The caller keeps `out` alive until it sets another.
void SetAudioOutput(AudioOutput* out);
AudioOutput* GetAudioOutput();

// Clip references in scene and prefab files: {"asset": "<clip name>"} names a
// clip of the manifest ("sounds/<clip name>" is accepted too); other asset
// names go to the asset catalog.
template <>
struct FieldCodec<Ref<AudioClip>> {
    static std::string Name() { return "ref"; }
    static bool Read(Ref<AudioClip>& v, const json& j, RefContext* ctx, std::string& err);
    static json Write(const Ref<AudioClip>& v, RefContext* ctx);
};

}  // namespace kb
