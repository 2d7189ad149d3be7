// Sound files into PCM (WAV images built here, broken images of every kind),
// and the SDL output: it opens even with no sound card, and turns the audio
// model's voices into mixer voices with the clip's own samples.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "frontends/sdl/audio/audio_decode.h"
#include "frontends/sdl/audio/sdl_audio.h"
#include "platform/log.h"

namespace kb {
namespace {

void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xffff));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

// A PCM WAV image: `bits` 8 or 16, samples interleaved as given (-1..1).
std::string Wav(int rate, int channels, int bits, const std::vector<float>& samples) {
    std::string data;
    for (float f : samples) {
        if (bits == 8)
            data += static_cast<char>(static_cast<uint8_t>(128 + static_cast<int>(f * 127)));
        else
            Put16(data, static_cast<uint16_t>(static_cast<int16_t>(f * 32767)));
    }
    std::string w = "RIFF";
    Put32(w, static_cast<uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, 1);
    Put16(w, static_cast<uint16_t>(channels));
    Put32(w, static_cast<uint32_t>(rate));
    Put32(w, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(w, static_cast<uint16_t>(channels * bits / 8));
    Put16(w, static_cast<uint16_t>(bits));
    w += "data";
    Put32(w, static_cast<uint32_t>(data.size()));
    return w + data;
}

TEST(SoundDecode, WavKeepsRateChannelsAndSamples) {
    std::vector<float> in = {0.5f, -0.5f, 0.25f, -0.25f, 0.f, 0.9f};
    PcmBuffer pcm;
    std::string err;
    ASSERT_TRUE(DecodeSound(Wav(11025, 2, 16, in), pcm, err)) << err;
    EXPECT_EQ(pcm.rate, 11025);
    EXPECT_EQ(pcm.channels, 2);
    ASSERT_EQ(pcm.samples.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(pcm.samples[i], in[i], 1e-3) << i;

    ASSERT_TRUE(DecodeSound(Wav(8000, 1, 8, {0.f, 1.f, -1.f}), pcm, err)) << err;
    EXPECT_EQ(pcm.channels, 1);
    ASSERT_EQ(pcm.samples.size(), 3u);
    EXPECT_NEAR(pcm.samples[1], 1.f, 0.02);
    EXPECT_NEAR(pcm.samples[2], -1.f, 0.02);
}

std::string ReadFixture(const std::string& name) {
    const char* src = std::getenv("KB_SOURCE_DIR");
    std::ifstream in(std::string(src ? src : ".") + "/tests/sdl_io/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SoundDecode, OggVorbisKeepsRateChannelsAndPitch) {
    // A quarter second of 440 Hz at half volume, right channel inverted.
    const std::string ogg = ReadFixture("tone440_stereo.ogg");
    ASSERT_FALSE(ogg.empty());
    PcmBuffer pcm;
    std::string err;
    ASSERT_TRUE(DecodeSound(ogg, pcm, err)) << err;
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_NEAR(pcm.frames(), 5512, 64);
    float peak = 0;
    int crossings = 0;
    double sideSum = 0;
    for (int i = 0; i < pcm.frames(); ++i) {
        float l = pcm.samples[2 * i], r = pcm.samples[2 * i + 1];
        peak = std::max(peak, std::abs(l));
        sideSum += std::abs(l + r);
        if (i > 0 && (pcm.samples[2 * (i - 1)] < 0) != (l < 0)) ++crossings;
    }
    EXPECT_NEAR(peak, 0.5f, 0.08f);
    EXPECT_LT(sideSum / pcm.frames(), 0.05);  // the channels stay apart
    EXPECT_NEAR(crossings, 220, 6);           // 440 Hz for 0.25 s

    PcmBuffer cut;
    EXPECT_FALSE(DecodeSound(ogg.substr(0, 60), cut, err));
}

struct BadImage {
    const char* what;
    std::string bytes;
};

TEST(SoundDecode, BrokenImagesAreErrorsAndLeaveTheBufferAlone) {
    std::string good = Wav(8000, 1, 16, std::vector<float>(100, 0.1f));
    std::string badFormat = good;
    badFormat[20] = 99;  // an encoding nobody knows
    const std::vector<BadImage> cases = {
        {"empty", ""},
        {"text", "hello, this is not a sound"},
        {"header only", good.substr(0, 30)},
        {"unknown encoding", badFormat},
        {"Ogg magic without a stream", std::string("OggS") + std::string(200, '\x01')},
        {"RIFF but not WAVE", "RIFF\x10\0\0\0AVI LIST"},
    };
    for (const auto& c : cases) {
        PcmBuffer pcm;
        pcm.rate = 1234;
        pcm.samples = {0.5f};
        std::string err;
        EXPECT_FALSE(DecodeSound(c.bytes, pcm, err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        EXPECT_EQ(pcm.rate, 1234) << c.what;
        EXPECT_EQ(pcm.samples.size(), 1u) << c.what;
    }
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kb-sdl-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "sounds");
        engine = std::make_unique<Engine>(EngineConfig{dir.string(), 1});
        engine->ResetActiveScene("T");
    }
    void TearDown() override {
        engine.reset();
        SDL_Quit();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(SdlAudioTest, WithoutASoundDeviceFallsBackToTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MemoryLogSink log;
    SdlAudioOutput out;
    ASSERT_TRUE(out.Open());
    EXPECT_EQ(out.driver(), "dummy");
    EXPECT_TRUE(log.Contains("no sound device"));
    ASSERT_NE(out.mixer(), nullptr);
    EXPECT_EQ(out.mixer()->outputChannels(), 2);
    out.Close();
    EXPECT_FALSE(out.open());
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SdlAudioTest, VoicesBecomeMixerVoicesWithTheClipsSamples) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioOutput out;
    ASSERT_TRUE(out.Open());

    // A recorded clip: the file decides rate and length.
    Write("sounds/beep.wav", Wav(16000, 1, 16, std::vector<float>(1600, 0.25f)));
    AudioClip recorded;
    recorded.file = "sounds/beep.wav";
    recorded.length = 5;  // wrong in the manifest: corrected by the recording
    auto pcm = out.PcmFor(&recorded);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 16000);
    EXPECT_EQ(pcm->frames(), 1600);
    EXPECT_FLOAT_EQ(recorded.length, 0.1f);
    EXPECT_EQ(out.PcmFor(&recorded), pcm);  // decoded once

    // A placeholder tone: the audio model's synthesised samples.
    AudioClip tone;
    tone.frequency = 8000;
    tone.length = 0.05f;
    tone.hasTone = true;
    tone.tone.notes = {ToneNote{}};
    tone.tone.notes[0].seconds = 0.05f;
    auto tpcm = out.PcmFor(&tone);
    ASSERT_TRUE(tpcm);
    EXPECT_EQ(tpcm->rate, 8000);
    EXPECT_EQ(tpcm->frames(), 400);
    float peak = 0;
    for (float s : tpcm->samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f);

    // A clip whose file is missing and has no tone is silence of its length,
    // with one log line, not a failure.
    AudioClip missing;
    missing.file = "sounds/none.ogg";
    missing.frequency = 8000;
    missing.length = 0.01f;
    MemoryLogSink log;
    auto mpcm = out.PcmFor(&missing);
    ASSERT_TRUE(mpcm);
    EXPECT_EQ(mpcm->frames(), 80);
    EXPECT_TRUE(log.Contains("sounds/none.ogg"));

    AudioVoice a;
    a.id = 11;
    a.clip = &recorded;
    a.volume = 0.5f;
    AudioVoice b = a;
    b.id = 12;
    b.clip = &tone;
    AudioVoice none = a;
    none.id = 13;
    none.clip = nullptr;
    out.Submit({a, b, none});
    EXPECT_EQ(out.mixer()->voiceCount(), 2u);
    EXPECT_GE(out.mixer()->CursorSeconds(11), 0);
    out.Close();
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SdlAudioTest, RecordingsOutsideTheContentFolderAreRefused) {
    PcmBuffer pcm;
    std::string err;
    EXPECT_FALSE(DecodeSoundResource("../../etc/passwd", pcm, err));
    EXPECT_NE(err.find("outside"), std::string::npos) << err;
}

TEST_F(SdlAudioTest, StartRoutesTheEnginesVoicesToTheOutput) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(StartSdlAudio());
    EXPECT_EQ(GetAudioOutput(), SdlAudio());
    StopSdlAudio();
    EXPECT_EQ(GetAudioOutput(), nullptr);
    EXPECT_EQ(SdlAudio(), nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace kb
