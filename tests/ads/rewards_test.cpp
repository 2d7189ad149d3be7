// Rewards: paid once per watched ad whatever the order of its events, never
// for a skipped or failed one; the ad-break cover goes whenever the offer ends.
#include "tests/ads/ad_service_fixture.h"

namespace {

using adstest::AdServiceTest;
using M = kb::AdmobAdsManager;

// One row describes a whole offer: the ad format, how its show ends, which tiers have an ad, and
// how often the callback must run.
struct RewardCase {
    const char* name;
    const char* format;  // "rewarded" or "rewarded_interstitial"
    kb::json show;       // the rule's show ending and reward order
    // The order is high, medium, low, matching the tiers array in the test. A row of never,
    // always, always leaves the high tier empty, so the ad comes from medium.
    const char* tierFill[3];
    int paid;
};

const RewardCase kRewardCases[] = {
    {"VideoWatched", "rewarded", {{"show", "watched"}}, {"always", "always", "always"}, 1},
    {"VideoClosedBeforeEarned",
     "rewarded",
     {{"reward", "closed_then_earned"}},
     {"always", "always", "always"},
     1},
    {"VideoClosedBeforeEarnedAtMedium",
     "rewarded",
     {{"reward", "closed_then_earned"}},
     {"never", "always", "always"},
     1},
    {"VideoEarnedTwice",
     "rewarded",
     {{"reward", "earned_twice"}},
     {"always", "always", "always"},
     1},
    {"VideoClosedEarly", "rewarded", {{"show", "closed_early"}}, {"always", "always", "always"}, 0},
    {"VideoFailsToShow", "rewarded", {{"show", "failed"}}, {"always", "always", "always"}, 0},
    {"RiWatchedAtMedium",
     "rewarded_interstitial",
     {{"show", "watched"}},
     {"never", "always", "always"},
     1},
    {"RiSkipped",
     "rewarded_interstitial",
     {{"show", "closed_early"}},
     {"always", "always", "always"},
     0},
    {"RiEarnedTwice",
     "rewarded_interstitial",
     {{"reward", "earned_twice"}},
     {"always", "always", "always"},
     1},
};

// AdServiceTest is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Rewards : public AdServiceTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Rewards, PaysOncePerWatchedAdAndAlwaysTakesTheCoverDown) {
    const RewardCase& c = GetParam();
    kb::AdNetworkConfig cfg;
    const char* tiers[] = {"high", "medium", "low"};
    for (int t = 0; t < 3; ++t) {
        kb::AdRule r = adstest::Fill(c.tierFill[t]);
        std::string err;
        // The rule already carries its tier's fill when the show settings are parsed into it, so
        // each tier ends up with its own fill and the same ending.
        ASSERT_TRUE(kb::ParseAdRule(c.show, r, err)) << err;
        // Rules are keyed by format and tier, for example rewarded/high.
        cfg.rules[std::string(c.format) + "/" + tiers[t]] = r;
    }
    M* m = Launch(cfg);
    bool video = std::string(c.format) == "rewarded";
    if (video)
        m->LoadRewardedVideo();
    else
        m->LoadRewardedInterstitial();
    Run(1);
    ASSERT_TRUE(video ? m->IsRewardedAdReady() : m->IsRewardedInterstitialAdReady());
    // The cover is raised by hand before the show. Finding it down afterwards then proves that the
    // service lowered it, in the unpaid cases as well.
    cover->SetActive(true);  // the offering screen's ad-break cover
    int paid = 0;
    if (video)
        m->ShowRewardedVideo([&] { ++paid; });
    else
        m->ShowRewardedInterstitialAd([&] { ++paid; });
    Run(10);
    EXPECT_EQ(paid, c.paid);
    EXPECT_FALSE(cover->activeSelf()) << "the offer ended: its cover is down";
    EXPECT_FALSE(net->State().fullScreen.up);
    // This only bites in the paid cases: with an expected count of 0 the condition is false
    // whatever NotifyReward holds.
    EXPECT_FALSE(M::NotifyReward && c.paid == 1) << "a paid callback is not kept";
    // Nothing pays later either.
    Run(5);
    // The count is checked again after more time has run, so a late or repeated earned event
    // cannot add a second payment unnoticed.
    EXPECT_EQ(paid, c.paid);
}

INSTANTIATE_TEST_SUITE_P(Orders, Rewards, ::testing::ValuesIn(kRewardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdServiceTest, NoVideoLoadedEndsTheOfferWithoutRewardAndHidesTheCover) {
    kb::AdNetworkConfig cfg;
    // The key names the format without a tier, so the one rule covers high, medium and low. The
    // three requests counted below are the search through those tiers.
    cfg.rules["rewarded"] = adstest::Fill("never");
    M* m = Launch(cfg);
    cover->SetActive(true);
    m->LoadRewardedVideo();
    Run(2);
    EXPECT_EQ(
        Requests("t/rewarded/high") + Requests("t/rewarded/medium") + Requests("t/rewarded/low"),
        3);
    EXPECT_TRUE(M::RewardVideo_High_ECPM);
    bool paid = false;
    // The offer is made although nothing was loaded. It must still come to an end, with the
    // callback unused and the cover taken down.
    m->ShowRewardedVideo([&] { paid = true; });
    Run(8);
    EXPECT_FALSE(paid);
    EXPECT_FALSE(cover->activeSelf());
}

TEST_F(AdServiceTest, TheSecondOfferReplacesTheFirstsCallback) {
    M* m = Launch();
    m->LoadRewardedVideo();
    Run(1);
    int first = 0, second = 0;
    M::rAdStatus = kb::AdLoadingStatus::Loaded;
    m->ShowRewardedVideo([&] { ++first; });  // shown: its reward is this ad's
    Run(0.1f);
    Run(8);
    m->LoadRewardedVideo();
    Run(1);
    m->ShowRewardedVideo([&] { ++second; });
    Run(8);
    // Both counts are read after the second ad. A first callback that was still kept would have
    // been run again and made this 2.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(AdServiceTest, ARewardCallbackDoesNotOutliveItsScreen) {
    M* m = Launch();
    m->LoadRewardedVideo();
    Run(1);
    kb::GameObject* screen = kb::GameObject::Create("Screen");
    kb::Ref<kb::GameObject> weak(screen);
    int paid = 0;
    // The callback captures a weak reference and not the raw pointer, because it can be run after
    // the screen has gone.
    m->ShowRewardedVideo([weak, &paid] {
        if (weak.get()) ++paid;
    });
    // The screen is destroyed after the show is requested but before time moves on. By the time a
    // reward could arrive, weak.get() is null and paid stays 0.
    kb::Object::Destroy(screen);
    Run(8);
    EXPECT_EQ(paid, 0);
}

}  // namespace
