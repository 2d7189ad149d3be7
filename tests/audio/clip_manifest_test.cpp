// The clip manifest: the shipped one names every clip the game plays and each
// is audible; bad manifests are clear errors that keep the clips as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include "audio_fixture.h"
#include "platform/log.h"

namespace kb {
namespace {

TEST(ClipManifest, ShippedManifestHasEveryGameClipWithPlaceholderSound) {
    Engine engine(EngineConfig{kbtest::ShippedContent(), 1});
    std::string err;
    // The explicit Reload brings the manifest's error text into the test, so a broken file is
    // reported here and not as a row of missing clips.
    ASSERT_TRUE(AudioClips::Reload(err)) << err;
    for (const char* name :
         {"menuBG",          "gameBG0",   "gameBG1",          "gameBG2",       "Gearshiftingclip",
          "RevreseBeepclip", "CarLock",   "CarHitAlarm",      "Enginestart",   "GameUIclicks",
          "levelComplete",   "levelFail", "singleCoinsSound", "Horn1",         "Horn2",
          "Horn3",           "Door",      "ArrivalTime",      "DepartureTime", "Announcement1",
          "Thunder"}) {
        AudioClip* c = AudioClips::Find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->name(), name);
        EXPECT_GT(c->length, 0.f) << name;
        // No recordings are shipped: each clip falls back to its tone, which
        // must fill the clip's whole length and actually make a sound.
        auto data = c->LoadAudioData();
        ASSERT_TRUE(data);
        // The data holds one float per channel for each sample step, so a two-channel clip has
        // twice samples() entries.
        EXPECT_EQ(data->size(), static_cast<size_t>(c->samples() * c->channels)) << name;
        // The largest absolute sample must be above 0.05 to count as audible and no more than 1,
        // the full scale of float audio.
        float peak = 0;
        for (float s : *data) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1.f) << name;
    }
}

TEST(ClipManifest, UnknownNameIsNullWithOneLogLine) {
    kbtest::TempSounds content;
    content.Write("sounds/clips.json",
                  R"({"clips": {"beep": {"tone": {"notes": [{"hz": 880, "seconds": 0.25}]}}}})");
    Engine engine(EngineConfig{content.dir(), 1});
    MemoryLogSink log;
    // Differs from the manifest's name only in the case of one letter.
    EXPECT_EQ(AudioClips::Find("Beep"), nullptr);  // names are exact
    EXPECT_EQ(log.Count("'Beep'"), 1);
    AudioClip* beep = AudioClips::Find("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_FLOAT_EQ(beep->length, 0.25f);
    EXPECT_EQ(AudioClips::Names(), std::vector<std::string>{"beep"});
}

// Gaps fall between repeats and not after the last one: three repeats of 0.25 + 0.5 and two gaps
// of 0.5 make 3.25 s, or 26000 samples at 8000 a second.
TEST(ClipManifest, ToneLengthCountsNotesRepeatsAndGaps) {
    kbtest::TempSounds content;
    content.Write("sounds/clips.json", R"({"frequency": 8000, "clips": {
        "beeps": {"tone": {"wave": "square", "repeat": 3, "gap": 0.5,
                  "notes": [{"hz": 1000, "seconds": 0.25}, {"hz": 500, "toHz": 900, "seconds": 0.5}]}},
        "rec": {"file": "sounds/rec.wav", "length": 2.5, "channels": 2}}})");
    Engine engine(EngineConfig{content.dir(), 1});
    std::string err;
    ASSERT_TRUE(AudioClips::Reload(err)) << err;
    AudioClip* b = AudioClips::Find("beeps");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->length, 3 * 0.75f + 2 * 0.5f);
    EXPECT_EQ(b->frequency, 8000);
    auto data = b->LoadAudioData();
    // The first repeat fills samples 0 to 5999 and the gap runs from 6000 to 9999, so index 8000
    // below lies in the middle of the silence.
    ASSERT_EQ(data->size(), 26000u);
    // The gap between the first and second repeat is silent.
    EXPECT_EQ((*data)[6000 + 2000], 0.f);
    // A clip whose recording is missing has its declared length and is silent.
    AudioClip* rec = AudioClips::Find("rec");
    ASSERT_NE(rec, nullptr);
    auto silent = rec->LoadAudioData();
    // 2.5 s at the manifest's rate of 8000 is 20000 samples for each of the two channels.
    EXPECT_EQ(silent->size(), 2u * 20000);
    EXPECT_TRUE(std::all_of(silent->begin(), silent->end(), [](float s) { return s == 0; }));
}

TEST(ClipManifest, RecordingReplacesToneWhenItReads) {
    kbtest::TempSounds content;
    // 16-bit mono 8 kHz, four samples.
    std::string wav = "RIFF";
    // These helpers copy a number's bytes as they lie in memory, which is the order WAV wants on a
    // little-endian machine. The explicit length keeps zero bytes that would otherwise end the
    // string.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<char*>(&v), 2); };
    // In order: PCM format, one channel, 8000 samples a second, 16000 bytes a second (8000 × 2), 2
    // bytes per sample frame, 16 bits per sample.
    std::string fmt = u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
    // Samples are scaled by 32768, so 16384 reads as 0.5 and -16384 as -0.5.
    std::string pcm = u16(0) + u16(16384) + u16(static_cast<uint16_t>(-16384)) + u16(32767);
    std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(8) + pcm;
    // The RIFF size counts what follows the size field, which is just `body`: 8 + 4 + 16 + 4 + 4 +
    // 8 = 44 bytes.
    wav += u32(static_cast<uint32_t>(body.size())) + body;
    content.Write("sounds/good.wav", wav);
    // Cutting 5 bytes leaves 3 of the 8 sample bytes, while the header still promises 8.
    content.Write("sounds/cut.wav", wav.substr(0, wav.size() - 5));  // data chunk runs past the end
    content.Write("sounds/clips.json", R"({"clips": {
        "good": {"file": "sounds/good.wav", "tone": {"notes": [{"hz": 440, "seconds": 1}]}},
        "cut": {"file": "sounds/cut.wav", "tone": {"notes": [{"hz": 440, "seconds": 1}]}}}})");
    Engine engine(EngineConfig{content.dir(), 1});
    AudioClip* good = AudioClips::Find("good");
    ASSERT_NE(good, nullptr);
    auto g = good->LoadAudioData();
    // Four samples mean the recording was used, since the 1 s tone would give thousands. The
    // clip's rate and length follow the recording too.
    ASSERT_EQ(g->size(), 4u);
    EXPECT_FLOAT_EQ((*g)[1], 0.5f);
    EXPECT_FLOAT_EQ((*g)[2], -0.5f);
    EXPECT_EQ(good->frequency, 8000);
    EXPECT_FLOAT_EQ(good->length, 4.f / 8000.f);
    AudioClip* cut = AudioClips::Find("cut");
    ASSERT_NE(cut, nullptr);
    // 22050 samples are one second of the fallback tone. The damaged recording is dropped whole,
    // and its 3 leftover bytes are not played.
    EXPECT_EQ(cut->LoadAudioData()->size(), 22050u);  // the tone, at the default rate
}

TEST(ClipManifest, SynthesisIsRepeatable) {
    ToneSpec noise;
    noise.wave = "noise";
    noise.notes = {ToneNote{1000, 0, 0.1f}};
    // The last argument selects the noise: equal values must give the same samples bit for bit,
    // and 7 and 8 must differ. 0.1 s at 22050 gives the 2205 samples.
    auto a = SynthesiseTone(noise, 22050, 7);
    auto b = SynthesiseTone(noise, 22050, 7);
    auto c = SynthesiseTone(noise, 22050, 8);
    ASSERT_EQ(a.size(), 2205u);
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    EXPECT_NE(0, std::memcmp(a.data(), c.data(), a.size() * sizeof(float)));
}

// `what` becomes the test's name, `text` is the whole manifest to load, and `mentions` is a piece
// of text the error must contain.
struct BadManifest {
    const char* what;
    const char* text;
    const char* mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadManifest; otherwise failures would print the struct's raw bytes.
void PrintTo(const BadManifest& b, std::ostream* os) {
    *os << b.what;
}

class BadManifestTest : public ::testing::TestWithParam<BadManifest> {};

// Loads a good manifest, overwrites it with the bad one and reloads. Refusal must leave the very
// same clip object in place, not an equal copy, because sources may still hold its address.
TEST_P(BadManifestTest, IsAClearErrorAndKeepsThePreviousClips) {
    kbtest::TempSounds content;
    content.Write("sounds/clips.json",
                  R"({"clips": {"keep": {"tone": {"notes": [{"hz": 440, "seconds": 1}]}}}})");
    Engine engine(EngineConfig{content.dir(), 1});
    std::string err;
    ASSERT_TRUE(AudioClips::Reload(err)) << err;
    AudioClip* keep = AudioClips::Find("keep");
    ASSERT_NE(keep, nullptr);

    content.Write("sounds/clips.json", GetParam().text);
    EXPECT_FALSE(AudioClips::Reload(err));
    EXPECT_NE(err.find(GetParam().mentions), std::string::npos) << err;
    EXPECT_EQ(AudioClips::Find("keep"), keep);
    EXPECT_FLOAT_EQ(keep->length, 1.f);
}

// The last case is the one that tests order: its "keep" entry is valid with length 9 and comes
// before the bad 'y'. Applying entries as they are read would change the old clip's length from 1
// to 9 before the error is met, so the manifest has to be checked whole first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadManifestTest,
    ::testing::Values(
        BadManifest{"syntax", R"({"clips": {)", "clips.json"},
        BadManifest{"no clips", R"({"sounds": {}})", "\"clips\""},
        BadManifest{"typo", R"({"clips": {"x": {"lenght": 2, "file": "sounds/x.wav"}}})",
                    "\"lenght\""},
        BadManifest{"no sound", R"({"clips": {"x": {"length": 2}}})", "'x'"},
        BadManifest{"no length", R"({"clips": {"x": {"file": "sounds/x.wav"}}})", "length"},
        BadManifest{"escape", R"({"clips": {"x": {"file": "../x.wav", "length": 1}}})", "outside"},
        BadManifest{"wave", R"({"clips": {"x": {"tone": {"wave": "bell", "notes": [{}]}}}})",
                    "bell"},
        BadManifest{"no notes", R"({"clips": {"x": {"tone": {"notes": []}}}})", "no notes"},
        BadManifest{"bad note",
                    R"({"clips": {"x": {"tone": {"notes": [{"hz": -5, "seconds": 1}]}}}})", "note"},
        BadManifest{"later entry bad",
                    R"({"clips": {"keep": {"length": 9, "file": "sounds/k.wav"},
                                  "y": {"length": -1, "file": "sounds/y.wav"}}})",
                    "'y'"}),
    [](const ::testing::TestParamInfo<BadManifest>& i) {
        // GoogleTest allows only letters, digits and underscores in these names, so "no clips"
        // becomes no_clips. The names must also differ from one another, so each new case needs
        // its own `what`.
        std::string n = i.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// A clip field is stored in scene JSON as an object with an "asset" name. Reading takes the name
// with or without the `sounds/` prefix and finds the same clip; writing gives back the short form.
TEST(ClipReferences, SceneFieldsNameClipsOfTheManifest) {
    kbtest::TempSounds content;
    content.Write("sounds/clips.json",
                  R"({"clips": {"Door": {"tone": {"notes": [{"hz": 440, "seconds": 1}]}}}})");
    Engine engine(EngineConfig{content.dir(), 1});
    engine.ResetActiveScene("T");
    AudioSource* s = GameObject::Create("s")->AddComponent<AudioSource>();
    std::string err;
    const TypeInfo& t = AudioSource::StaticType();
    ASSERT_TRUE(
        ReadFields(t, s, json{{"clip", {{"asset", "Door"}}}, {"volume", 0.5}}, nullptr, err))
        << err;
    EXPECT_EQ(s->clip.get(), AudioClips::Find("Door"));
    ASSERT_TRUE(ReadFields(t, s, json{{"clip", {{"asset", "sounds/Door"}}}}, nullptr, err)) << err;
    EXPECT_EQ(s->clip.get(), AudioClips::Find("Door"));
    EXPECT_EQ(WriteFields(t, s, nullptr)["clip"], (json{{"asset", "Door"}}));

    MemoryLogSink log;
    // An unknown clip makes the read fail with its name in the error, where AudioClips::Find alone
    // would return null.
    EXPECT_FALSE(ReadFields(t, s, json{{"clip", {{"asset", "Nope"}}}}, nullptr, err));
    EXPECT_NE(err.find("Nope"), std::string::npos) << err;
    EXPECT_EQ(s->clip.get(), AudioClips::Find("Door"));  // a failed read keeps the field
}

}  // namespace
}  // namespace kb
