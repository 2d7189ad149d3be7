// The pause panel stops game time and silences all sound while it shows;
// every way out gives both back. The restart button gives the sound back
// itself, so the panel's hiding step leaves the volume alone after it.
#include "outcome_fixture.h"

namespace {

// Opens the pause panel with the HUD's own button and checks what it takes away and what each way
// out gives back. SetUp leaves every test already paused, with time scale and volume at 0. The
// flag restartPressed links the Restart button to the hiding step: when it is set, hiding restores
// time but leaves the volume alone, and showing the panel clears it again.
class PauseTest : public kbtest::OutcomeTest {
  protected:
    void SetUp() override {
        Build();
        StartEngine();
        ASSERT_TRUE(kb::UI::Click(hud->pauseBtn->path()));
        pause = On<kb::PauseListner>(hud->PausePanel);
        ASSERT_NE(pause, nullptr);
    }
    kb::PauseListner* pause = nullptr;
};

TEST_F(PauseTest, ShowingStopsTimeSilencesSoundAndPutsTheControlsAway) {
    EXPECT_TRUE(Shown(hud->PausePanel));
    EXPECT_EQ(kb::Time::timeScale(), 0);
    EXPECT_EQ(kb::AudioListener::volume, 0);
    EXPECT_TRUE(gc->levelpaused);
    EXPECT_FALSE(Shown(hud->playerControlsPanel));
    EXPECT_FALSE(Shown(hud->pauseBtn));
    const float t = kb::Time::time();
    // Run goes on stepping frames at a time scale of 0, so an unchanged clock shows that game time
    // itself stands still.
    Run(1);
    EXPECT_EQ(kb::Time::time(), t) << "game time stands";
}

class WayOutTest : public PauseTest, public testing::WithParamInterface<const char*> {};

TEST_P(WayOutTest, GivesTimeAndSoundBack) {
    const std::string way = GetParam();
    if (way == "hidden")
        hud->PausePanel->SetActive(false);  // taken away by anything else
    else
        ASSERT_TRUE(Click(hud->PausePanel, way));
    EXPECT_FALSE(Shown(hud->PausePanel));
    EXPECT_EQ(kb::Time::timeScale(), 1);
    EXPECT_EQ(kb::AudioListener::volume, 1);
    EXPECT_FALSE(gc->levelpaused);
    // Only Resume goes back to driving, so only it brings the controls back.
    EXPECT_EQ(Shown(hud->playerControlsPanel), way == "Resume");
}
INSTANTIATE_TEST_SUITE_P(Ways, WayOutTest, testing::Values("Resume", "Restart", "Home", "hidden"));

TEST_F(PauseTest, ResumeRaisesItsEventAndLetsTheGameRunOn) {
    const float t = kb::Time::time();
    ASSERT_TRUE(Click(hud->PausePanel, "Resume"));
    EXPECT_EQ(log.Count("Analytics: Open_World_0_Pause_resume"), 1);
    Run(1);
    EXPECT_GT(kb::Time::time(), t);
}

struct HideCase {
    bool restartPressed;
    float volume;
};

class HideStepTest : public PauseTest, public testing::WithParamInterface<HideCase> {};

TEST_P(HideStepTest, TheHidingStepGivesTheSoundBackUnlessRestartWasPressed) {
    // Set by hand, so no button code runs and the result is the hiding step's alone. With the flag
    // set, the 0 from pausing remains.
    pause->restartPressed = GetParam().restartPressed;
    hud->PausePanel->SetActive(false);
    EXPECT_EQ(kb::AudioListener::volume, GetParam().volume);
    EXPECT_EQ(kb::Time::timeScale(), 1);
}
INSTANTIATE_TEST_SUITE_P(Restart, HideStepTest,
                         testing::Values(HideCase{true, 0}, HideCase{false, 1}));

TEST_F(PauseTest, PausingAgainStartsWithRestartNotPressed) {
    pause->restartPressed = true;
    hud->PausePanel->SetActive(false);
    // With the flag set, hiding left the volume at 0, so the test restores it as the Restart
    // button would have done.
    kb::AudioListener::volume = 1;
    hud->PausePanel->SetActive(true);
    EXPECT_FALSE(pause->restartPressed);
    hud->PausePanel->SetActive(false);
    // Had the flag survived the second showing, this hide would have left the game silent.
    EXPECT_EQ(kb::AudioListener::volume, 1);
}

}  // namespace
