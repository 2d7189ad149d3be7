// The revive: the first failure of an attempt offers it (in slow motion) in
// place of the fail panel; running out or declining shows the fail panel at
// normal speed; a revive, once per attempt and charged only when it goes
// ahead, takes the whole failure back: the pending fail, the halt, slow
// motion, the offer's flag, an empty tank.
#include "outcome_fixture.h"

namespace {

// Takes a failed level to the revive offer and checks each way on from there: declining, running
// out of time, paying coins or watching a video. FailToOffer schedules a failure, runs past its
// delay and looks up the two components on the panel, so it has to come before any use of listener
// or controller. ExpectDriving is the shared check after a successful revive. The flag isRevived
// makes the offer a single one: once it is set, later failures end at the fail panel.
class ReviveTest : public kbtest::OutcomeTest {
  protected:
    void SetUp() override {
        Build();
        StartEngine();
        prefs().goldCoins = 500;
    }
    // Fails the level and runs until the revive panel is up.
    void FailToOffer(float delay = 3) {
        gc->LevelFail_Delay(delay);
        // A tenth of a second past the delay, so the failure has fallen due but the offer has
        // hardly started to run out.
        Run(delay + 0.1f);
        ASSERT_TRUE(Shown(hud->RevivePanel)) << LogText();
        listener = On<kb::ReviveListner>(hud->RevivePanel);
        controller = On<kb::ReviveController>(hud->RevivePanel);
        ASSERT_TRUE(listener && controller);
    }
    bool Revive(const std::string& button) { return Click(hud->RevivePanel, button); }
    std::string NoticeText() { return TextOf(Notice(hud->RevivePanel)); }
    // Everything a revive gives back.
    void ExpectDriving() {
        EXPECT_TRUE(gc->isRevived);
        EXPECT_FALSE(gc->levelFail);
        EXPECT_FALSE(gm->reviveplayer);
        EXPECT_EQ(kb::Time::timeScale(), 1);
        EXPECT_FALSE(Shown(hud->RevivePanel));
        EXPECT_FALSE(Shown(hud->FailPanel));
        EXPECT_TRUE(Shown(hud->playerControlsPanel));
        EXPECT_TRUE(Shown(hud->pauseBtn));
        // Failing holds the bus by its drag; the free value shows that the hold was released.
        EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, kb::VehicleHold::freeDrag);
        // Longer than the 2 or 3 s delays used in these tests, so a failure that was still
        // scheduled would fall due within this time.
        Run(6);
        EXPECT_FALSE(Shown(hud->FailPanel)) << "the pending failure is gone";
        EXPECT_FALSE(gc->levelFail);
    }
    kb::ReviveListner* listener = nullptr;
    kb::ReviveController* controller = nullptr;
};

TEST_F(ReviveTest, TheFirstFailureOffersTheReviveInSlowMotion) {
    FailToOffer();
    EXPECT_FALSE(Shown(hud->FailPanel));
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), kb::ReviveListner::kSlowMotion);
    EXPECT_TRUE(gm->reviveplayer);
    EXPECT_FALSE(Shown(hud->playerControlsPanel));
    EXPECT_EQ(LogCount("LevelFailHandling False True"), 1);
    // The price stands in the label that is the button's first child. It has to agree with the 200
    // coins taken in the coin cases.
    EXPECT_EQ(TextOf(FindBelow(hud->RevivePanel->transform(), "UseCoins")
                         ->transform()
                         ->children()[0]
                         ->gameObject()),
              "USE 200 COINS");
}

class DeclineTest : public ReviveTest, public testing::WithParamInterface<bool> {};

TEST_P(DeclineTest, DecliningOrRunningOutShowsTheFailPanelAtNormalSpeed) {
    const bool runOut = GetParam();
    FailToOffer();
    if (runOut) {
        float ring = listener->timeRing->fillAmount;
        // The ring needs about 8 s in all, so after 2 s it must have shrunk with the offer still
        // open.
        Run(2);
        EXPECT_LT(listener->timeRing->fillAmount, ring) << "the ring counts down";
        EXPECT_TRUE(Shown(hud->RevivePanel));
        // At 0.02 s a frame, 400 frames are 8 s; with the 2 s above, these 7 s go past the end.
        // The count goes by frames, so slow motion does not stretch it.
        Run(7);  // 100 at 0.25 a frame: 400 frames
    } else {
        ASSERT_TRUE(Revive("NoThanks"));
    }
    EXPECT_FALSE(Shown(hud->RevivePanel));
    EXPECT_TRUE(Shown(hud->FailPanel));
    EXPECT_EQ(kb::Time::timeScale(), 1);
    EXPECT_FALSE(gm->reviveplayer);
    EXPECT_EQ(prefs().goldCoins, 500);
    // Too late now: nothing is taken and nothing happens.
    controller->Revive_PlayerOnCoins();
    // Tries both entries, the purchase and the revive itself. Each has to notice that the offer is
    // over, and the purchase must do so before it takes any coins.
    gc->RevivePlayer();
    EXPECT_EQ(prefs().goldCoins, 500);
    EXPECT_FALSE(gc->isRevived);
    EXPECT_TRUE(Shown(hud->FailPanel));
}
INSTANTIATE_TEST_SUITE_P(RunsOut, DeclineTest, testing::Bool());

struct CoinCase {
    int coins;
    bool revived;
    int coinsAfter;
};

class CoinReviveTest : public ReviveTest, public testing::WithParamInterface<CoinCase> {};

TEST_P(CoinReviveTest, CostsTwoHundredOnlyWhenItGoesAhead) {
    const CoinCase& c = GetParam();
    FailToOffer();
    // Set once the offer is up, so the balance that counts is the one at the press.
    prefs().goldCoins = c.coins;
    ASSERT_TRUE(Revive("UseCoins"));
    EXPECT_EQ(prefs().goldCoins, c.coinsAfter);
    if (c.revived) {
        ExpectDriving();
        return;
    }
    EXPECT_TRUE(Shown(hud->RevivePanel)) << "the offer stays";
    EXPECT_NE(NoticeText().find("Not enough coins"), std::string::npos) << NoticeText();
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), kb::ReviveListner::kSlowMotion);
    EXPECT_FALSE(gc->isRevived);
    EXPECT_TRUE(gm->reviveplayer);
}
// 200 and 199 sit on either side of the price: exactly 200 is enough and leaves 0, one coin less
// is refused and nothing is taken.
INSTANTIATE_TEST_SUITE_P(Balances, CoinReviveTest,
                         testing::Values(CoinCase{500, true, 300}, CoinCase{200, true, 0},
                                         CoinCase{199, false, 199}, CoinCase{0, false, 0}));

TEST_F(ReviveTest, AnEmptyTankIsFilledSoTheLevelDoesNotFailAgainAtOnce) {
    bus->fuelTank = 0;
    Frame();
    Frame();
    ASSERT_TRUE(gc->levelFail) << "the empty tank failed the level";
    Run(3.1f);
    ASSERT_TRUE(Shown(hud->RevivePanel));
    ASSERT_TRUE(Revive("UseCoins"));
    // The revive must fill the tank as well as clear the failure, since an empty tank would fail
    // the level again a few frames later. The 6 s run in the next check would show that.
    EXPECT_FLOAT_EQ(bus->fuelTank, bus->fuelTankCapacity);
    ExpectDriving();
}

TEST_F(ReviveTest, ASecondFailureAfterARevivePassesStraightToTheFailPanel) {
    FailToOffer();
    ASSERT_TRUE(Revive("UseCoins"));
    ASSERT_TRUE(gc->isRevived);
    gc->LevelFail_Delay(2);
    ASSERT_TRUE(gc->levelFail);
    // The same wait that first led to the offer now leads straight to the fail panel, because
    // isRevived is set.
    Run(2.1f);
    EXPECT_FALSE(Shown(hud->RevivePanel));
    EXPECT_TRUE(Shown(hud->FailPanel));
    EXPECT_EQ(kb::Time::timeScale(), 1);
    // 500 less one price of 200: the second failure costs nothing.
    EXPECT_EQ(prefs().goldCoins, 300);
}

TEST_F(ReviveTest, AnOfferOpenedAfterAReviveGoesToTheFailPanelAtNormalSpeed) {
    FailToOffer();
    ASSERT_TRUE(Revive("UseCoins"));
    // Opens the offer directly, without the failure path that would have skipped it. The panel
    // itself must then pass on to the fail panel within a frame.
    gc->CR_Revive();  // a scene event offers again
    Frame();
    EXPECT_FALSE(Shown(hud->RevivePanel));
    EXPECT_TRUE(Shown(hud->FailPanel));
    EXPECT_EQ(kb::Time::timeScale(), 1) << "not left in slow motion";
}

TEST_F(ReviveTest, AnOfferMadeWhileFailingCancelsThePendingFailure) {
    gc->LevelFail_Delay(3);
    // Only 1 s into a delay of 3 s, so the failure is still pending when the offer opens.
    Run(1);
    gc->CR_Revive();
    ASSERT_TRUE(Shown(hud->RevivePanel));
    EXPECT_FALSE(Shown(hud->MissionFailtext));
    ASSERT_TRUE(Revive("UseCoins"));
    ExpectDriving();
    // Read after the 6 s run above, well past the moment the failure was due, so 0 means it was
    // cancelled and not just late.
    EXPECT_EQ(LogCount("LevelFailHandling"), 0);
}

class VideoReviveTest : public ReviveTest, public testing::WithParamInterface<int> {};

// 0: no ad service, 1: a service with no video ready.
TEST_P(VideoReviveTest, WithNoVideoSaysSoAndLeavesTheOfferAsItWas) {
    kbtest::ScriptedAds* ads = nullptr;
    if (GetParam() == 1) ads = kb::GameObject::Create("Ads")->AddComponent<kbtest::ScriptedAds>();
    FailToOffer();
    ASSERT_TRUE(Revive("Revive"));
    EXPECT_EQ(NoticeText(), "Rewarded Ad Not Avialbe");
    EXPECT_TRUE(Shown(hud->RevivePanel));
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), kb::ReviveListner::kSlowMotion);
    EXPECT_FALSE(gc->isRevived);
    EXPECT_TRUE(gm->reviveplayer);
    EXPECT_EQ(prefs().goldCoins, 500);
    if (ads) {
        // With a service present, the press asks it once to load a video but shows none.
        EXPECT_EQ(ads->rewardedLoads, 1);
        EXPECT_EQ(ads->rewardedShows, 0);
    }
    // The other ways still work.
    ASSERT_TRUE(Revive("UseCoins"));
    EXPECT_TRUE(gc->isRevived);
}
INSTANTIATE_TEST_SUITE_P(AdService, VideoReviveTest, testing::Values(0, 1));

TEST_F(ReviveTest, AWatchedVideoRevivesOnceForFree) {
    auto* ads = kb::GameObject::Create("Ads")->AddComponent<kbtest::ScriptedAds>();
    ads->rewardedReady = true;
    FailToOffer();
    ASSERT_TRUE(Revive("Revive"));
    ASSERT_EQ(ads->rewardedShows, 1);
    EXPECT_TRUE(Shown(hud->RevivePanel)) << "the offer stands until the reward comes";
    // Longer than the 8 s the ring takes, so the offer can only still be up if the countdown is
    // held during the video.
    Run(10);
    EXPECT_TRUE(Shown(hud->RevivePanel)) << "and does not run out under the video";
    ads->lastReward();
    EXPECT_EQ(prefs().goldCoins, 500);
    EXPECT_EQ(log.Count("Analytics: DESIGN__Revived"), 1);
    ads->lastReward();  // delivered twice
    // The second delivery must not revive again; the event logged with each revive makes a repeat
    // visible.
    EXPECT_EQ(log.Count("Analytics: DESIGN__Revived"), 1);
    ExpectDriving();
}

}  // namespace
