// Every format's waterfall on the simulated network: which tiers are asked,
// where the tier flags end, and what a second request does.
#include <functional>

#include "tests/ads/ad_service_fixture.h"

namespace {

using adstest::AdServiceTest;
using adstest::Fill;
using kb::AdLoadingStatus;
using kb::AdmobAdsManager;
using M = kb::AdmobAdsManager;

// What the shared test body needs to drive one format. The flags and status point at static
// members of the manager, so they outlive any one manager object.
struct FormatInfo {
    const char* format;  // the unit's middle part and the network's rule key
    std::function<void(M&)> load;
    bool* flags[3];
    AdLoadingStatus* status;
    bool backToHighAfterLowFails;  // else the flags stay low
    bool loadedAtReady;            // the service asks for it as soon as it is ready
};

// The position in this list is the test parameter: a format added here also needs the Range(0, 6)
// below raised, or it never runs. The flags go high, medium, low, matching the tier indexes used
// in Case.
std::vector<FormatInfo> Formats() {
    return {
        {"interstitial",
         [](M& m) { m.LoadInterstitial(); },
         {&M::Interstitial_High, &M::Interstitial_Medium, &M::Interstitial_Low},
         &M::iAdStatus,
         true,
         false},
        {"video",
         [](M& m) { m.LoadVideo(); },
         {&M::Video_High_Ecpm, &M::Video_Medium_Ecpm, &M::Video_Low_Ecpm},
         &M::vAdStatus,
         false,
         false},
        {"rewarded",
         [](M& m) { m.LoadRewardedVideo(); },
         {&M::RewardVideo_High_ECPM, &M::RewardVideo_Medium_Ecpm, &M::RewardVideo_Low_Ecpm},
         &M::rAdStatus,
         true,
         false},
        {"rewarded_interstitial",
         [](M& m) { m.LoadRewardedInterstitial(); },
         {&M::RewardInterstitial_High_ECPM, &M::RewardInterstitial_Medium_Ecpm,
          &M::RewardInterstitial_Low_Ecpm},
         &M::riAdStatus,
         true,
         false},
        {"banner",
         [](M& m) { m.LoadSmallBanner(); },
         {&M::SmallBanner_High_Ecpm, &M::SmallBanner_Medium_Ecpm, &M::SmallBanner_LowEcpm},
         &M::smallBannerStatus,
         false,
         true},
        {"medium_banner",
         [](M& m) { m.LoadMediumBanner(); },
         {&M::MediumBanner_High_Ecpm, &M::MediumBanner_Medium_Ecpm, &M::MediumBanner_Low_Ecpm},
         &M::mediumBannerStatus,
         false,
         true},
    };
}

// One fill pattern and its expected outcome. The three strings are passed to Fill for the tiers of
// the format under test.
struct Case {
    const char* name;
    const char* high;
    const char* medium;
    const char* low;
    int requests[3];  // per tier, after one game request
    int servedBy;     // tier whose ad is ready, -1 none
};

// A tier is asked when all those above it failed. In HighFailsMediumFills the high request fails
// and the medium one fills, so the counts are 1, 1, 0 and tier 1 serves.
const Case kCases[] = {
    {"HighFills", "always", "always", "always", {1, 0, 0}, 0},
    {"HighFailsMediumFills", "never", "always", "always", {1, 1, 0}, 1},
    {"OnlyLowFills", "never", "never", "always", {1, 1, 1}, 2},
    {"NothingFills", "never", "never", "never", {1, 1, 1}, -1},
};

// Each of the six formats meets each of the four cases, 24 tests in all.
class Waterfall : public AdServiceTest,
                  public ::testing::WithParamInterface<std::tuple<int, Case>> {};

// Sets one rule per tier, makes one request, and checks the request counts first and then where
// the flags and status ended. When nothing filled, it asks once more to see at which tier the
// format resumes.
TEST_P(Waterfall, AsksTheTiersInOrderAndStopsAtTheFirstFill) {
    auto [index, c] = GetParam();
    FormatInfo f = Formats()[static_cast<size_t>(index)];
    kb::AdNetworkConfig cfg;
    std::string key = f.format;
    cfg.rules[key + "/high"] = Fill(c.high);
    cfg.rules[key + "/medium"] = Fill(c.medium);
    cfg.rules[key + "/low"] = Fill(c.low);
    M* m = Launch(cfg);
    ASSERT_TRUE(m->isAdmobInitialized);
    // Banners were already requested during start-up. Calling load for them would be a second
    // request, while the table counts one.
    if (!f.loadedAtReady) f.load(*m);
    Run(2);
    const char* tiers[] = {"high", "medium", "low"};
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(Requests("t/" + key + "/" + tiers[t]), c.requests[t]) << tiers[t];
    // Falls through to 2 even when no flag is set, so the sum on the next line is what catches
    // zero or several flags.
    int flagged = *f.flags[0] ? 0 : *f.flags[1] ? 1 : 2;
    EXPECT_EQ(*f.flags[0] + *f.flags[1] + *f.flags[2], 1) << "exactly one tier flag";
    if (c.servedBy >= 0) {
        EXPECT_EQ(flagged, c.servedBy);
        // A loaded rewarded interstitial leaves its status at Loading.
        if (std::string(f.format) == "rewarded_interstitial")
            EXPECT_TRUE(m->IsRewardedInterstitialAdReady());
        else
            EXPECT_EQ(*f.status, AdLoadingStatus::Loaded);
    } else {
        EXPECT_EQ(flagged, f.backToHighAfterLowFails ? 0 : 2);
        EXPECT_NE(*f.status, AdLoadingStatus::Loading);
        // The game's next request starts again at the top, or stays low.
        f.load(*m);
        Run(2);
        int again = f.backToHighAfterLowFails ? 0 : 2;
        // The first walk asked each tier once, so the tier where the format resumes now stands at
        // 2: high for an interstitial, low for a banner.
        EXPECT_EQ(Requests("t/" + key + "/" + tiers[again]), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Waterfall, ::testing::Combine(::testing::Range(0, 6), ::testing::ValuesIn(kCases)),
    [](const auto& info) {
        // Gives names such as interstitial_HighFills. They must be unique and use just letters,
        // digits and underscores, which GoogleTest requires.
        return std::string(Formats()[static_cast<size_t>(std::get<0>(info.param))].format) + "_" +
               std::get<1>(info.param).name;
    });

TEST_F(AdServiceTest, LoadGateRefusesASecondRequestWhileTheFirstIsOut) {
    kb::AdNetworkConfig cfg;
    // The delay of 3 keeps both first requests unanswered during the repeated calls; Run(4) then
    // outlasts it.
    cfg.rules["*"] = Fill("always", 3);
    M* m = Launch(cfg);
    m->LoadInterstitial();
    m->LoadInterstitial();
    m->LoadRewardedVideo();
    m->LoadRewardedVideo();
    EXPECT_EQ(Requests("t/interstitial/high"), 1);
    EXPECT_EQ(Requests("t/rewarded/high"), 1);
    Run(4);
    m->LoadInterstitial();  // already ready: nothing asked
    EXPECT_EQ(Requests("t/interstitial/high"), 1);
    EXPECT_TRUE(m->IsInterstitialAdReady());
}

// When the high tier fails, the event calls LoadInterstitial three times. The first call sends the
// medium request and the load gate must refuse the other two.
TEST_F(AdServiceTest, AFallbackEventHoldingThreeEntriesIssuesOneRequest) {
    kb::AdNetworkConfig cfg;
    cfg.rules["interstitial/high"] = Fill("never");
    // The delay of 5 outlasts Run(1), so the medium request is still out when the count is read. A
    // quick failure would move the walk on to the low tier.
    cfg.rules["interstitial/medium"] = Fill("never", 5);
    M* m = Launch(cfg);
    M::mediumECPM.Add("LoadInterstitial", [m] { m->LoadInterstitial(); });
    M::mediumECPM.Add("LoadInterstitial", [m] { m->LoadInterstitial(); });
    m->LoadInterstitial();  // the third entry
    // Three entries show that the load adds its own even though the same name is already there
    // twice.
    EXPECT_EQ(M::mediumECPM.size(), 3);
    Run(1);
    EXPECT_EQ(Requests("t/interstitial/medium"), 1);
}

TEST_F(AdServiceTest, BannersAreAskedForAtReadyAndStayLowAfterTheLowTierFails) {
    kb::AdNetworkConfig cfg;
    // A key without a tier covers all three tiers of the format. The small banner has no rule here
    // and still fills.
    cfg.rules["medium_banner"] = Fill("never");
    M* m = Launch(cfg);
    Run(1);
    EXPECT_TRUE(M::isSmallBannerLoaded);
    EXPECT_TRUE(M::MediumBanner_Low_Ecpm);
    EXPECT_FALSE(M::isMediumBannerLoaded);
    // The small banner shows at the top before anything asks; the medium one
    // is hidden until shown.
    auto s = net->State();
    // This snapshot was taken before the medium banner is shown, so the small one must be its sole
    // entry.
    ASSERT_EQ(s.banners.size(), 1u);
    EXPECT_EQ(s.banners[0].format, kb::AdFormat::Banner);
    m->ShowMediumBanner(kb::BannerPosition::BottomLeft);
    EXPECT_TRUE(m->IsMediumBannerBeingDisplayed());
    EXPECT_EQ(Requests("t/medium_banner/low"), 1) << "the existing empty low banner is shown";
    m->HideMediumBannerEvent();
    EXPECT_FALSE(m->IsMediumBannerBeingDisplayed());
}

TEST_F(AdServiceTest, AShownInterstitialIsReplacedEvenWhenTheFlagsMovedWhileItWasUp) {
    M* m = Launch();
    m->LoadInterstitial();
    Run(1);
    ASSERT_TRUE(m->IsInterstitialAdReady());
    // Kept for comparison: after the close the manager must hold a different object, not this one.
    auto shown = m->interstitial;
    m->ShowInterstitial();
    Run(0.5f);
    // Changed while the ad is up, so replacing it cannot depend on the flag of the tier that
    // served it.
    M::Interstitial_High = false;  // something moved the flags while it was up
    M::Interstitial_Medium = true;
    Run(6);
    EXPECT_NE(m->interstitial, shown);
    ASSERT_TRUE(m->interstitial);
    // The replacement exists but holds no ad yet; closing the old one does not load the next.
    EXPECT_FALSE(m->interstitial->IsLoaded());
}

// Here the service reports itself initialized but has no ad objects, so loads and shows must
// return without reaching the network.
TEST_F(AdServiceTest, LoadsWithoutAdObjectsAreRefused) {
    kb::AdNetworkConfig cfg;
    cfg.adapters = {{"kerbside.ExampleClass", {true, "Ready"}}};
    M* m = Launch(cfg);
    ASSERT_TRUE(m->isAdmobInitialized);
    m->LoadInterstitial();
    m->LoadVideo();
    m->LoadRewardedVideo();
    m->ShowInterstitial();
    m->ShowRewardedVideo([] { ADD_FAILURE() << "nothing was shown"; });
    Run(1);
    // Empty also covers the banners, which the service otherwise requests by itself at ready.
    EXPECT_TRUE(net->State().requests.empty());
    EXPECT_TRUE(log.Contains("QX >> Admob:iad:NoAdObject"));
}

// One adapter that is not ready is enough to keep the service uninitialized, although the other
// one reports ready.
TEST_F(AdServiceTest, AnAdapterNotReadyStopsTheWalk) {
    kb::AdNetworkConfig cfg;
    cfg.adapters = {{"kerbside.Other", {false, "Timeout"}},
                    {"kerbside.MobileAds", {true, "Ready"}}};
    M* m = Launch(cfg);
    EXPECT_FALSE(m->isAdmobInitialized);
    EXPECT_TRUE(log.Contains("QX >> Adapter: Timeout not ready.Name=kerbside.Other"));
    EXPECT_TRUE(log.Contains("Admob_Adapters_NotInitialized"));
}

}  // namespace
