// The shine sweep: its band crosses the element, rests, and comes back; it runs
// while the game is paused and hides when switched off.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "tween_fixture.h"

namespace {

class ShineTest : public kbtest::TweenTest {};

TEST_F(ShineTest, SweepsRestsAndLoopsOnUnscaledTime) {
    auto* go = kb::GameObject::Create("ModeItem");
    auto* shine = go->AddComponent<kb::ShineEffect>();
    shine->duration = 0.5f;
    shine->interval = 0.3f;
    kb::Time::setTimeScale(0);  // the menu is behind a pause
    std::vector<float> seen;
    std::vector<bool> shown;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        seen.push_back(shine->location());
        shown.push_back(shine->visible());
    }
    kb::Time::setTimeScale(1);
    // Frame 1 runs Start only after OnEnable; the clock counts from its first Update.
    const std::vector<float> want = {0.2f, 0.4f, 0.6f, 0.8f, 1, 1, 1, 0.0f, 0.2f, 0.4f};
    const std::vector<bool> wantShown = {true,  true,  true, true, false,
                                         false, false, true, true, true};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(seen[i], want[i], 1e-4f) << i;
        EXPECT_EQ(shown[i], wantShown[i]) << i;
    }
}

TEST_F(ShineTest, SwitchingOffHidesTheBandAndOnStartsAFreshSweep) {
    auto* go = kb::GameObject::Create("LevelButton");
    auto* shine = go->AddComponent<kb::ShineEffect>();
    shine->duration = 1.f;
    shine->loop = false;
    Frames(3);
    EXPECT_TRUE(shine->visible());
    shine->setEnabled(false);
    EXPECT_FALSE(shine->visible());
    shine->setEnabled(true);
    Frames(1);
    EXPECT_NEAR(shine->location(), 0.1f, 1e-4f);
    Frames(10);
    EXPECT_FALSE(shine->visible());  // one sweep only
    Frames(20);
    EXPECT_FALSE(shine->visible());
}

}  // namespace
