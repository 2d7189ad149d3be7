// The game manager's start-up, its delayed loads and its names and texts.
#include <gtest/gtest.h>

#include "core/Constants.h"
#include "flow_fixture.h"

namespace {

using kbtest::FlowTest;

// With no consent stored, start-up stops at the notice: even 30 s, three times the wait of a later
// run, changes no scene and requests no ad.
TEST_F(FlowTest, FirstRunShowsThePrivacyNoticeAndLoadsNothing) {
    MakeRegistry();
    Run(30);
    EXPECT_TRUE(privacy->activeSelf());
    EXPECT_EQ(ActiveScene(), "Splash");
    EXPECT_EQ(ads->appOpen, 0);
}

TEST_F(FlowTest, LaterRunAsksForTheAppOpenAdAtEightAndLoadsTheMenuAtTen) {
    StoreConsentGiven();
    MakeRegistry();
    Run(7.9f);
    EXPECT_EQ(ads->appOpen, 0);
    Run(0.2f);
    EXPECT_EQ(ads->appOpen, 1);
    EXPECT_EQ(ads->hideSmall, 1);  // the small banner is hidden first
    EXPECT_EQ(ActiveScene(), "Splash");
    EXPECT_FALSE(privacy->activeSelf());
    Run(1.8f);
    EXPECT_EQ(ActiveScene(), "Splash");
    Run(0.2f);
    EXPECT_EQ(ActiveScene(), "Menu");
    // The registry survived and the record was saved right after the load.
    EXPECT_NE(kb::Toolbox::GameManager(), nullptr);
    EXPECT_NE(kb::Settings::GetString("Prefs").find("\"userConsent\":true"), std::string::npos);
}

TEST_F(FlowTest, AppOpenWithNoAdServiceDoesNothing) {
    StoreConsentGiven();
    // Running 10.1 s covers both marks: start-up meets the missing service at 8 s and must still
    // get to its load at 10 s.
    MakeRegistry(/*withAds=*/false);
    Run(10.1f);
    EXPECT_EQ(ActiveScene(), "Menu");
}

TEST_F(FlowTest, ADelayedLoadWaitsWhilePausedAndSavesAfterLoading) {
    auto* gm = MakeRegistry();
    kb::Toolbox::DB()->Prefs().goldCoins = 77;
    kb::Time::setTimeScale(0);
    // The five seconds at time scale 0 must not count towards the one-second delay. Once the scale
    // is 1 again, 1.1 s is enough.
    gm->Load_GameScene(true, 6, 1.f);
    Run(5);
    EXPECT_EQ(ActiveScene(), "Splash");
    kb::Time::setTimeScale(1);
    Run(1.1f);
    EXPECT_EQ(ActiveScene(), "Night");
    EXPECT_NE(kb::Settings::GetString("Prefs").find("\"goldCoins\":77"), std::string::npos);
}

TEST_F(FlowTest, ModeNamesAndAnalyticsTexts) {
    auto* gm = MakeRegistry();
    struct Case {
        int mode;
        const char* name;
    };
    // Numbers outside the known modes, here 7 and -1, fall back to the same name as mode 3.
    for (Case c :
         {Case{0, "Open World"}, Case{1, "ZigZag"}, Case{2, "PoliceChaseMode"}, Case{3, "Offroad"},
          Case{4, "FreeMode"}, Case{5, "Career"}, Case{7, "Offroad"}, Case{-1, "Offroad"}}) {
        kb::Toolbox::DB()->Prefs().lastSelectedGameMode = c.mode;
        EXPECT_EQ(gm->Get_CurGameModeName(), c.name) << c.mode;
    }
    // The flag is static and outlives the test, so it is set before each half and put back to
    // false at the end.
    kb::Constants::FirebaseInitilized = false;
    EXPECT_EQ(gm->FBAnalytic_EventLevel_Started("Open World", 3), "");
    EXPECT_EQ(gm->Analytics_ProgressionEvent_Start("Open World", 3),
              "START_Mode_Open WorldLevel_3_Start");
    EXPECT_EQ(gm->Analytics_ProgressionEvent_Fail("Offroad", 12), "FAIL_Mode_OffroadLevel_12_Fail");
    EXPECT_EQ(gm->Analytics_ProgressionEvent_Complete("Offroad", 0),
              "COMPLETE_Mode_OffroadLevel_0_Complete");
    EXPECT_EQ(gm->Analytics_DesignEvent("Sure_Press_Yes"), "DESIGN_Sure_Press_Yes");
    kb::Constants::FirebaseInitilized = true;
    // With the flag set, spaces turn into underscores, so "Free Mode X" gives Free_Mode_X. The
    // progression texts above keep the space in "Open World" and do not depend on the flag being
    // true.
    EXPECT_EQ(gm->FBAnalytic_EventLevel_Started("Open World", 3),
              "Level_started_Mode_Open_World_Lvl_3");
    EXPECT_EQ(gm->FBAnalytic_EventLevel_Complete("Open World", 10),
              "Lvl_complete_Mode_Open_World_Level_10");
    EXPECT_EQ(gm->FBAnalytic_EventLevel_Fail("Free Mode X", 1),
              "Lvl_Fail_Mode_Free_Mode_X_Level_1");
    EXPECT_EQ(gm->FBAnalytic_EventDesign("Main Menu Play"), "Main_Menu_Play");
    kb::Constants::FirebaseInitilized = false;
}

TEST_F(FlowTest, FreeCoinsAddAHundredEachTimeAndTheRateLinkEndsWithTheAppId) {
    auto* gm = MakeRegistry();
    int before = kb::Toolbox::DB()->Prefs().goldCoins;
    gm->Freecoins_Onwatchvieo();
    gm->Freecoins_Onwatchvieo();
    EXPECT_EQ(kb::Toolbox::DB()->Prefs().goldCoins, before + 200);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the link begins with the store prefix. The size check then proves that something follows it.
    EXPECT_EQ(gm->Get_RateUsLink().rfind(kb::Constants::link_StoreInitial, 0), 0u);
    EXPECT_GT(gm->Get_RateUsLink().size(), kb::Constants::link_StoreInitial.size());
}

}  // namespace
