// The desktop's sound output: an SDL audio device fed by the Mixer with the
// voices the audio model lists each frame. With no sound card (or no audio
// server) it plays into SDL's dummy driver, so the game never fails for want
// of audio.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "frontends/sdl/audio/mixer.h"
#include "platform/audio.h"

namespace kb {

struct SdlAudioOptions {
    int rate = 48000;
    int bufferFrames = 1024;  // about 21 ms at 48 kHz
};

class SdlAudioOutput : public AudioOutput {
  public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the default device, falling back to the dummy driver. False only
    // when not even that opens (the output then stays silent and harmless).
    bool Open(const SdlAudioOptions& opts = {});
    void Close();
    bool open() const { return device_ != 0; }
    const std::string& driver() const { return driver_; }

    // Global output volume 0..1 (on top of the listener's volume).
    void SetMasterVolume(float volume);

    void Submit(const std::vector<AudioVoice>& voices) override;

    // The samples a clip plays: its recording (WAV or Ogg Vorbis) when the
    // file decodes, else the audio model's own data (placeholder tone).
    // Decoded once per clip and kept.
    std::shared_ptr<const PcmBuffer> PcmFor(AudioClip* clip);

    Mixer* mixer() { return mixer_.get(); }

  private:
    static void Callback(void* self, Uint8* stream, int len);
    unsigned int device_ = 0;
    std::string driver_;
    std::unique_ptr<Mixer> mixer_;
    float master_ = 1;
    std::unordered_map<AudioClip*, std::shared_ptr<const PcmBuffer>> cache_;
};

// One output for the windowed run: opens it and routes the running engine's
// voices to it (call after the engine exists). Stop closes it.
bool StartSdlAudio(const SdlAudioOptions& opts = {});
void StopSdlAudio();
SdlAudioOutput* SdlAudio();

}  // namespace kb
