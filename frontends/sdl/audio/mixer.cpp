/*
 * Turns a list of playing sounds into one block of interleaved output. SetVoices matches the
 * game's list to the held voices by id, and Mix lets MixOne add each voice into the block before
 * it applies the master volume. Both take the same mutex, so a list change falls between two
 * blocks and not inside one. Cursor and gain live on in each held voice, which lets a block begin
 * where the last one ended.
 */
#include "frontends/sdl/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {
// NaN and infinities give 0, so a broken volume is silent. std::clamp alone would hand a NaN
// straight back.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
}  // namespace

// Both are at least 1 because MixOne divides by the rate and the channel count sizes each output
// frame.
Mixer::Mixer(int outputRate, int outputChannels)
    : rate_(std::max(1, outputRate)), channels_(std::max(1, outputChannels)) {}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard<std::mutex> lock(m_);
    master_ = Clamp01(volume);
}

// The gain a voice should reach by the end of the block. Leaving, finishing and pausing all give
// 0, so one ramp in MixOne serves them all.
float Mixer::Target(const Playing& p) const {
    if (p.leaving || p.finished || p.v.paused) return 0;
    return Clamp01(p.v.volume);
}

void Mixer::SetVoices(const std::vector<MixVoice>& voices) {
    std::lock_guard<std::mutex> lock(m_);
    // Everything counts as leaving until the list names it again. A voice dropped and listed again
    // before the next Mix keeps its cursor and gain; after that Mix it is gone and starts as new.
    for (auto& p : voices_) p.leaving = true;
    for (const auto& v : voices) {
        // A held voice whose new entry is skipped here stays marked as leaving, so it fades out.
        if (!v.pcm || v.pcm->channels <= 0 || v.pcm->rate <= 0) continue;
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [&](const Playing& p) { return p.v.id == v.id; });
        // Seconds to source frames: 0.5 s of a 44100 Hz clip is frame 22050.
        const double wanted = std::max(0.0, v.position) * v.pcm->rate;
        if (it == voices_.end()) {
            Playing p;
            p.v = v;
            p.cursor = wanted;
            // A clip started from its beginning starts at full volume (its
            // attack is part of the sound); one picked up midway fades in.
            p.gain = wanted == 0 ? Target(p) : 0;
            voices_.push_back(std::move(p));
            continue;
        }
        Playing& p = *it;
        p.leaving = false;
        bool samePcm = p.v.pcm == v.pcm;
        p.v.volume = v.volume;
        p.v.pitch = v.pitch;
        p.v.loop = v.loop;
        p.v.paused = v.paused;
        // Another clip under the same id starts at the game's position, and the gain carries over
        // from the old clip.
        if (!samePcm) {
            p.v.pcm = v.pcm;
            p.cursor = wanted;
            p.finished = false;
            continue;
        }
        if (p.finished) continue;
        double frames = p.v.pcm->frames();
        double diff = std::abs(p.cursor - wanted);
        // On a loop the distance is taken around the circle, since the cursor wraps while the
        // game's position may count on. With 1000 frames, a cursor at 990 and 2010 wanted, 1020
        // becomes 20 and nothing is moved.
        if (p.v.loop && frames > 0) {
            double d = std::fmod(diff, frames);
            diff = std::min(d, frames - d);
        }
        if (diff > resyncSeconds * p.v.pcm->rate) p.cursor = wanted;
    }
}

// Adds one voice to `out`, which Mix has zeroed, and moves its cursor on. The caller holds the
// lock.
void Mixer::MixOne(Playing& p, float* out, int frames) {
    const PcmBuffer& pcm = *p.v.pcm;
    const int srcFrames = pcm.frames();
    const int sc = pcm.channels;
    const float target = Target(p);
    const float start = p.gain;
    // Finishing an empty clip here keeps the loop's fmod from dividing by zero frames.
    if (srcFrames == 0) {
        p.finished = true;
        p.gain = 0;
        return;
    }
    const double pitch =
        std::isfinite(p.v.pitch) ? std::clamp(static_cast<double>(p.v.pitch), 0.0, 3.0) : 1.0;
    // Source frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz steps by 0.5. A
    // paused voice stops moving at once, so its fade-out holds one point of the clip.
    const double step = p.v.paused ? 0 : pitch * pcm.rate / rate_;
    int i = 0;
    for (; i < frames; ++i) {
        if (p.cursor >= srcFrames) {
            if (p.v.loop) {
                // The cursor can be several lengths past the end after a seek or on a very short
                // clip, so one subtraction would not do.
                p.cursor = std::fmod(p.cursor, static_cast<double>(srcFrames));
            } else {
                p.finished = true;
                break;
            }
        }
        // Counting from i + 1 lands the last frame exactly on the target: 0 to 1 over four frames
        // gives 0.25, 0.5, 0.75, 1.
        const float g =
            start + (target - start) * static_cast<float>(i + 1) / static_cast<float>(frames);
        const int i0 = static_cast<int>(p.cursor);
        const float frac = static_cast<float>(p.cursor - i0);
        // The sample after the last is the first again when looping, else silence.
        const int i1 = i0 + 1 < srcFrames ? i0 + 1 : (p.v.loop ? 0 : -1);
        for (int c = 0; c < channels_; ++c) {
            int ch;
            // A mono clip feeds every output channel; a clip with more channels feeds at most the
            // first two.
            if (sc == 1)
                ch = 0;
            else if (c < 2)
                ch = std::min(c, sc - 1);
            else
                continue;  // only front left and right are fed
            float a = pcm.samples[static_cast<size_t>(i0) * sc + ch];
            float b = i1 >= 0 ? pcm.samples[static_cast<size_t>(i1) * sc + ch] : 0.f;
            float s = a + (b - a) * frac;
            if (channels_ == 1 && sc > 1) {  // fold stereo into one channel
                float a2 = pcm.samples[static_cast<size_t>(i0) * sc + 1];
                float b2 = i1 >= 0 ? pcm.samples[static_cast<size_t>(i1) * sc + 1] : 0.f;
                s = 0.5f * (s + a2 + (b2 - a2) * frac);
            }
            out[static_cast<size_t>(i) * channels_ + c] += s * g;
        }
        p.cursor += step;
    }
    p.gain = p.finished ? 0 : target;
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(m_);
    const size_t n = static_cast<size_t>(frames) * channels_;
    std::fill(out, out + n, 0.f);
    for (auto& p : voices_) MixOne(p, out, frames);
    const float m0 = masterApplied_, m1 = master_;
    for (int i = 0; i < frames; ++i) {
        const float m = m0 + (m1 - m0) * static_cast<float>(i + 1) / static_cast<float>(frames);
        for (int c = 0; c < channels_; ++c) {
            float& s = out[static_cast<size_t>(i) * channels_ + c];
            // Clipping comes after the master volume: two voices summing to 1.6 under a master of
            // 0.5 come out at 0.8, unclipped.
            s = std::isfinite(s) ? std::clamp(s * m, -1.f, 1.f) : 0.f;
        }
    }
    masterApplied_ = m1;
    // Gone voices have faded out in this block; finished ones stay (silent)
    // while the game still lists them, so they are not started again.
    std::erase_if(voices_, [](const Playing& p) { return p.leaving; });
}

size_t Mixer::voiceCount() {
    std::lock_guard<std::mutex> lock(m_);
    return voices_.size();
}

double Mixer::CursorSeconds(uint64_t id) {
    std::lock_guard<std::mutex> lock(m_);
    // The division holds because SetVoices admits no buffer with a rate of 0 or less.
    for (const auto& p : voices_)
        if (p.v.id == id) return p.cursor / p.v.pcm->rate;
    return -1;
}

}  // namespace kb
