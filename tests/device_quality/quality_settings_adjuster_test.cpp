// The frame-rate watcher: slow gameplay steps the render size down four times
// and then stops, a pause, a loading hitch or slow motion never steps it, the steps are stored
// and a later level starts at them, the menu goes back to the full size, and
// a desktop keeps its window mode.
#include <cmath>
#include <string>

#include "device/QualitySettingsAdjuster.h"
#include "device_fixture.h"

namespace kbtest {
namespace {

using Adjuster = kb::QualitySettingsAdjuster;

class WatcherTest : public DeviceCheckTest {
  protected:
    Adjuster* Make(Adjuster::SceneType type, float lowFor = 1.9f) {
        kb::GameObject* g = kb::GameObject::Create("Quality");
        g->SetActive(false);
        auto* a = g->AddComponent<Adjuster>();
        a->thisSceneType = type;
        a->timerForFPS_Low = lowFor;
        g->SetActive(true);
        return a;
    }
    // Frames at `fps` for `seconds` of real time.
    void Run(float fps, float seconds) {
        const int n = static_cast<int>(std::lround(seconds * fps));
        for (int i = 0; i < n; ++i) engine.Frame(1.f / fps);
    }
};

TEST_F(WatcherTest, SlowGameplayStepsDownFourTimesThenStops) {
    Adjuster* a = Make(Adjuster::SceneType::Gameplay);
    EXPECT_FLOAT_EQ(a->screenWidth, 1280);
    EXPECT_FLOAT_EQ(a->screenHeight, 720);
    struct Step {
        int w, h, storedCounter;
    };
    const Step steps[] = {{1152, 648, 1}, {1024, 576, 1}, {896, 504, 2}, {768, 432, 3}};
    // The first interval measures; from then on each 1.9 s below 20 fps is a
    // step, one in each 2 s run.
    Run(15, 1.0f);
    for (const Step& s : steps) {
        Run(15, 2.0f);
        EXPECT_EQ(kb::Screen::width(), s.w);
        EXPECT_EQ(kb::Screen::height(), s.h);
        EXPECT_EQ(kb::Settings::GetInt(Adjuster::ScreenResolutionWidth), s.w);
        EXPECT_EQ(kb::Settings::GetInt(Adjuster::ScreenResolutionHeight), s.h);
        EXPECT_EQ(kb::Settings::GetInt(Adjuster::ScreenResolutionCounter), s.storedCounter);
    }
    EXPECT_EQ(a->counter, 4);
    EXPECT_NEAR(a->currentFrameRate, 15, 0.01f);
    Run(15, 10.0f);  // no fifth step
    EXPECT_EQ(kb::Screen::width(), 768);
    EXPECT_EQ(kb::Screen::height(), 432);
    EXPECT_EQ(log.Count("Render size lowered"), 4);
}

TEST_F(WatcherTest, PausedHitchAndSlowMotionFramesNeverStep) {
    Adjuster* a = Make(Adjuster::SceneType::Gameplay);
    Run(60, 1.5f);
    EXPECT_NEAR(a->currentFrameRate, 60, 0.01f);
    // Paused: the scaled frame time is 0; nothing is measured, nothing moves.
    kb::Time::setTimeScale(0);
    Run(10, 30.0f);
    EXPECT_TRUE(std::isfinite(a->currentFrameRate));
    EXPECT_NEAR(a->currentFrameRate, 60, 0.01f);
    EXPECT_FLOAT_EQ(a->timer, 0);
    // Loading hitches in the background are not a frame rate either.
    kb::Time::setTimeScale(1);
    Run(2, 30.0f);
    EXPECT_NEAR(a->currentFrameRate, 60, 0.01f);
    EXPECT_FLOAT_EQ(a->timer, 0);
    // Slow motion behind the revive panel, on a fast device: still 60 real fps.
    kb::Time::setTimeScale(0.03f);
    Run(60, 30.0f);
    EXPECT_NEAR(a->currentFrameRate, 60, 0.01f);
    kb::Time::setTimeScale(1);
    EXPECT_EQ(kb::Screen::width(), 1280);
    EXPECT_EQ(a->counter, 0);
    EXPECT_FALSE(kb::Settings::HasKey(Adjuster::ScreenResolutionWidth));
}

TEST_F(WatcherTest, AMenuNeverStepsAndPutsTheFullSizeBack) {
    Adjuster* level = Make(Adjuster::SceneType::Gameplay);
    Run(15, 3.0f);
    ASSERT_EQ(kb::Screen::width(), 1152);
    kb::GameObject::Destroy(level->gameObject());
    engine.Frame(0.02f);
    Adjuster* menu = Make(Adjuster::SceneType::Mainmenu);
    EXPECT_EQ(kb::Screen::width(), 1280);
    EXPECT_EQ(kb::Screen::height(), 720);
    Run(10, 20.0f);
    EXPECT_EQ(kb::Screen::width(), 1280);
    EXPECT_EQ(menu->counter, 0);
}

TEST_F(WatcherTest, ALaterLevelStartsAtTheStoredStepAndContinuesFromIt) {
    Make(Adjuster::SceneType::Gameplay);
    Run(15, 5.0f);  // two steps: 0.9 then 0.8, stored counter 1
    ASSERT_EQ(kb::Screen::width(), 1024);
    engine.ResetActiveScene("Level");
    kb::Screen::Reset();
    Adjuster* next = Make(Adjuster::SceneType::Gameplay);
    EXPECT_EQ(kb::Screen::width(), 1024);
    EXPECT_EQ(kb::Screen::height(), 576);
    EXPECT_EQ(next->counter, 1);
}

TEST_F(WatcherTest, APhoneGoesFullScreenADesktopKeepsItsWindowMode) {
    Make(Adjuster::SceneType::Gameplay);
    EXPECT_TRUE(kb::Screen::fullScreen());
    Run(15, 3.0f);
    EXPECT_FALSE(kb::Screen::fullScreen());  // a step passes full screen off on a phone

    engine.ResetActiveScene("Level");
    kb::Screen::Reset();
    kb::Settings::DeleteAll();
    device.facts.deviceType = kb::DeviceType::Desktop;
    kb::Screen::SetWindowSize(1600, 900);
    kb::Screen::setFullScreen(true);
    Adjuster* a = Make(Adjuster::SceneType::Gameplay);
    EXPECT_FLOAT_EQ(a->screenWidth, 1600);
    Run(15, 3.0f);
    EXPECT_EQ(kb::Screen::width(), 1440);
    EXPECT_EQ(kb::Screen::height(), 810);
    EXPECT_TRUE(kb::Screen::fullScreen());
    kb::Screen::setFullScreen(false);
    Run(15, 2.0f);
    EXPECT_EQ(kb::Screen::width(), 1280);
    EXPECT_FALSE(kb::Screen::fullScreen());
}

}  // namespace
}  // namespace kbtest
