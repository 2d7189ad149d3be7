/*
 * Plays the game's voices through an SDL device. Submit turns each voice into a mixer voice,
 * decoding its clip on first use, and SDL's audio thread pulls finished blocks through Callback.
 * The mixer is the meeting point of the two threads and does the locking, so it has to exist
 * before the device starts and outlast it. The functions at the end keep one output for the whole
 * process and register it with the engine.
 */
#include "frontends/sdl/audio/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontends/sdl/audio/audio_decode.h"
#include "platform/log.h"

namespace kb {

namespace {

// Sound libraries below SDL print their own complaints to stderr when there
// is no card; SDL reports the same through SDL_GetError, which we log once.
// Standard error is pointed at /dev/null only while the device opens.
class QuietStderr {
  public:
    QuietStderr() {
        // Text already buffered goes out to the real standard error before the switch.
        fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the old descriptor was saved; without it there would be no way back.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushes while still redirected, so what was buffered during the opening goes to
        // /dev/null too.
        fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

bool SdlAudioOutput::Open(const SdlAudioOptions& opts) {
    Close();
    SDL_AudioSpec want{};
    want.freq = opts.rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // The bounds keep the value within a Uint16. At 48000 Hz, 1024 frames are about 21 ms, which
    // is also the length of a mixer fade, as it spans one block.
    want.samples = static_cast<Uint16>(std::clamp(opts.bufferFrames, 128, 8192));
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;

    auto tryOpen = [&]() -> bool {
        // Lives until the lambda returns, so the log lines further down are written with standard
        // error restored.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec have{};
        // SDL converts rate, format and channels for us: the mixer works in
        // exactly what it asked for.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            // Balances the successful init above; for a device that opened, Close does it.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        const char* d = SDL_GetCurrentAudioDriver();
        driver_ = d ? d : "";
        return true;
    };

    mixer_ = std::make_unique<Mixer>(want.freq, want.channels);
    mixer_->SetMasterVolume(master_);
    if (!tryOpen()) {
        // Copied now, since the second attempt may overwrite SDL's error text.
        std::string why = SDL_GetError();
        // Override: an SDL_AUDIODRIVER naming a driver that does not work here
        // must not keep the dummy out.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        bool opened = tryOpen();
        // Dropping the override lets a later Open look for a real device again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            Debug::Log("Audio: no output at all: " + std::string(SDL_GetError()));
            mixer_.reset();
            return false;
        }
        Debug::Log("Audio: no sound device (" + why + "); sound is muted");
    }
    // SDL opens a device paused; callbacks begin here, when the mixer is ready.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// The device goes first: closing it ends the callbacks, and only then may the mixer they use be
// destroyed. Decoded clips stay cached for the next Open.
void SdlAudioOutput::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = 0;
    }
    mixer_.reset();
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    auto* f = reinterpret_cast<float*>(stream);
    // A stereo float frame is 8 bytes, so a `len` of 8192 means 1024 frames.
    const int frames = len / static_cast<int>(sizeof(float) * 2);
    if (out->mixer_)
        out->mixer_->Mix(f, frames);
    else
        std::memset(stream, 0, static_cast<size_t>(len));
}

void SdlAudioOutput::SetMasterVolume(float volume) {
    // Kept here as well, so a volume set while closed reaches the mixer that Open makes.
    master_ = std::clamp(volume, 0.f, 1.f);
    if (mixer_) mixer_->SetMasterVolume(master_);
}

// Tries the clip's file first, then the clip's own sample data. The result is cached even when it
// is empty, so a broken file is read and logged once and not on each Submit.
std::shared_ptr<const PcmBuffer> SdlAudioOutput::PcmFor(AudioClip* clip) {
    if (!clip) return nullptr;
    auto it = cache_.find(clip);
    if (it != cache_.end()) return it->second;
    auto pcm = std::make_shared<PcmBuffer>();
    bool decoded = false;
    if (!clip->file.empty()) {
        std::string err;
        decoded = DecodeSoundResource(clip->file, *pcm, err);
        if (decoded && pcm->frames() > 0) {
            // As in the audio model: the recording decides how it plays.
            clip->frequency = pcm->rate;
            clip->channels = pcm->channels;
            clip->length = static_cast<float>(pcm->frames()) / static_cast<float>(pcm->rate);
        } else if (!decoded && !clip->hasTone) {
            Debug::Log("Sound clip '" + clip->name() + "': " + err);
        }
    }
    if (!decoded) {
        auto data = clip->LoadAudioData();
        // The mixer skips buffers without a positive rate and channel count, so both get a usable
        // value. If no data came back the buffer stays empty, and the mixer finishes that voice at
        // once.
        pcm->rate = clip->frequency > 0 ? clip->frequency : 22050;
        pcm->channels = std::max(clip->channels, 1);
        if (data) pcm->samples = *data;
    }
    cache_[clip] = pcm;
    return pcm;
}

void SdlAudioOutput::Submit(const std::vector<AudioVoice>& voices) {
    if (!mixer_) return;
    std::vector<MixVoice> mix;
    mix.reserve(voices.size());
    for (const AudioVoice& v : voices) {
        MixVoice m;
        m.id = v.id;
        // Decoding happens here, before SetVoices takes the mixer's lock, so a slow file does not
        // hold up the audio thread.
        m.pcm = PcmFor(v.clip);
        if (!m.pcm) continue;
        m.position = v.position;
        m.volume = v.volume;
        m.pitch = v.pitch;
        m.loop = v.loop;
        mix.push_back(std::move(m));
    }
    mixer_->SetVoices(mix);
}

namespace {
std::unique_ptr<SdlAudioOutput>& Global() {
    static std::unique_ptr<SdlAudioOutput> g;
    return g;
}
}  // namespace

bool StartSdlAudio(const SdlAudioOptions& opts) {
    StopSdlAudio();
    Global() = std::make_unique<SdlAudioOutput>();
    bool ok = Global()->Open(opts);
    // Registered even when Open failed: Submit then finds no mixer and returns.
    SetAudioOutput(Global().get());
    return ok;
}

void StopSdlAudio() {
    if (!Global()) return;
    // Unregisters before the object is destroyed, so the engine is not left with a dangling
    // pointer. An output that someone else has set since is left in place.
    if (GetAudioOutput() == Global().get()) SetAudioOutput(nullptr);
    Global().reset();
}

// Null before StartSdlAudio and after StopSdlAudio.
SdlAudioOutput* SdlAudio() {
    return Global().get();
}

}  // namespace kb
