// The mixing core of the desktop's sound output, free of SDL so it can be
// checked on synthetic buffers: voices of float PCM at their own rate and
// channel count, resampled (linear) to the output rate, scaled by their volume
// and the master volume, summed and clipped.
//
// What must stay true:
// - The game thread describes the voices once per frame (SetVoices); the
//   audio thread pulls samples (Mix). A voice keeps its own playback cursor
//   between descriptions, so frame-time jitter does not make it stutter; the
//   game's position is taken again only for a new voice or when the two
//   disagree by more than `resyncSeconds` (a seek).
// - Volume changes, pauses and removed voices ramp over one mix block instead
//   of jumping, so they do not click.
// - Output samples are always within -1..1, whatever the sum.
// - A voice that reached the end of a clip that does not loop stays silent
//   until the game stops listing it; it is never restarted by the next list.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kb {

struct PcmBuffer {
    std::vector<float> samples;  // interleaved, -1..1
    int rate = 22050;
    int channels = 1;
    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

struct MixVoice {
    uint64_t id = 0;
    std::shared_ptr<const PcmBuffer> pcm;
    double position = 0;  // seconds into the clip, as the game sees it
    float volume = 1;     // 0..1
    float pitch = 1;      // playback rate; 0 holds the position
    bool loop = false;
    bool paused = false;  // held in place, silent
};

class Mixer {
  public:
    explicit Mixer(int outputRate, int outputChannels = 2);

    // Game thread: the voices that should sound now.
    void SetVoices(const std::vector<MixVoice>& voices);
    void SetMasterVolume(float volume);  // clamped to 0..1
    // Audio thread: writes `frames` interleaved frames of outputChannels.
    void Mix(float* out, int frames);

    int outputRate() const { return rate_; }
    int outputChannels() const { return channels_; }
    // Voices the mixer still holds (including ones fading out).
    size_t voiceCount();
    // Where a voice's cursor is, in seconds; negative when it is not held.
    double CursorSeconds(uint64_t id);

    double resyncSeconds = 0.25;

  private:
    struct Playing {
        MixVoice v;
        double cursor = 0;  // source frames
        float gain = 0;     // applied at the end of the last block
        bool finished = false;
        bool leaving = false;
    };
    float Target(const Playing& p) const;
    void MixOne(Playing& p, float* out, int frames);

    int rate_;
    int channels_;
    std::mutex m_;
    std::vector<Playing> voices_;
    float master_ = 1;
    float masterApplied_ = 1;
};

}  // namespace kb
