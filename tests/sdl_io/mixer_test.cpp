// The mixing core on synthetic buffers: volume, resampling, pitch, sums that
// clip, loops, ends, fades and the resync rule.
#include "frontends/sdl/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace kb {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A flat signal makes gain easy to read: with no resampling to blur it, each output sample is
// value times volume, so a test can compare whole blocks with one number. A rate of 0 is allowed
// here on purpose, for the test of unusable voices.
std::shared_ptr<const PcmBuffer> Constant(float value, int frames, int rate = 48000,
                                          int channels = 1) {
    auto p = std::make_shared<PcmBuffer>();
    p->rate = rate;
    p->channels = channels;
    p->samples.assign(static_cast<size_t>(frames) * channels, value);
    return p;
}

// Sets only the rate and the samples; the channel count stays at the struct's default.
std::shared_ptr<const PcmBuffer> Sine(double hz, int frames, int rate) {
    auto p = std::make_shared<PcmBuffer>();
    p->rate = rate;
    for (int i = 0; i < frames; ++i)
        p->samples.push_back(static_cast<float>(std::sin(2 * kPi * hz * i / rate)));
    return p;
}

// Frame index ramp 0, 1, 2, ... scaled, so a cursor position can be read off.
std::shared_ptr<const PcmBuffer> Ramp(int frames, int rate, float scale) {
    // With the scale of 1e-5 used below, 48000 frames climb to just under 0.48, so the ramp never
    // reaches the clipping limit and a sample divided by the scale is the source frame it came
    // from.
    auto p = std::make_shared<PcmBuffer>();
    p->rate = rate;
    for (int i = 0; i < frames; ++i) p->samples.push_back(static_cast<float>(i) * scale);
    return p;
}

// Loop, pause, pitch and start position keep their defaults; a test that needs others sets them on
// the returned voice before SetVoices.
MixVoice Voice(uint64_t id, std::shared_ptr<const PcmBuffer> pcm, float volume = 1) {
    MixVoice v;
    v.id = id;
    v.pcm = std::move(pcm);
    v.volume = volume;
    return v;
}

// Each call is a single Mix, so fades and volume ramps in these tests last exactly `frames`. The
// buffer starts at 7, far outside -1..1, so a sample Mix leaves unwritten or merely adds to shows
// up in the comparisons.
std::vector<float> Pull(Mixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * m.outputChannels(), 7.f);
    m.Mix(out.data(), frames);
    return out;
}

// 0.8 at volume 0.5 gives 0.4 on both sides. The cursor counts frames, not samples: 256 stereo
// frames move it by 256/48000 s.
TEST(Mixer, MonoVoiceReachesBothChannelsAtItsVolume) {
    Mixer m(48000, 2);
    m.SetVoices({Voice(1, Constant(0.8f, 4800), 0.5f)});
    auto out = Pull(m, 256);
    for (float s : out) EXPECT_FLOAT_EQ(s, 0.4f);
    EXPECT_NEAR(m.CursorSeconds(1), 256.0 / 48000, 1e-9);
}

// Folding to mono averages the two sides: (0.6 - 0.2) / 2 = 0.2. A plain sum would give 0.4.
TEST(Mixer, StereoVoiceKeepsItsSidesAndFoldsIntoMono) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->rate = 48000;
    pcm->channels = 2;
    for (int i = 0; i < 1000; ++i) pcm->samples.insert(pcm->samples.end(), {0.6f, -0.2f});
    Mixer stereo(48000, 2);
    stereo.SetVoices({Voice(1, pcm)});
    auto s = Pull(stereo, 64);
    EXPECT_FLOAT_EQ(s[0], 0.6f);
    EXPECT_FLOAT_EQ(s[1], -0.2f);
    Mixer mono(48000, 1);
    mono.SetVoices({Voice(1, pcm)});
    auto o = Pull(mono, 64);
    EXPECT_FLOAT_EQ(o[10], 0.2f);
}

TEST(Mixer, ResamplesToTheOutputRate) {
    // A 1 kHz tone recorded at 22050 Hz played at 48 kHz is still 1 kHz, and
    // linear interpolation keeps it close to the true curve.
    const int srcRate = 22050;
    // Each output frame advances 22050/48000, about 0.459 source frames. The worst error of linear
    // interpolation is about (2 pi 1000/22050)^2 / 8 = 0.010, so the 0.02 limit leaves room for
    // that but not for a wrong rate or an offset of a whole frame.
    Mixer m(48000, 1);
    m.SetVoices({Voice(1, Sine(1000, srcRate, srcRate))});
    auto out = Pull(m, 4800);
    double worst = 0;
    for (int i = 0; i < 4800; ++i)
        worst = std::max(worst, std::abs(out[i] - std::sin(2 * kPi * 1000.0 * (i + 0) / 48000)));
    EXPECT_LT(worst, 0.02);
    EXPECT_NEAR(m.CursorSeconds(1), 0.1, 1e-6);  // 4800 frames of 48 kHz
}

TEST(Mixer, PitchChangesTheRateOfTravel) {
    Mixer m(48000, 1);
    MixVoice v = Voice(1, Ramp(48000, 48000, 1e-5f));
    v.pitch = 2;
    m.SetVoices({v});
    auto out = Pull(m, 100);
    EXPECT_NEAR(out[99], 198e-5f, 1e-6);  // frame 99 reads source frame 198
    EXPECT_NEAR(m.CursorSeconds(1), 200.0 / 48000, 1e-9);
    v.pitch = 0;  // holds the place
    // The voice still reports position 0 while the mixer stands at frame 200, about 4 ms ahead. So
    // small a gap must not count as a seek, or the cursor would fall back to 0.
    m.SetVoices({v});
    Pull(m, 100);
    EXPECT_NEAR(m.CursorSeconds(1), 200.0 / 48000, 1e-9);
}

TEST(Mixer, SumsVoicesAndClipsTheTotal) {
    Mixer m(48000, 2);
    m.SetVoices({Voice(1, Constant(0.3f, 1000)), Voice(2, Constant(0.2f, 1000))});
    auto sum = Pull(m, 32);
    EXPECT_FLOAT_EQ(sum[5], 0.5f);
    // The sum is 0.3 + 0.2 + 0.9 - 0.1 = 1.3, which must come out as 1. Clipping each voice alone
    // would not catch this, since none of them exceeds 1.
    m.SetVoices({Voice(1, Constant(0.3f, 1000)), Voice(2, Constant(0.2f, 1000)),
                 Voice(3, Constant(0.9f, 1000)), Voice(4, Constant(-0.1f, 1000))});
    Pull(m, 32);  // the new voices 3 and 4 start from their beginning at full volume
    auto loud = Pull(m, 32);
    for (float s : loud) EXPECT_FLOAT_EQ(s, 1.f);
    // Voices 1 to 4 are no longer listed, but they still sound during the next block while they
    // fade. Only the block after it holds 5 and 6 alone, whose sum of -2 clips to -1.
    m.SetVoices({Voice(5, Constant(-1.f, 1000)), Voice(6, Constant(-1.f, 1000))});
    Pull(m, 32);  // 1..4 fade out
    auto low = Pull(m, 32);
    for (float s : low) EXPECT_FLOAT_EQ(s, -1.f);
}

TEST(Mixer, MasterVolumeRampsOverOneBlockThenHolds) {
    Mixer m(48000, 1);
    m.SetVoices({Voice(1, Constant(1.f, 48000))});
    // The new volume takes effect inside the next Mix: it slides from 1 to 0.25 and must land on
    // the target at the block's last sample, whatever the block's length.
    m.SetMasterVolume(0.25f);
    auto ramp = Pull(m, 100);
    EXPECT_GT(ramp[0], 0.9f);  // starts from the old volume: no click
    EXPECT_FLOAT_EQ(ramp[99], 0.25f);
    for (int i = 1; i < 100; ++i) EXPECT_LE(ramp[i], ramp[i - 1]);
    auto steady = Pull(m, 100);
    for (float s : steady) EXPECT_FLOAT_EQ(s, 0.25f);
    m.SetMasterVolume(std::numeric_limits<float>::quiet_NaN());  // treated as silence
    // This block carries the ramp from 0.25 down to 0, so it is dropped and silence is checked in
    // the one after.
    Pull(m, 100);
    for (float s : Pull(m, 100)) EXPECT_FLOAT_EQ(s, 0.f);
}

TEST(Mixer, ClipThatEndsStaysEndedUntilTheGameStartsItAgain) {
    Mixer m(48000, 1);
    auto pcm = Constant(0.5f, 100);
    m.SetVoices({Voice(1, pcm)});
    // The clip runs out at frame 100 in the middle of the block; the remaining 50 frames must be
    // filled with zeros rather than left alone.
    auto out = Pull(m, 150);
    EXPECT_FLOAT_EQ(out[99], 0.5f);
    EXPECT_FLOAT_EQ(out[100], 0.f);
    EXPECT_FLOAT_EQ(out[149], 0.f);
    // The game still lists it for a frame: it must not start over.
    m.SetVoices({Voice(1, pcm)});
    // The end is remembered per id. Voice 1 reports position 0 here, which must not be read as a
    // request to rewind.
    for (float s : Pull(m, 50)) EXPECT_FLOAT_EQ(s, 0.f);
    // A new start is a new voice.
    m.SetVoices({Voice(2, pcm)});
    EXPECT_FLOAT_EQ(Pull(m, 50)[49], 0.5f);
}

TEST(Mixer, LoopWrapsWithoutAGap) {
    Mixer m(48000, 1);
    MixVoice v = Voice(1, Ramp(10, 48000, 0.1f));
    v.loop = true;
    m.SetVoices({v});
    // 25 frames pass the ten-frame loop two and a half times. Frame 9 reads 0.9 and frame 10 reads
    // 0 again, so a repeated or skipped frame at the seam shifts every later value.
    auto out = Pull(m, 25);
    for (int i = 0; i < 25; ++i) EXPECT_NEAR(out[i], 0.1f * static_cast<float>(i % 10), 1e-6) << i;
}

TEST(Mixer, RemovedAndPausedVoicesFadeInsteadOfCutting) {
    Mixer m(48000, 1);
    auto pcm = Constant(1.f, 48000);
    m.SetVoices({Voice(1, pcm)});
    Pull(m, 64);
    MixVoice paused = Voice(1, pcm);
    paused.paused = true;
    // The position matches the 64 frames already mixed, so the pause is tested without a seek
    // mixed in.
    paused.position = 64.0 / 48000;
    m.SetVoices({paused});
    auto fade = Pull(m, 64);
    EXPECT_GT(fade[0], 0.9f);
    EXPECT_FLOAT_EQ(fade[63], 0.f);
    for (float s : Pull(m, 64)) EXPECT_FLOAT_EQ(s, 0.f);
    const double held = m.CursorSeconds(1);
    // 64 frames played plus at most 64 during the fade make 128, just under the limit of 129. A
    // cursor that kept moving through the second paused block would stand at 192.
    EXPECT_LT(held, 129.0 / 48000);  // did not travel while paused
    m.SetVoices({});
    Pull(m, 64);
    EXPECT_EQ(m.voiceCount(), 0u);
    // A negative time is the answer for an id the mixer no longer holds.
    EXPECT_LT(m.CursorSeconds(1), 0);
}

TEST(Mixer, FollowsASeekButNotFrameJitter) {
    Mixer m(48000, 1);
    auto pcm = Ramp(48000, 48000, 1e-5f);
    MixVoice v = Voice(1, pcm);
    m.SetVoices({v});
    Pull(m, 4800);      // the mixer is at 0.1 s
    v.position = 0.12;  // the game's clock ran a little ahead
    m.SetVoices({v});
    // SetVoices itself applies the resync, so the cursor can be checked without another Mix. A
    // lead of 0.02 s is ignored and a jump of 0.6 s is followed; the limit lies somewhere between.
    EXPECT_NEAR(m.CursorSeconds(1), 0.1, 1e-9);
    v.position = 0.7;  // a seek
    m.SetVoices({v});
    EXPECT_NEAR(m.CursorSeconds(1), 0.7, 1e-9);
}

// A voice that begins at position 0 sounds at full volume from its first frame, as the first test
// shows. One that begins at 0.5 s would open with a step in the middle of its wave, so it rises
// over its first block instead.
TEST(Mixer, NewVoiceMidwayFadesIn) {
    Mixer m(48000, 1);
    MixVoice v = Voice(1, Constant(1.f, 48000));
    v.position = 0.5;
    m.SetVoices({v});
    auto out = Pull(m, 64);
    EXPECT_LT(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[63], 1.f);
}

TEST(Mixer, BadVoicesAreSkipped) {
    Mixer m(48000, 1);
    auto empty = std::make_shared<PcmBuffer>();
    auto noRate = Constant(1.f, 10, 0);
    MixVoice nanVoice = Voice(3, Constant(0.5f, 100));
    nanVoice.volume = std::numeric_limits<float>::quiet_NaN();
    nanVoice.pitch = std::numeric_limits<float>::infinity();
    m.SetVoices({Voice(1, nullptr), Voice(2, noRate), Voice(4, empty), nanVoice});
    // NaN compares unequal to everything, so this also fails if the bad volume or pitch leaks into
    // the sum.
    for (float s : Pull(m, 32)) EXPECT_FLOAT_EQ(s, 0.f);
}

}  // namespace
}  // namespace kb
