// A full-screen ad takes all input, as on a phone: the back key pressed on an
// interstitial over the main menu reaches nothing behind it, and works again
// once the card's close button has been tapped.

#include "tests/support/kerbside_run.h"

namespace {

using kbtest::json;
using kbtest::KerbsideTest;
using kbtest::RunResult;
using kbtest::Script;

bool Shown(const RunResult& r, const std::string& path, int nth) {
    json d = r.Dump(path, nth);
    return d.is_object() && d["active"].get<bool>();
}

// The card's close button in the script's 1920x1080 frame (origin bottom-left).
constexpr float kCloseX = 1522, kCloseY = 842;
const char* const kQuit = "Canvas/QuitPanel";

TEST_F(KerbsideTest, EscapeOnAnInterstitialReachesNothingBehindItAndWorksAfterTheClose) {
    Script s;
    s.Add(17, "wait", {{"ad", "none"}});  // the app-open ad of the start has gone
    s.Add(17.2, "wait", {{"path", "Canvas/MainMenu"}});
    s.CallType(17.5, "AdmobAdsManager", "ShowInterstitial");
    s.Key(18, "Back", true).Key(18.3, "Back", false);
    s.Key(18.5, "Pause", true).Key(18.6, "Pause", false);
    s.Add(19, "ads", {{"op", "dump"}});
    s.DumpAny(19, kQuit);
    s.Tap(19.2, kCloseX, kCloseY);
    s.Add(20, "ads", {{"op", "dump"}});
    s.DumpAny(20, kQuit);
    s.Key(20.2, "Back", true).Key(20.4, "Back", false);
    s.DumpAny(20.6, kQuit);
    s.Quit(21);
    RunResult r = Kerbside(s, SeedPrefs() + " --ads phone");
    ASSERT_EQ(r.status, 0) << r.out;
    json during = r.AdsState(0);
    ASSERT_TRUE(during["fullScreen"].is_object()) << r.out;
    EXPECT_EQ(during["fullScreen"]["format"], "interstitial");
    EXPECT_FALSE(Shown(r, kQuit, 0)) << "the back key reached the menu behind the ad";
    EXPECT_TRUE(r.AdsState(1)["fullScreen"].is_null()) << "the tap on the close button";
    EXPECT_FALSE(Shown(r, kQuit, 1)) << "the finger that closed the ad acts on nothing";
    EXPECT_TRUE(Shown(r, kQuit, 2)) << "after the ad the back key opens the quit question";
}

}  // namespace
