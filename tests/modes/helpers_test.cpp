// The small helpers of the side modes' scenes, each on an object made in
// code: variants shown in turn across starts, removal after a time, random
// looks within their ranges, the stored sound switch, the colour cycle and
// the one-at-a-time shop key presses.
#include <vector>

#include "modes/chase/QRVAnimateColors.h"
#include "modes/chase/QRVRemoveAfterTime.h"
#include "modes/zigzag/WENRandomizeTransform.h"
#include "modes/zigzag/WENRemoveAfterTime.h"
#include "modes/zigzag/WENSwitchObjects.h"
#include "modes/zigzag/WENToggleSound.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "tests/modes/mode_fixture.h"

namespace {

// Adds nothing to the mode fixture and only gives these tests a suite name of their own.
class HelpersTest : public kbtest::ModeTest {};

TEST_F(HelpersTest, EachStartShowsTheNextVariantAndAStaleIndexStartsOver) {
    struct Case {
        int stored;
        int shown;
        int next;
    };
    // With three variants the stored index is shown and the next one stored: 2 shows V2 and wraps
    // to 0. 7 is past the end, so V0 is shown and 1 stored, just as for 0.
    for (Case c : {Case{0, 0, 1}, Case{1, 1, 2}, Case{2, 2, 0}, Case{7, 0, 1}}) {
        engine_->ResetActiveScene("T");
        kb::Settings::SetInt("TimesOfDay", c.stored);
        std::vector<kb::GameObject*> variants;
        auto* holder = kb::GameObject::Create("Switch");
        // The holder stays inactive until its list is filled, so the component does not start on
        // an empty one.
        holder->SetActive(false);
        auto* sw = holder->AddComponent<kb::Zigzag::WENSwitchObjects>();
        for (int i = 0; i < 3; ++i) {
            variants.push_back(kb::GameObject::Create("V" + std::to_string(i)));
            sw->switchObjects.push_back(variants.back());
        }
        holder->SetActive(true);
        Frame();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(variants[i]->activeSelf(), i == c.shown) << c.stored;
        EXPECT_EQ(kb::Settings::GetInt("TimesOfDay"), c.next) << c.stored;
    }
}

TEST_F(HelpersTest, EffectsAreRemovedAfterTheirTimeOfGameTime) {
    engine_->ResetActiveScene("T");
    // A Ref turns false once its object is destroyed, so it can be tested after the removal where
    // a raw pointer could not.
    kb::Ref<kb::GameObject> a = kb::GameObject::Create("A");
    a->AddComponent<kb::Zigzag::WENRemoveAfterTime>()->removeAfter = 0.5f;
    kb::Ref<kb::GameObject> b = kb::GameObject::Create("B");
    b->AddComponent<kb::Tramond::QRVRemoveAfterTime>()->removeAfterTime = 0.5f;
    kb::Time::setTimeScale(0.5f);  // half speed: a second of real time
    // At half speed 0.8 s of frames are 0.4 s of game time, short of the 0.5 set. The 0.4 s that
    // follow bring it to 0.6. Counted in real time, both objects would already be gone at the
    // first check.
    Run(0.8f);
    EXPECT_TRUE(a && b) << "removed before its time";
    Run(0.4f);
    EXPECT_FALSE(a) << "kept after its time";
    EXPECT_FALSE(b) << "kept after its time";
}

TEST_F(HelpersTest, RandomLooksStayInTheirRangesAndAUniformScaleUsesOneRange) {
    engine_->ResetActiveScene("T");
    // The values are random, so a single object could fall inside the range by luck.
    for (int i = 0; i < 20; ++i) {
        auto* g = kb::GameObject::Create("Tree");
        auto* r = g->AddComponent<kb::Zigzag::WENRandomizeTransform>();
        // X and Z are pinned to zero so that a tilt would show. The turn about Y is left free and
        // is not checked.
        r->rotationRangeX = {0, 0};
        r->rotationRangeZ = {0, 0};
        r->scaleRangeX = {2, 3};
        r->scaleRangeY = {10, 20};  // ignored: the scale is uniform
        Frame();
        kb::Vec3 s = g->transform()->localScale();
        // A height taken from the Y range would be at least 10 and fail the upper limit.
        for (float v : {s.x, s.y, s.z}) {
            EXPECT_GE(v, 2.f);
            EXPECT_LE(v, 3.f);
        }
        kb::Vec3 e = g->transform()->localEulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
    }
}

TEST_F(HelpersTest, TheSoundSwitchTogglesStoresAndDimsItsButton) {
    engine_->ResetActiveScene("T");
    auto* music = kb::GameObject::Create("Music");
    music->setTag("Sound");
    auto* src = music->AddComponent<kb::AudioSource>();
    src->volume = 1;
    auto* button = kb::UI::CreateElement("SoundButton");
    auto* image = button->AddComponent<kb::Image>();
    // Inactive while the toggle is added, so it wakes only when the button is switched on, with
    // the image and the music already in place. No frame runs before the checks, so its state must
    // be ready at once.
    button->SetActive(false);
    auto* toggle = button->AddComponent<kb::Zigzag::WENToggleSound>();
    button->SetActive(true);
    EXPECT_FLOAT_EQ(toggle->currentState, 1.f);
    toggle->ToggleSound();
    EXPECT_FLOAT_EQ(src->volume, 0.f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_FLOAT_EQ(kb::Settings::GetFloat("SoundVolume", -1), 0.f);
    toggle->ToggleSound();
    EXPECT_FLOAT_EQ(src->volume, 1.f);
    EXPECT_FLOAT_EQ(image->color.a, 1.f);
    EXPECT_FLOAT_EQ(kb::Settings::GetFloat("SoundVolume", -1), 1.f);
}

TEST_F(HelpersTest, AColourCycleBlendsThroughItsListAndLoops) {
    engine_->ResetActiveScene("T");
    auto* g = kb::UI::CreateElement("Lamp");
    auto* image = g->AddComponent<kb::Image>();
    auto* cycle = g->AddComponent<kb::Tramond::QRVAnimateColors>();
    cycle->colorList = {kb::Color{1, 0, 0, 1}, kb::Color{0, 0, 1, 1}};
    cycle->changeTime = 1;
    Frame();
    Run(0.5f);
    EXPECT_NEAR(image->color.r, 0.5f, 0.1f) << "half way from red to blue";
    EXPECT_NEAR(image->color.b, 0.5f, 0.1f);
    // About 1.5 s in, the blend is half way back from blue to red. A cycle that stopped at the end
    // of its list would show no red at all.
    Run(1.0f);
    EXPECT_GT(image->color.r, 0.3f) << "it loops back toward red";
}

}  // namespace
