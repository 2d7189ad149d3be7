// The HUD's video offer pop-up: slow motion from the HUD, a freeze 0.8 s of
// game time later, either button resuming and closing it; a closed pop-up's
// freeze never falls due, and with no video to show the pop-up says so and
// leaves the game as it was.
#include "outcome_fixture.h"

namespace {

class WatchVideoTest : public kbtest::OutcomeTest {
  protected:
    void SetUp() override {
        Build();
        hud->OnPress_Injection();
        popup = On<kb::WatchVideoListner>(hud->WatchVideoPanel);
        ASSERT_NE(popup, nullptr);
    }
    std::string Body() const { return popup->messageTxt->text; }
    kb::WatchVideoListner* popup = nullptr;
};

TEST_F(WatchVideoTest, OpensWithItsTextsInSlowMotionThenFreezesUntilAButton) {
    EXPECT_EQ(Body(), "To Get The Health on Watch Video");
    EXPECT_EQ(popup->HeaderTxt->text, "Watch Video");
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 0.03f);
    Run(26);  // 0.78 s of game time
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 0.03f);
    Run(1.5f);
    EXPECT_EQ(kb::Time::timeScale(), 0);
    Run(5);
    EXPECT_EQ(kb::Time::timeScale(), 0);
    ASSERT_TRUE(Click(hud->WatchVideoPanel, "Okay"));
    EXPECT_EQ(kb::Time::timeScale(), 1);
    EXPECT_FALSE(Shown(hud->WatchVideoPanel));
}

TEST_F(WatchVideoTest, AClosedPopUpNeverFreezesTheGameLater) {
    Run(1);
    ASSERT_TRUE(Click(hud->WatchVideoPanel, "Okay"));
    EXPECT_FALSE(popup->IsInvoking("PauseState"));
    Run(2);
    EXPECT_EQ(kb::Time::timeScale(), 1);
}

class PopUpNoVideoTest : public WatchVideoTest, public testing::WithParamInterface<bool> {};

TEST_P(PopUpNoVideoTest, WatchVideoSaysThereIsNoneAndLeavesTheGameAsItWas) {
    if (GetParam()) kb::GameObject::Create("Ads")->AddComponent<kbtest::ScriptedAds>();
    ASSERT_TRUE(Click(hud->WatchVideoPanel, "WatchVideo"));
    EXPECT_EQ(Body(), "Rewarded Ad Not Avialbe");
    EXPECT_TRUE(Shown(hud->WatchVideoPanel));
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 0.03f);
    EXPECT_EQ(log.Count("Analytics: DESIGN_OnPress_WatchVideo_Press_Store"), 1);
    ASSERT_TRUE(Click(hud->WatchVideoPanel, "Okay"));
    EXPECT_EQ(kb::Time::timeScale(), 1);
    EXPECT_FALSE(Shown(hud->WatchVideoPanel));
}
INSTANTIATE_TEST_SUITE_P(AdServicePresent, PopUpNoVideoTest, testing::Bool());

TEST_F(WatchVideoTest, UpdateTxtFillsBothLabels) {
    popup->UpdateTxt("body", "title");
    EXPECT_EQ(Body(), "body");
    EXPECT_EQ(popup->HeaderTxt->text, "title");
}

}  // namespace
