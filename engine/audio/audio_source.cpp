// Sources, the listener and the route from the voices to a front end's output.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(AudioSource) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("useScaledTime", &AudioSource::useScaledTime)
        .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause);
}

KB_REFLECT(AudioListener) {}

// Static, so it scales the voices of all sources at once; Describe multiplies it in after limiting
// it to 0..1.
float AudioListener::volume = 1;
bool AudioListener::pause = false;

namespace {

// Every live source in creation order, for the mixer's list.
std::vector<AudioSource*>& Sources() {
    // Built on first use, so it exists before the first source adds itself, whatever the order of
    // static initialisation.
    static std::vector<AudioSource*> s;
    return s;
}

uint64_t NextVoiceId() {
    // The first id is 1. Play and PlayOneShot draw on the same counter, so restarting the same
    // clip shows up as a new voice.
    static uint64_t next = 0;
    return ++next;
}

float UsedVolume(float v) {
    return std::isfinite(v) ? Clamp01(v) : 0.f;
}
// A negative pitch becomes 0, which holds a voice where it is, and a non-finite one plays at
// normal speed. The field itself keeps what was set.
float UsedPitch(float p) {
    return std::isfinite(p) ? Clamp(p, 0.f, 3.f) : 1.f;
}

}  // namespace

AudioSource::AudioSource() {
    Sources().push_back(this);
}

// The list holds plain pointers, so a source must leave it before its memory goes.
AudioSource::~AudioSource() {
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

bool AudioSource::isPlaying() const {
    return !paused_ && (mainPlaying_ || !shots_.empty());
}

float AudioSource::time() const {
    return mainPlaying_ ? main_.position : 0.f;
}

// Does nothing unless the main voice is playing. A position at the very end is allowed: the next
// step then ends the voice, or wraps it when looping.
void AudioSource::setTime(float seconds) {
    if (!mainPlaying_ || !main_.clip) return;
    float len = main_.clip->length;
    main_.position = std::isfinite(seconds) ? Clamp(seconds, 0.f, len) : 0.f;
}

// Restarts the main voice from 0 and lifts a pause, which also resumes held one-shots. With no
// clip the main voice ends but one-shots carry on.
void AudioSource::Play() {
    paused_ = false;
    AudioClip* c = clip.get();
    if (!c) {
        mainPlaying_ = false;
        return;
    }
    main_ = Voice{NextVoiceId(), c, 0.f, 1.f, Time::frameCount(), false};
    mainPlaying_ = true;
}

void AudioSource::Stop() {
    mainPlaying_ = false;
    main_ = Voice{};
    shots_.clear();
    paused_ = false;
}

// With nothing to hold the flag stays clear, so a sound started later is not born paused.
void AudioSource::Pause() {
    if (mainPlaying_ || !shots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

// A pause is not lifted here, so a one-shot added to a paused source waits for UnPause or Play. A
// scale above 1 is stored, but Describe caps it at 1.
void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) return;
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 0.f;
    shots_.push_back(Voice{NextVoiceId(), c, 0.f, scale, Time::frameCount(), true});
}

AudioVoice AudioSource::Describe(const Voice& v) const {
    AudioVoice out;
    out.id = v.id;
    out.source = this;
    out.clip = v.clip.get();
    out.position = v.position;
    out.pitch = UsedPitch(pitch);
    out.loop = !v.oneShot && loop;
    out.oneShot = v.oneShot;
    // Each factor is limited before multiplying: volume 0.5, scale 2 and listener 0.8 give 0.5 * 1
    // * 0.8 = 0.4. A muted voice is still listed, and still moves on.
    out.volume =
        mute ? 0.f : UsedVolume(volume) * UsedVolume(v.scale) * UsedVolume(AudioListener::volume);
    return out;
}

std::vector<AudioVoice> AudioSource::voices() const {
    std::vector<AudioVoice> out;
    if (mainPlaying_ && main_.clip) out.push_back(Describe(main_));
    for (const Voice& v : shots_)
        if (v.clip) out.push_back(Describe(v));
    return out;
}

namespace {

// Moves one voice on; false when it has ended. A voice started in frame
// `skipFrame` has not been heard yet and stays where it is.
bool Step(float& position, AudioClip* c, float seconds, bool loop, int startFrame, int skipFrame) {
    if (!c) return false;
    if (startFrame == skipFrame) return true;
    float len = c->length;
    // Written this way round to catch NaN too. A clip without length ends even when looping, which
    // keeps a zero divisor out of the fmod below.
    if (!(len > 0)) return false;
    position += seconds;
    if (position < len) return true;
    if (!loop) return false;
    // Keeps the overshoot so loops stay in time: length 2, moved from 1.9 by 0.3, goes on at 0.2.
    position = std::fmod(position, len);
    return true;
}

}  // namespace

void AudioSource::Advance(float seconds) {
    // Passes -2 where Update passes the current frame, so a voice started in this frame moves as
    // well. The listener's pause is not looked at on this path.
    Move(seconds, -2);
}

void AudioSource::Update() {
    if (AudioListener::pause && !ignoreListenerPause) return;
    Move(useScaledTime ? Time::deltaTime() : Time::unscaledDeltaTime(), Time::frameCount());
}

void AudioSource::Move(float seconds, int skipFrame) {
    if (paused_ || !(seconds > 0) || !std::isfinite(seconds)) return;
    float s = seconds * UsedPitch(pitch);
    if (mainPlaying_ &&
        !Step(main_.position, main_.clip.get(), s, loop, main_.startFrame, skipFrame)) {
        mainPlaying_ = false;
        main_ = Voice{};
    }
    // Ended one-shots are marked by an empty clip and swept afterwards, because erasing inside the
    // loop would invalidate it.
    for (auto& v : shots_)
        if (!Step(v.position, v.clip.get(), s, false, v.startFrame, skipFrame)) v.clip = nullptr;
    shots_.erase(
        std::remove_if(shots_.begin(), shots_.end(), [](const Voice& v) { return !v.clip; }),
        shots_.end());
}

// Runs at each enable, and OnDisable has stopped everything by then, so the clip begins again from
// 0.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// ---- the output -----------------------------------------------------------------

std::vector<AudioVoice> ActiveVoices() {
    std::vector<AudioVoice> out;
    for (AudioSource* s : Sources()) {
        if (!s->isPlaying()) continue;
        if (AudioListener::pause && !s->ignoreListenerPause) continue;
        if (!s->isActiveAndEnabled()) continue;
        for (const AudioVoice& v : s->voices()) out.push_back(v);
    }
    return out;
}

void HeadlessAudioOutput::Submit(const std::vector<AudioVoice>& voices) {
    last_ = voices;
    ++submits_;
}

namespace {
AudioOutput* g_output = nullptr;
// Each installed frame-end hook holds a token of its own; a replaced output's
// hook finds its token gone and does nothing, so an engine never calls an
// output that its owner has already let go.
std::shared_ptr<char> g_outputToken;
}  // namespace

void SetAudioOutput(AudioOutput* out) {
    g_output = out;
    // Expires the hook of the previous output, also when the new one is null.
    g_outputToken.reset();
    if (!out) return;
    g_outputToken = std::make_shared<char>(0);
    // The hook must hold the token weakly; a shared copy would keep it alive and the hook would
    // never see it expire.
    std::weak_ptr<char> token = g_outputToken;
    if (Engine* e = Engine::current())
        e->AddFrameEndHook([token, out] {
            if (!token.expired()) out->Submit(ActiveVoices());
        });
}

AudioOutput* GetAudioOutput() {
    return g_output;
}

}  // namespace kb
