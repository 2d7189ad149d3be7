// 100,000 network events over every format, raised by four network threads
// while the game thread asks, shows and hides at random: run under the
// thread sanitizer (the tsan preset) it must be clean, and every watched
// rewarded ad pays exactly once while skipped ones pay nothing.
#include <random>

#include "tests/ads/ad_service_fixture.h"

namespace {

using adstest::AdServiceTest;
using M = kb::AdmobAdsManager;

// The test runs in four steps: draw a fill rule for each format and tier, fire random calls until
// the network has raised enough events, drain what is left, then compare the rewards paid with the
// rewarded shows the network counted. The generator has a fixed seed, so the rules are the same in
// each run; the thread timing is not.
TEST_F(AdServiceTest, HundredThousandRandomEventsPayEveryWatchedAdOnce) {
    kb::AdNetworkConfig cfg;
    cfg.threads = 4;
    cfg.synchronous = false;  // the threads race the game thread for real
    cfg.initLatency = 0;
    const char* formats[] = {"interstitial",          "video",        "rewarded",
                             "rewarded_interstitial", "banner",       "medium_banner",
                             "adaptive_banner",       "smart_banner", "app_open"};
    const char* tiers[] = {"high", "medium", "low"};
    const char* orders[] = {"earned_then_closed", "closed_then_earned", "earned_twice"};
    const char* endings[] = {"watched", "watched", "closed_early", "failed"};
    std::mt19937 pick(20261225);
    for (const char* f : formats)
        for (int t = 0; t < 3; ++t) {
            kb::AdRule r;
            std::string err;
            // Fill rises down the waterfall: 0.3 for high, 0.5 for medium, 0.7 for low, so lower
            // tiers get asked too. The braces evaluate left to right, so reordering the keys that
            // call pick() changes the rules the seed gives.
            kb::json j = {{"fill", 0.3 + 0.2 * t},
                          {"seed", static_cast<unsigned>(pick() % 1000)},
                          {"latency", 0.01 * static_cast<double>(pick() % 6)},
                          {"duration", 0.05},
                          {"show", endings[pick() % 4]},
                          {"reward", orders[pick() % 3]}};
            ASSERT_TRUE(kb::ParseAdRule(j, r, err)) << err;
            cfg.rules[std::string(f) + "/" + tiers[t]] = r;
        }
    M* m = Launch(cfg);
    // Frames of an empty scene are short: wait for the threads' answers.
    for (int i = 0; i < 200 && !m->isAdmobInitialized; ++i) {
        net->WaitIdle();
        engine.Frame(0.02f);
    }
    ASSERT_TRUE(m->isAdmobInitialized);
    // One counter per offer made. There is no lock, so a reward run on a network thread would race
    // with the push_back below.
    std::vector<int> paid;
    auto offer = [&]() -> M::RewardUserDelegate {
        paid.push_back(0);
        size_t i = paid.size() - 1;
        // Captures the index, not a pointer to the counter, because a later push_back may move the
        // vector's storage.
        return [&paid, i] { ++paid[i]; };
    };
    using Op = void (*)(M&, decltype(offer)&);
    // The lambdas capture nothing, so they convert to plain function pointers. The two rewarded
    // shows call o() at each attempt, so a refused show leaves a counter at 0.
    const Op ops[] = {
        [](M& s, decltype(offer)&) { s.LoadInterstitial(); },
        [](M& s, decltype(offer)&) { s.ShowInterstitial(); },
        [](M& s, decltype(offer)&) { s.LoadVideo(); },
        [](M& s, decltype(offer)&) { s.ShowVideo(); },
        [](M& s, decltype(offer)&) { s.LoadRewardedVideo(); },
        [](M& s, decltype(offer)& o) { s.ShowRewardedVideo(o()); },
        [](M& s, decltype(offer)&) { s.LoadRewardedInterstitial(); },
        [](M& s, decltype(offer)& o) { s.ShowRewardedInterstitialAd(o()); },
        [](M& s, decltype(offer)&) { s.ShowSmallBanner(kb::BannerPosition::Top); },
        [](M& s, decltype(offer)&) { s.HideSmallBannerEvent(); },
        [](M& s, decltype(offer)&) { s.ShowMediumBanner(kb::BannerPosition::BottomLeft); },
        [](M& s, decltype(offer)&) { s.HideMediumBannerEvent(); },
        [](M& s, decltype(offer)&) { s.LoadSmallAdaptiveBanner(); },
        [](M& s, decltype(offer)&) { s.ShowSmallAdaptiveBanner(kb::BannerPosition::Bottom); },
        [](M& s, decltype(offer)&) { s.LoadSmallSmartBanner(); },
        [](M& s, decltype(offer)&) { s.ShowSmallSmartBanner(kb::BannerPosition::Top); },
        [](M& s, decltype(offer)&) { s.LoadAppOpenAd(); },
        [](M& s, decltype(offer)&) { s.ShowAppOpenAd(); },
    };
    constexpr int kEvents = 100000;
    int frames = 0;
    // The frame cap turns a stalled network into a failure at the assert below instead of an
    // endless loop.
    while (net->State().eventsRaised < kEvents && frames < 2000000) {
        for (int k = 0; k < 6; ++k) ops[pick() % std::size(ops)](*m, offer);
        engine.Frame(0.02f);
        ++frames;
    }
    ASSERT_GE(net->State().eventsRaised, kEvents);
    // Let everything still on its way arrive and be handled.
    for (int i = 0; i < 100000 && (i < 100 || net->State().eventsPending > 0); ++i) {
        net->WaitIdle();
        engine.Frame(0.02f);
    }
    net->WaitIdle();
    engine.Frame(0.02f);
    net->Stop();
    engine.Frame(0.02f);

    int expected = 0;
    auto state = net->State();
    for (const char* f : {"rewarded", "rewarded_interstitial"})
        for (const char* t : tiers) {
            std::string unit = std::string("t/") + f + "/" + t;
            // The ending belongs to the unit's rule, so all shows of a unit count or none do. A
            // watched unit shown 40 times adds 40, whichever reward order it drew.
            if (cfg.rules[std::string(f) + "/" + t].showEnd == kb::AdRule::ShowEnd::Watched)
                expected += state.shows[unit];
        }
    int total = 0;
    for (size_t i = 0; i < paid.size(); ++i) {
        EXPECT_LE(paid[i], 1) << "offer " << i << " paid twice";
        total += paid[i];
    }
    // With no counter above 1, equal totals mean that as many different offers were paid as ads
    // were watched.
    EXPECT_EQ(total, expected) << "every watched rewarded ad pays once";
    // Without this, a draw with no watched rewarded unit would pass as 0 == 0.
    EXPECT_GT(expected, 0) << "the mix watched some rewarded ads";
}

}  // namespace
