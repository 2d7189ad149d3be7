// The lightning's pattern on the sky's exposure and the thunder within it, on
// game time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/time.h"
#include "world/thander_effect.h"

namespace kbtest {
namespace {

// Steps the engine in small frames and records when the sky material's exposure changes and when
// the thunder source starts, then compares both with a table of times. The fixture sets the sky
// and wires the audio source before the effect's object becomes active. Times are taken from the
// first change seen and read from the game clock, so a pause must not move them. A second test
// swaps the skybox and then removes it while the effect runs.
struct Change {
    double at;
    float exposure;
};

class LightningTest : public ::testing::Test {
  protected:
    LightningTest() {
        engine.ResetActiveScene("Night");
        sky = kb::Materials::Create("Lightning test sky", "Sky");
        sky->SetFloat("_Exposure", 0.5f);
        kb::RenderSettings::skybox = sky;
        // Half a second is far shorter than the 8.4 s cycle, so the source falls silent before the
        // next thunder and each start can be seen as a change from not playing to playing.
        thunder.length = 0.5f;
        kb::GameObject* g = kb::GameObject::Create("Lightning");
        g->SetActive(false);
        source = g->AddComponent<kb::AudioSource>();
        source->clip = &thunder;
        source->playOnAwake = false;
        g->AddComponent<kb::thander_effect>()->thandersounds = source;
        g->SetActive(true);
    }
    ~LightningTest() override { kb::Materials::Clear(); }

    kb::Engine engine;
    kb::Material* sky = nullptr;
    kb::AudioClip thunder;
    kb::AudioSource* source = nullptr;
};

TEST_F(LightningTest, TheSkyFlashesInItsPatternAndTheThunderFollows) {
    // The pattern's changes, from the start of a cycle.
    const double steps[] = {0, 0.05, 0.15, 0.3, 3.05, 3.25, 3.45, 3.65, 3.95, 4.4};
    std::vector<Change> expected;
    // Even steps raise the exposure to 0.85 and odd ones return it to 0.5. The second cycle is the
    // first moved by 8.4 s, so its step 3 is expected at 8.4 + 0.3 = 8.7.
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int i = 0; i < 10; ++i)
            expected.push_back({cycle * 8.4 + steps[i], i % 2 == 0 ? 0.85f : 0.5f});

    std::vector<Change> seen;
    std::vector<double> thunders;
    float last = sky->GetFloat("_Exposure");
    bool playing = false;
    const float dt = 0.01f;
    double start = -1;
    // 1800 frames of 0.01 s less the 200 paused ones give 16 s of game time, enough for the last
    // expected change at 8.4 + 4.4 = 12.8.
    for (int frame = 0; frame < 1800; ++frame) {
        // A pause in the second cycle's long hold changes nothing of the pattern.
        kb::Time::setTimeScale(frame >= 1100 && frame < 1300 ? 0.f : 1.f);
        engine.Frame(dt);
        const double now = kb::Time::timeAsDouble();
        const float e = sky->GetFloat("_Exposure");
        // The first change fixes the zero point and is also recorded as the entry at 0. Both lines
        // compare with the previous frame's exposure, so last may be updated only after them.
        if (start < 0 && e != last) start = now;
        if (start >= 0 && (seen.empty() || e != last)) seen.push_back({now - start, e});
        last = e;
        if (source->isPlaying() && !playing) thunders.push_back(now - start);
        playing = source->isPlaying();
    }
    ASSERT_GE(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(seen[i].at, expected[i].at, 0.015) << "change " << i;
        EXPECT_FLOAT_EQ(seen[i].exposure, expected[i].exposure) << "change " << i;
    }
    ASSERT_EQ(thunders.size(), 2u);
    EXPECT_NEAR(thunders[0], 1.3, 0.015);
    EXPECT_NEAR(thunders[1], 8.4 + 1.3, 0.015);
}

TEST_F(LightningTest, ASkySwitchedLaterFlashesAndNoSkyIsLeftAlone) {
    engine.Frame(0.01f);
    kb::Material* other = kb::Materials::Create("Lightning test sky 2", "Sky");
    other->SetFloat("_Exposure", 0.5f);
    kb::RenderSettings::skybox = other;
    // About 3.5 s in, the pattern is between its steps at 3.45 and 3.65, where the exposure is
    // 0.85. The new sky gets it only if the effect looks up the current skybox as it writes.
    engine.RunFor(3.5f, 0.01f);  // into the second burst
    EXPECT_FLOAT_EQ(other->GetFloat("_Exposure"), 0.85f);
    kb::RenderSettings::skybox = nullptr;
    engine.RunFor(10, 0.01f);  // nothing to write: no crash, nothing written
    EXPECT_FLOAT_EQ(other->GetFloat("_Exposure"), 0.85f);
}

}  // namespace
}  // namespace kbtest
