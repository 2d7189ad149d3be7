// Sound files into PCM (WAV images built here, broken images of every kind),
// and the SDL output: it opens even with no sound card, and turns the audio
// model's voices into mixer voices with the clip's own samples.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "frontends/sdl/audio/audio_decode.h"
#include "frontends/sdl/audio/ogg_check.h"
#include "frontends/sdl/audio/sdl_audio.h"
#include "platform/log.h"

namespace kb {
namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's order: 0x1234
// becomes 34 12.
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
        // 8-bit WAV samples are unsigned with silence at 128, so 1 becomes 255 and -1 becomes 1.
        // 16-bit samples are signed, and 0.5 becomes 16383.
        if (bits == 8)
            data += static_cast<char>(static_cast<uint8_t>(128 + static_cast<int>(f * 127)));
        else
            Put16(data, static_cast<uint16_t>(static_cast<int16_t>(f * 32767)));
    }
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes, so 36 plus the data.
    Put32(w, static_cast<uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    Put32(w, 16);
    // Format 1 is integer PCM; the 16 before it is the length of the format chunk.
    Put16(w, 1);
    Put16(w, static_cast<uint16_t>(channels));
    Put32(w, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame. At 11025 Hz, stereo, 16 bits these are 44100 and 4.
    Put32(w, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(w, static_cast<uint16_t>(channels * bits / 8));
    Put16(w, static_cast<uint16_t>(bits));
    w += "data";
    Put32(w, static_cast<uint32_t>(data.size()));
    return w + data;
}

// The tolerances follow the sample size: a 16-bit step is about 0.00003 and an 8-bit step about
// 0.008. Six stereo values are three frames, and `samples` counts the values.
TEST(SoundDecode, WavKeepsRateChannelsAndSamples) {
    std::vector<float> in = {0.5f, -0.5f, 0.25f, -0.25f, 0.f, 0.9f};
    PcmBuffer pcm;
    std::string err;
    ASSERT_TRUE(DecodeSound(Wav(11025, 2, 16, in), pcm, err)) << err;
    EXPECT_EQ(pcm.rate, 11025);
    EXPECT_EQ(pcm.channels, 2);
    ASSERT_EQ(pcm.samples.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(pcm.samples[i], in[i], 1e-3) << i;

    // Decodes into the same buffer again: a success must replace the old rate, channels and
    // samples, not append to them.
    ASSERT_TRUE(DecodeSound(Wav(8000, 1, 8, {0.f, 1.f, -1.f}), pcm, err)) << err;
    EXPECT_EQ(pcm.channels, 1);
    ASSERT_EQ(pcm.samples.size(), 3u);
    EXPECT_NEAR(pcm.samples[1], 1.f, 0.02);
    EXPECT_NEAR(pcm.samples[2], -1.f, 0.02);
}

// A 32-bit float WAV image (format 3): the samples go in bit for bit, so a
// file can carry NaN, infinities and values far outside -1..1.
std::string FloatWav(int rate, const std::vector<float>& samples) {
    std::string data;
    for (float f : samples) {
        uint32_t bits = 0;
        // Copies the bit pattern instead of converting the value, so NaN and infinities survive
        // the trip into the file.
        std::memcpy(&bits, &f, sizeof bits);
        Put32(data, bits);
    }
    std::string w = "RIFF";
    Put32(w, static_cast<uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, 3);
    Put16(w, 1);
    Put32(w, static_cast<uint32_t>(rate));
    Put32(w, static_cast<uint32_t>(rate * 4));
    Put16(w, 4);
    Put16(w, 32);
    w += "data";
    Put32(w, static_cast<uint32_t>(data.size()));
    return w + data;
}

// The mixer sums its voices: one NaN would silence the whole mix and one
// huge sample would blast it, so a decoded clip is finite and in -1..1.
TEST(SoundDecode, FloatWavSamplesComeOutFiniteAndInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> in = {0.5f, std::nanf(""), inf, -inf, 7.f, -3.f, -0.25f};
    // Values that are not finite become silence, while finite ones are clamped: 7 becomes 1 and -3
    // becomes -1. The in-range inputs are exact in binary, so they can be compared with EXPECT_EQ.
    const std::vector<float> want = {0.5f, 0.f, 0.f, 0.f, 1.f, -1.f, -0.25f};
    PcmBuffer pcm;
    std::string err;
    ASSERT_TRUE(DecodeSound(FloatWav(8000, in), pcm, err)) << err;
    ASSERT_EQ(pcm.samples.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(pcm.samples[i], want[i]) << i;
}

// Without KB_SOURCE_DIR the path is taken from the working directory. A file that can't be opened
// gives an empty string, so callers assert that the result isn't empty before they use it.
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
    // A quarter second at 22050 Hz is 5512.5 frames; the margin allows for the encoder's block
    // edges.
    EXPECT_NEAR(pcm.frames(), 5512, 64);
    float peak = 0;
    int crossings = 0;
    double sideSum = 0;
    for (int i = 0; i < pcm.frames(); ++i) {
        float l = pcm.samples[2 * i], r = pcm.samples[2 * i + 1];
        peak = std::max(peak, std::abs(l));
        // The right channel is the left one inverted, so the two cancel to nearly 0. If both
        // outputs carried the same side, the mean would be about 0.64.
        sideSum += std::abs(l + r);
        // A sine changes sign twice per cycle, so 440 Hz over 0.25 s gives 220 changes. A wrong
        // playback rate or a channel mix-up shows up here even when the frame count is right.
        if (i > 0 && (pcm.samples[2 * (i - 1)] < 0) != (l < 0)) ++crossings;
    }
    EXPECT_NEAR(peak, 0.5f, 0.08f);
    EXPECT_LT(sideSum / pcm.frames(), 0.05);  // the channels stay apart
    EXPECT_NEAR(crossings, 220, 6);           // 440 Hz for 0.25 s

    PcmBuffer cut;
    EXPECT_FALSE(DecodeSound(ogg.substr(0, 60), cut, err));
}

// Where a page starts, how long it is, and where its body starts.
struct OggPage {
    // All three are in bytes. `at` and `body` are offsets from the start of the whole stream,
    // `size` covers header and body together.
    size_t at, size, body;
};
// Walks the pages by their lengths alone and expects an intact stream. A page header has 27 fixed
// bytes, the last of which counts the segments; one length byte per segment follows, and their sum
// is the body's length. One segment of 30 bytes makes a page of 27 + 1 + 30 = 58, with its body at
// offset 28.
std::vector<OggPage> OggPages(const std::string& ogg) {
    std::vector<OggPage> pages;
    for (size_t at = 0; at + 27 <= ogg.size();) {
        size_t segments = static_cast<unsigned char>(ogg[at + 26]), body = 0;
        for (size_t s = 0; s < segments; ++s) body += static_cast<unsigned char>(ogg[at + 27 + s]);
        pages.push_back({at, 27 + segments + body, at + 27 + segments});
        at += 27 + segments + body;
    }
    return pages;
}
// Overwrites four bytes in place, low byte first, so the stream keeps its length and the page
// offsets taken earlier stay valid.
void SetLe32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xffu);
}
// Gives the page its checksum again after an edit, as a crafted file would.
void Reseal(std::string& ogg, const OggPage& page) {
    // Ogg computes the checksum with its own field, at offset 22, set to zero. Clearing it first
    // is required: otherwise the old checksum would go into the new one.
    SetLe32(ogg, page.at + 22, 0);
    SetLe32(ogg, page.at + 22,
            OggPageCrc(reinterpret_cast<const unsigned char*>(ogg.data() + page.at), page.size));
}

TEST(SoundDecode, DamagedOrCraftedOggIsRefusedBeforeTheDecoderSeesIt) {
    const std::string ogg = ReadFixture("tone440_stereo.ogg");
    ASSERT_FALSE(ogg.empty());
    std::string err;
    // The untouched file must pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(CheckOggVorbisStream(ogg, err)) << err;
    const std::vector<OggPage> pages = OggPages(ogg);
    ASSERT_GE(pages.size(), 2u);
    // The packet starts with its type byte 3 and the six letters of "vorbis". The vendor length
    // therefore sits at body + 7, the vendor string at body + 11, and the comment count right
    // after that string.
    ASSERT_EQ(ogg.compare(pages[1].body, 7, "\x03vorbis"), 0) << "the comment header opens page 1";

    std::string flipped = ogg;
    // This page isn't resealed, so the checksum is what must catch it. The two edits below are
    // resealed, so they pass the checksum and reach the checks on the lengths themselves.
    flipped[pages.back().body + 3] ^= 0x10;  // one bit of sound data
    // A comment header whose vendor string claims nearly 4 GiB: the decoder
    // would allocate that length as a negative size.
    std::string hugeVendor = ogg;
    SetLe32(hugeVendor, pages[1].body + 7, 0xfefeff07u);
    Reseal(hugeVendor, pages[1]);
    std::string manyComments = ogg;
    // Reads only the lowest of the four length bytes, which holds as long as the fixture's vendor
    // string is shorter than 256 bytes.
    const uint32_t vendorLen = static_cast<unsigned char>(ogg[pages[1].body + 7]);
    // 0x20000000 is about 537 million comments. Each needs at least four bytes for its length, so
    // the packet can't hold them.
    SetLe32(manyComments, pages[1].body + 11 + vendorLen, 0x20000000u);
    Reseal(manyComments, pages[1]);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    // Each case names a piece of the expected error, so an image refused for some other reason
    // fails the test. The last case keeps only the first page, which leaves the stream without its
    // comment header.
    const std::vector<Case> cases = {
        {"one bit flipped", flipped, "checksum mismatch"},
        {"cut inside a page", ogg.substr(0, ogg.size() - 10), "cut short"},
        {"garbage after the last page", ogg + "trailing", "not a page"},
        {"vendor length past the packet", hugeVendor, "vendor string"},
        {"comment count past the packet", manyComments, "more comments"},
        {"headers only", ogg.substr(0, pages[0].size), "ends inside its headers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        EXPECT_FALSE(CheckOggVorbisStream(c.bytes, err));
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        PcmBuffer pcm;
        // A marker sample: after the refusal the buffer must still hold exactly this one, which
        // shows that DecodeSound doesn't touch its output on failure.
        pcm.samples = {0.5f};
        EXPECT_FALSE(DecodeSound(c.bytes, pcm, err));
        EXPECT_EQ(pcm.samples.size(), 1u);
    }
}

struct BadImage {
    const char* what;
    std::string bytes;
};

TEST(SoundDecode, BrokenImagesAreErrorsAndLeaveTheBufferAlone) {
    std::string good = Wav(8000, 1, 16, std::vector<float>(100, 0.1f));
    std::string badFormat = good;
    // Byte 20 is the low byte of the format tag: 12 bytes of RIFF header and 8 of chunk header
    // come before it. The rest of the image stays valid, so only the encoding can be the reason
    // for the refusal.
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
        // A rate that no case contains, so any write to the buffer before the failure is noticed.
        pcm.rate = 1234;
        pcm.samples = {0.5f};
        std::string err;
        EXPECT_FALSE(DecodeSound(c.bytes, pcm, err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        EXPECT_EQ(pcm.rate, 1234) << c.what;
        EXPECT_EQ(pcm.samples.size(), 1u) << c.what;
    }
}

// Gives each test an engine whose content root is a temporary folder of its own, so clip paths
// such as "sounds/beep.wav" resolve to files the test wrote. SDL is left to the tests, which open
// it after choosing a driver through the environment.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, which keeps the tests of this fixture out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("kb-sdl-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "sounds");
        engine = std::make_unique<Engine>(EngineConfig{dir.string(), 1});
        engine->ResetActiveScene("T");
    }
    void TearDown() override {
        // The engine goes first, while its content folder still exists; the folder is deleted
        // last. SDL_Quit also ends whatever audio a test left running after a failed assertion.
        engine.reset();
        SDL_Quit();
        std::filesystem::remove_all(dir);
    }
    // The path is relative to the content root and its folder must already exist; SetUp creates
    // only "sounds". The stream is a temporary, so the file is flushed and closed when the
    // statement ends and can be decoded on the next line.
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(SdlAudioTest, WithoutASoundDeviceFallsBackToTheDummyDriver) {
    // SDL reads this variable when its audio starts, so it has to be set before Open. It belongs
    // to the whole process, which is why it is unset at the end.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The sink has to exist before Open, or the line about the missing device would be gone by the
    // time it is checked.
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
    // PcmFor also writes to the clip: 1600 frames at 16000 Hz last 0.1 s, and that replaces the 5
    // s set above.
    auto pcm = out.PcmFor(&recorded);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 16000);
    EXPECT_EQ(pcm->frames(), 1600);
    EXPECT_FLOAT_EQ(recorded.length, 0.1f);
    // Compares the pointers, not the samples: a second decode would give equal content at another
    // address.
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
    // 0.05 s at 8000 Hz is 400 frames. The peak check below tells a real tone from a silent buffer
    // of the right length.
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
    // The silence takes its size from the clip's own fields: 0.01 s at 8000 Hz is 80 frames.
    EXPECT_EQ(mpcm->frames(), 80);
    EXPECT_TRUE(log.Contains("sounds/none.ogg"));

    AudioVoice a;
    a.id = 11;
    a.clip = &recorded;
    a.volume = 0.5f;
    AudioVoice b = a;
    b.id = 12;
    b.clip = &tone;
    // A voice without a clip has nothing to play and must be dropped, so three submitted voices
    // leave two in the mixer.
    AudioVoice none = a;
    none.id = 13;
    none.clip = nullptr;
    out.Submit({a, b, none});
    EXPECT_EQ(out.mixer()->voiceCount(), 2u);
    // Only the sign is checked: a negative value would mean that the mixer doesn't know id 11,
    // while the exact time depends on how much the device has already pulled.
    EXPECT_GE(out.mixer()->CursorSeconds(11), 0);
    out.Close();
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SdlAudioTest, RecordingsOutsideTheContentFolderAreRefused) {
    PcmBuffer pcm;
    std::string err;
    EXPECT_FALSE(DecodeSoundResource("../../etc/passwd", pcm, err));
    // The file name alone isn't enough to prove the rule, since a path that merely can't be read
    // or decoded would fail too. The word "outside" shows that the path itself was refused.
    EXPECT_NE(err.find("outside"), std::string::npos) << err;
}

// Start installs one process-wide output that both getters return. Stop must clear both, or later
// code would send voices to an output that is gone.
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
