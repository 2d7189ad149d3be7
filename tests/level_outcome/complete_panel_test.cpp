// The complete panel: a reward of two random bonuses paid once and counted up
// in steps of 20, the next level unlocked (the one after the level completed),
// the doubled reward for a video paying what it shows and only once, and no
// video leaving the offer as it was.
#include "outcome_fixture.h"

namespace {

// Drives the level-complete panel from its first frame to the end of the counting, and on to the
// doubled reward. The fixture starts each test with 1000 coins, ShowPanel activates the panel and
// runs one frame before it looks up the listener, and RunUntilCounted steps frames until the
// counter has finished. Whatever the panel reads when it first shows, such as the random seed, the
// ad service, the level played or the music, has to be set up before ShowPanel.
class CompleteTest : public kbtest::OutcomeTest {
  protected:
    void SetUp() override {
        Build();
        prefs().goldCoins = 1000;
    }
    void ShowPanel() {
        hud->CompletePanel->SetActive(true);
        Frame();
        listener = On<kb::LevelCompleteListner>(hud->CompletePanel);
        ASSERT_NE(listener, nullptr);
    }
    // Runs until the counting has shown the total (at most 10 s).
    void RunUntilCounted() {
        // At 0.02 s a frame, 500 frames make the 10 s. The bound keeps a counter that never
        // finishes from hanging the test; the assertion after the loop turns that case into a
        // failure.
        for (int i = 0; i < 500 && !listener->Counted(); ++i) Frame();
        ASSERT_TRUE(listener->Counted());
    }
    static std::string Txt(const kb::Ref<kb::Text>& t) { return t->text; }
    kb::LevelCompleteListner* listener = nullptr;
};

class RewardTest : public CompleteTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(RewardTest, TwoBonusesInTheirRangesArePaidAtOnceAndCountedDownToTwenties) {
    kb::Random::InitState(GetParam());
    ShowPanel();
    const int obj = listener->ObjectiveBonus, hs = listener->HeadshotBonus;
    // Both ranges leave out their upper end, so the objective bonus runs from 300 to 499 and the
    // headshot bonus from 100 to 299.
    EXPECT_GE(obj, 300);
    EXPECT_LT(obj, 500);
    EXPECT_GE(hs, 100);
    EXPECT_LT(hs, 300);
    EXPECT_EQ(prefs().goldCoins, 1000 + obj + hs) << "paid when the panel first shows";
    EXPECT_FALSE(listener->DoubleReward->interactable) << "nothing to double yet";
    RunUntilCounted();
    // Integer division drops the remainder: 319 / 20 * 20 is 300. The counter may therefore show
    // up to 19 less per bonus than was paid.
    EXPECT_EQ(listener->curObjBonus, obj / 20 * 20);
    EXPECT_EQ(listener->curHSBonus, hs / 20 * 20);
    EXPECT_EQ(Txt(listener->totalCoinsTxt), std::to_string(obj / 20 * 20 + hs / 20 * 20));
    EXPECT_TRUE(listener->DoubleReward->interactable);
    // Three more seconds after the counting give a late second payment the time to show up in the
    // balance.
    Run(3);
    EXPECT_EQ(prefs().goldCoins, 1000 + obj + hs) << "paid once";
}
INSTANTIATE_TEST_SUITE_P(Seeds, RewardTest, testing::Values(1u, 7u, 2024u, 99999u));

// A seed whose first two draws are the bonuses 319 and 100.
uint32_t SeedFor(int objective, int headshot) {
    // Tries seeds upwards from 1, which leaves 0 free to mean that none was found. The two ranges
    // have 200 values each, so a given pair turns up about once in 40,000 seeds and the limit is
    // ample.
    for (uint32_t s = 1; s < 20'000'000; ++s) {
        kb::Random::InitState(s);
        // The order of the draws matters: the objective bonus is drawn first, the headshot bonus
        // second, as the panel draws them.
        if (kb::Random::Range(300, 500) != objective) continue;
        if (kb::Random::Range(100, 300) == headshot) return s;
    }
    return 0;
}

TEST_F(CompleteTest, Bonuses319And100Pay419ShowFourHundredAndDoubleToWhatTheyShowOnce) {
    uint32_t seed = SeedFor(319, 100);
    ASSERT_NE(seed, 0u);
    auto* ads = kb::GameObject::Create("Ads")->AddComponent<kbtest::ScriptedAds>();
    ads->rewardedReady = true;
    // The search has already used up this seed's first two draws, so the generator is set back to
    // its start. No other draw may come between this line and the panel's.
    kb::Random::InitState(seed);
    ShowPanel();
    ASSERT_EQ(listener->ObjectiveBonus, 319) << "another draw came first";
    ASSERT_EQ(listener->HeadshotBonus, 100);
    // 1000 + 319 + 100: the exact bonuses are paid, while the labels checked below stop at 300 and
    // 100.
    EXPECT_EQ(prefs().goldCoins, 1419);
    RunUntilCounted();
    EXPECT_EQ(Txt(listener->ObjectiveBonusTxt), "300");
    EXPECT_EQ(Txt(listener->HeadshotBonusTxt), "100");
    EXPECT_EQ(Txt(listener->totalCoinsTxt), "400");
    EXPECT_EQ(Txt(listener->doubleRewardCoinsTxt), "400 X 2");

    ASSERT_TRUE(kb::UI::Click(listener->DoubleReward->gameObject()->path()));
    // Calls the handler directly, so the second press is stopped by the listener's own state and
    // not by the button. Only one show may come of the two presses.
    listener->OnPress_2xVideoReward();  // a second press while the first waits
    EXPECT_TRUE(Shown(hud->AdBreakCover));
    Run(8.1f);
    ASSERT_EQ(ads->rewardedShows, 1);
    // The test plays the ad service here: it fires the reward callback kept from the last show.
    // 1419 + 400 makes 1819, because the doubling pays the shown 400 and not the 419 paid before.
    ads->lastReward();
    EXPECT_EQ(prefs().goldCoins, 1819) << "the counter's 400 once more, paid at once";
    EXPECT_FALSE(listener->DoubleReward->interactable);
    ads->lastReward();  // a reward delivered twice
    // Asks for the doubling by its direct entry as well, which must also pay nothing once the
    // reward has been given.
    listener->Add_Double_Coins();
    EXPECT_EQ(prefs().goldCoins, 1819);
    // The balance was right at once, but the label still has to count from 400 up to 800.
    Run(2);
    EXPECT_EQ(Txt(listener->totalCoinsTxt), "800");
    EXPECT_FALSE(Shown(hud->AdBreakCover));
}

class DoubleNoVideoTest : public CompleteTest, public testing::WithParamInterface<bool> {};

TEST_P(DoubleNoVideoTest, SaysSoPaysNothingAndLeavesTheOfferOpen) {
    // False runs with no ad service at all, true with a service that has no rewarded video ready.
    // Both must end the same way.
    if (GetParam()) kb::GameObject::Create("Ads")->AddComponent<kbtest::ScriptedAds>();
    ShowPanel();
    RunUntilCounted();
    // Taken after the bonuses were paid, so only a doubling could still change it.
    const int coins = prefs().goldCoins;
    listener->OnPress_2xVideoReward();
    EXPECT_TRUE(Shown(hud->AdBreakCover));
    Run(8.1f);
    EXPECT_FALSE(Shown(hud->AdBreakCover));
    // A call still pending under this name could act after the player has been told there is no
    // video.
    EXPECT_FALSE(listener->IsInvoking("showvideo"));
    EXPECT_EQ(TextOf(Notice(hud->CompletePanel)), "Rewarded Ad Not Avialbe");
    EXPECT_TRUE(Notice(hud->CompletePanel)->activeSelf());
    EXPECT_EQ(prefs().goldCoins, coins);
    EXPECT_TRUE(listener->DoubleReward->interactable) << "the player may try again";
}
INSTANTIATE_TEST_SUITE_P(AdServicePresent, DoubleNoVideoTest, testing::Bool());

struct UnlockCase {
    const char* name;
    // Level numbers are indexes from 0, here and in the two lists.
    int completed;
    std::vector<int> unlockedBefore;
    std::vector<int> unlockedAfter;
    // True expects the button set that has Next; false expects the two-button set shown after the
    // last level.
    bool threeButtons;
};

class UnlockTest : public CompleteTest, public testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, TheLevelAfterTheOneCompletedIsUnlocked) {
    const UnlockCase& c = GetParam();
    std::vector<bool>& unlocked = prefs().gamedata[0].levelUnlocked;
    // Fifteen levels make 14 the last index, which the "last" cases rely on. The check also guards
    // the indexed writes below.
    ASSERT_EQ(unlocked.size(), 15u);
    std::fill(unlocked.begin(), unlocked.end(), false);
    for (int i : c.unlockedBefore) unlocked[static_cast<size_t>(i)] = true;
    Playing(0, c.completed);
    ShowPanel();
    std::vector<int> after;
    // Collects every open index, so a level opened by mistake fails the comparison just as a
    // missing one does. In "past_a_gap", completing 3 opens 4 and leaves 2 locked; the number of
    // open levels plays no part.
    for (size_t i = 0; i < unlocked.size(); ++i)
        if (unlocked[i]) after.push_back(static_cast<int>(i));
    EXPECT_EQ(after, c.unlockedAfter);
    EXPECT_EQ(listener->panel_3Buttons->activeSelf(), c.threeButtons);
    EXPECT_EQ(listener->panel_2Buttons->activeSelf(), !c.threeButtons);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnlockTest,
    testing::Values(UnlockCase{"first", 0, {0}, {0, 1}, true},
                    UnlockCase{"replayed", 1, {0, 1, 2, 3}, {0, 1, 2, 3}, true},
                    UnlockCase{"past_a_gap", 3, {0, 1, 3}, {0, 1, 3, 4}, true},
                    UnlockCase{"last", 14, {0, 14}, {0, 14}, false},
                    UnlockCase{"last_all_open",
                               14,
                               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                               false}),
    [](const testing::TestParamInfo<UnlockCase>& i) { return std::string(i.param.name); });

TEST_F(CompleteTest, ShowingStopsTheMusicAndLogsTheCompletionOnce) {
    sounds->PlayMusic_Menu();
    ShowPanel();
    EXPECT_FALSE(sounds->musicSource->isPlaying());
    EXPECT_EQ(log.Count("Analytics: Lvl_complete_Mode_Open_World_Level_0"), 1);
    EXPECT_EQ(log.Count("Analytics: COMPLETE_Mode_Open WorldLevel_0_Complete"), 1);
    hud->CompletePanel->SetActive(false);
    // A scale other than 1 gives the last check something to restore; otherwise the scale could
    // have been 1 all along.
    kb::Time::setTimeScale(0.5f);
    hud->CompletePanel->SetActive(true);
    Frame();
    // The panel has now been shown twice in the same attempt, yet the completion is still logged
    // once.
    EXPECT_EQ(log.Count("Analytics: Lvl_complete_Mode_Open_World_Level_0"), 1);
    hud->CompletePanel->SetActive(false);
    EXPECT_EQ(kb::Time::timeScale(), 1) << "hiding the panel gives normal time back";
}

}  // namespace
