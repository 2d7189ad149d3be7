// The ads in the real game, headless on the real content: the main menu's
// free coins offer with and without fill, the same log from two runs, the
// short loading overlay, and the app-open ad near the start.
#include <sstream>

#include "tests/support/kerbside_run.h"

namespace {

using kbtest::json;
using kbtest::KerbsideTest;
using kbtest::RunResult;
using kbtest::Script;

// Full-screen ads as on a phone: up for their time, the game standing still
// behind them (headless runs otherwise end them at once).
const char* const kPhone = " --ads phone";

int Requests(const json& state, const std::string& unit) {
    if (!state.is_object() || !state["requests"].contains(unit)) return 0;
    return state["requests"][unit].get<int>();
}

bool CoverUp(const RunResult& r, int nth) {
    json d = r.Dump("AdsManager/AdsCanvas/AdbreakLoading", nth);
    return d.is_object() && d["active"].get<bool>();
}

// The menu is up by 17 s (the app-open ad holds the game for its 5 s); the
// offer's video comes 8 s after the press and plays for 6 s. With
// `noticeDump`, the message pop-up is dumped once the offer has ended.
Script FreeCoins(bool noticeDump = false) {
    Script s;
    s.Add(17, "click", {{"path", "Canvas/MainMenu/WatchVideo"}});
    s.DumpAny(18, "AdsManager/AdsCanvas/AdbreakLoading");
    if (noticeDump) s.DumpType(30, "MessageListner");
    s.Add(36, "ads", {{"op", "dump"}});
    s.DumpAny(36, "AdsManager/AdsCanvas/AdbreakLoading");
    s.Quit(36.5);
    return s;
}

// Lines of the ad service and of the network, in order.
std::vector<std::string> AdLines(const RunResult& r) {
    std::vector<std::string> out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line))
        if (line.find("QX >>") != std::string::npos || line.find("\tads {") != std::string::npos)
            out.push_back(line);
    return out;
}

TEST_F(KerbsideTest, FreeCoinsWithFillPayOneHundredOnceAndTakeTheCoverDown) {
    RunResult r = Kerbside(FreeCoins(), SeedPrefs() + kPhone);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(CoverUp(r, 0)) << "the ad-break cover while the video is fetched";
    EXPECT_FALSE(CoverUp(r, 1));
    EXPECT_EQ(r.Count("QX >> give reward to user after watching rAd_H_Ecpm"), 1);
    EXPECT_EQ(r.Prefs()["goldCoins"].get<int>(), 100);
    json s = r.AdsState(0);
    EXPECT_EQ(s["shows"]["kerbside/test/rewarded/high"].get<int>(), 1);
    EXPECT_TRUE(s["fullScreen"].is_null());
}

TEST_F(KerbsideTest, FreeCoinsWithNoFillAskThreeTiersPayNothingAndTakeTheCoverDown) {
    RunResult r = Kerbside(FreeCoins(true), SeedPrefs() + " --ads nofill");
    ASSERT_EQ(r.status, 0) << r.out;
    json s = r.AdsState(0);
    for (const char* tier : {"high", "medium", "low"})
        EXPECT_EQ(Requests(s, std::string("kerbside/test/rewarded/") + tier), 1) << tier;
    EXPECT_TRUE(CoverUp(r, 0));
    EXPECT_FALSE(CoverUp(r, 1)) << "no video: the offer still ends";
    EXPECT_EQ(r.Prefs()["goldCoins"].get<int>(), 0);
    EXPECT_EQ(r.Count("give reward to user"), 0);
    json popup = r.Dump("MessageListner");
    ASSERT_TRUE(popup.is_object()) << "the player is told there is no video";
    EXPECT_TRUE(popup["active"].get<bool>());
}

TEST_F(KerbsideTest, TwoRunsPrintTheSameAdLog) {
    RunResult a = Kerbside(FreeCoins(), SeedPrefs() + kPhone);
    RunResult b = Kerbside(FreeCoins(), SeedPrefs() + kPhone);
    ASSERT_EQ(a.status, 0);
    auto la = AdLines(a), lb = AdLines(b);
    EXPECT_GE(la.size(), 20u);
    EXPECT_EQ(la, lb);
}

TEST_F(KerbsideTest, TheShortLoadingOverlayShowsItsInterstitialAndTheMediumBanner) {
    Script s;
    s.CallType(20, "GameManager", "loading_Delay", 2);
    s.Add(20.2, "ads", {{"op", "dump"}});
    s.Quit(21);
    RunResult r = Kerbside(s, SeedPrefs() + kPhone);
    ASSERT_EQ(r.status, 0) << r.out;
    json st = r.AdsState(0);
    ASSERT_TRUE(st["fullScreen"].is_object()) << r.out;
    EXPECT_EQ(st["fullScreen"]["format"], "interstitial");
    bool mediumTopLeft = false;
    for (const json& b : st["banners"])
        if (b["format"] == "medium_banner") mediumTopLeft = b["anchor"].get<int>() == 2;
    EXPECT_TRUE(mediumTopLeft);
    EXPECT_GE(r.Count("QX >> Admob:iad:WillDisplay"), 1);
}

TEST_F(KerbsideTest, TheAppOpenAdAppearsAtEightSecondsAndOnlyOnce) {
    Script s;
    s.Add(10, "ads", {{"op", "dump"}});
    s.Add(20, "ads", {{"op", "dump"}});
    s.Dump(20, "Canvas/MainMenu");
    s.Quit(20.5);
    RunResult r = Kerbside(s, SeedPrefs() + kPhone);
    ASSERT_EQ(r.status, 0) << r.out;
    double at = r.TimeOf("Showing app open ad.");
    EXPECT_NEAR(at, 8.0, 0.1);
    json up = r.AdsState(0);
    ASSERT_TRUE(up["fullScreen"].is_object());
    EXPECT_EQ(up["fullScreen"]["format"], "app_open");
    // The game stood still behind it; the menu came after it, and the ad is
    // not shown again there.
    EXPECT_TRUE(r.AdsState(1)["fullScreen"].is_null());
    EXPECT_TRUE(r.Dump("Canvas/MainMenu").is_object());
    EXPECT_EQ(r.Count("Showing app open ad."), 1);
    EXPECT_EQ(r.Count("Closed app open ad"), 1);
}

TEST_F(KerbsideTest, AnAppOpenAdUpDuringTheSwitchToTheMenuSurvivesIt) {
    // The game keeps running behind the ad, so the menu loads at 10 s while
    // the app-open ad (8 s to 13 s) is still on screen.
    Script s;
    s.Add(11, "ads", {{"op", "dump"}});
    s.Dump(11, "Canvas/MainMenu");
    s.Add(11.2, "ads", {{"op", "close"}});
    s.Add(12, "ads", {{"op", "dump"}});
    s.DumpType(12, "AdmobAdsManager");
    s.Quit(12.5);
    RunResult r = Kerbside(s, SeedPrefs() + " --ads no_pause");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.Dump("Canvas/MainMenu").is_object()) << "the menu has loaded";
    json during = r.AdsState(0);
    ASSERT_TRUE(during["fullScreen"].is_object());
    EXPECT_EQ(during["fullScreen"]["format"], "app_open");
    EXPECT_TRUE(r.AdsState(1)["fullScreen"].is_null()) << "its close button still works";
    EXPECT_EQ(r.Count("Closed app open ad"), 1);
    json service = r.Dump("AdmobAdsManager");
    ASSERT_TRUE(service.is_object());
    EXPECT_FALSE(service["components"]["AdmobAdsManager"]["isShowingAd"].get<bool>());
}

TEST_F(KerbsideTest, OfflineTheGameRunsWithoutAdsAndTheOfferEnds) {
    RunResult r = Kerbside(FreeCoins(), SeedPrefs() + " --ads silent");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.Count("QX >> Admob:AttemptingInit"), 0);
    EXPECT_FALSE(CoverUp(r, 1));
    EXPECT_EQ(r.Prefs()["goldCoins"].get<int>(), 0);
    EXPECT_TRUE(r.AdsState(0)["requests"].empty());
}

}  // namespace
