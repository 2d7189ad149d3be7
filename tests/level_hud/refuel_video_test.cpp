// Fuel for a rewarded video from the low-fuel warning: with no ad service or no
// video ready the player is told so and every cover goes again; with a video
// the reward fills the tank; a HUD that goes mid-wait leaves nothing behind.
#include <gtest/gtest.h>

#include "hud_fixture.h"

namespace {

class RefuelVideoTest : public kbtest::HudTest {
  protected:
    // The level's tank, a warning raised at 20 %, the video button pressed.
    enum class Ads { None, NotReady, Ready };
    void WarnAndPress(Ads service) {
        if (service != Ads::None) {
            ads = kb::GameObject::Create("Ads")->AddComponent<kbtest::ScriptedAds>();
            ads->rewardedReady = service == Ads::Ready;
        }
        level->fuelTankCapacity = 600;
        Build();
        bus->fuelTank = 0.2f * bus->fuelTankCapacity;
        Frame();
        ASSERT_TRUE(Shown(hud->watchvideorefuel));
        ASSERT_TRUE(kb::UI::Click(hud->watchvideorefuel->path()));
    }
    std::string WarningText() const {
        return hud->Fuelwarning->GetComponentInChildren<kb::Text>(true)->text;
    }
    kbtest::ScriptedAds* ads = nullptr;
};

class NoVideoTest : public RefuelVideoTest, public testing::WithParamInterface<bool> {};

TEST_P(NoVideoTest, SaysSoHidesTheButtonAndTheCoverAndClosesTheWarning) {
    WarnAndPress(GetParam() ? Ads::NotReady : Ads::None);
    EXPECT_TRUE(Shown(hud->AdBreakCover));  // something is coming
    if (ads) {
        EXPECT_EQ(ads->rewardedLoads, 1);
    }
    Run(7.9f);
    EXPECT_TRUE(Shown(hud->AdBreakCover));
    Run(0.2f);
    EXPECT_FALSE(Shown(hud->AdBreakCover));
    EXPECT_EQ(WarningText(), "Rewarded Ad Not Avialbe");
    EXPECT_FALSE(Shown(hud->watchvideorefuel));
    EXPECT_TRUE(Shown(hud->Fuelwarning));
    EXPECT_FALSE(hud->IsInvoking("showvideo"));
    Run(3.1f);
    EXPECT_FALSE(Shown(hud->Fuelwarning));
    if (ads) {
        EXPECT_EQ(ads->rewardedShows, 0);
    }
    EXPECT_NEAR(bus->fuelTank, 120, 1);  // nothing was paid
}
INSTANTIATE_TEST_SUITE_P(AdService, NoVideoTest, testing::Bool());

TEST_F(RefuelVideoTest, AWatchedVideoFillsTheTankToTheLevelsCapacity) {
    WarnAndPress(Ads::Ready);
    Run(8.1f);
    ASSERT_EQ(ads->rewardedShows, 1);
    EXPECT_FALSE(Shown(hud->AdBreakCover));  // the video took over from the cover
    bus->fuelTankCapacity = 100;             // whatever the tank was meanwhile
    ads->lastReward();
    EXPECT_EQ(bus->fuelTankCapacity, 600);
    EXPECT_EQ(bus->fuelTank, 600);
    EXPECT_FALSE(Shown(hud->Fuelwarning));
    EXPECT_FALSE(Shown(hud->watchvideorefuel));
    EXPECT_FALSE(hud->IsInvoking("showvideo"));
}

TEST_F(RefuelVideoTest, AHudHiddenWhileWaitingTakesItsCoverAndSchedulesWithIt) {
    WarnAndPress(Ads::None);
    Run(2);
    hudObject->SetActive(false);
    EXPECT_FALSE(hud->IsInvoking());
    EXPECT_FALSE(hud->AdBreakCover->activeSelf());
    hudObject->SetActive(true);
    Run(10);
    EXPECT_FALSE(hud->AdBreakCover->activeSelf());
    EXPECT_NE(WarningText(), "Rewarded Ad Not Avialbe");
}

}  // namespace
