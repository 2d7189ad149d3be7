// Recordings of whole runs: a replay of an autopilot run prints the same log
// and leaves the same saved record, byte for byte; the autopilot itself is
// deterministic; a file that cannot be replayed is refused before anything
// runs; and the headless demo plays the first level to its complete panel.
#include "tests/autopilot/autopilot_run.h"

namespace {

using kbtest::json;
using kbtest::RunKerbside;
using kbtest::RunResult;

class ReplayTest : public kbtest::AutopilotTest {
  protected:
    // A run with no script in a data folder of its own, from the save `seed`.
    RunResult Run(const std::string& data, const std::string& args, const std::string& seed) {
        return RunKerbside("--headless --trace --dump-settings --content " +
                           std::string(KB_CONTENT_SOURCE) + " --data-dir " +
                           (dir_ / data).string() + " " + seed + " " + args);
    }
};

TEST_F(ReplayTest, AReplayOfAnAutopilotRunPrintsItsLogAndLeavesItsRecordByteForByte) {
    const std::string seed = SeedPrefs(), file = (dir_ / "level1.kbrec").string();
    RunResult played = Run("a", "--play 0:0 --autopilot --seed 3 --record " + file, seed);
    ASSERT_EQ(played.status, 0) << played.out;
    ASSERT_EQ(played.Count("Autopilot: level complete"), 1) << played.out;
    RunResult replayed = Run("b", "--play 0:0 --seed 3 --replay " + file, seed);
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(replayed.out, played.out);
    EXPECT_EQ(replayed.Prefs(), played.Prefs());
    EXPECT_GT(played.Prefs()["goldCoins"].get<int>(), 0) << "the level paid its reward";
}

TEST_F(ReplayTest, TwoAutopilotRunsWithTheSameSeedPrintTheSameLog) {
    const std::string seed = SeedPrefs();
    RunResult a = Run("a", "--play 0:0 --autopilot --seed 11", seed);
    RunResult b = Run("b", "--play 0:0 --autopilot --seed 11", seed);
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(a.Count("Autopilot: level complete"), 1) << a.out;
    EXPECT_EQ(a.out, b.out);
}

TEST_F(ReplayTest, AFileThatCannotBeReplayedIsRefusedBeforeTheRunStarts) {
    const std::string seed = SeedPrefs(), file = (dir_ / "short.kbrec").string();
    RunResult made = Run("a", "--play 0:0 --seconds 2 --record " + file, seed);
    ASSERT_EQ(made.status, 0) << made.out;
    std::ofstream((dir_ / "junk.kbrec").string()) << "not a recording\n";
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"--play 0:0 --replay " + (dir_ / "junk.kbrec").string(), "not a kerbside input recording"},
        {"--play 0:0 --replay " + (dir_ / "none.kbrec").string(), "cannot read the recording"},
        {"--play 0:1 --replay " + file, "recorded for level 0:0, not level 0:1"},
        {"--play 0:0 --seed 2 --replay " + file, "seed 1, not 2"},
        {"--play 0:0 --dt 0.05 --replay " + file, "frame step"},
        {"--play 0:0 --autopilot --replay " + file, "leave out --autopilot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = Run("b", c.args, seed);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Direct start"), std::string::npos) << "nothing ran: " << r.out;
    }
}

// The README's demo as it runs with no display: the ads come as on a phone
// (the game standing still behind them) and the script waits for each screen
// and for each ad to go, so every action finds what it names and the menus
// lead to level 1, which the autopilot drives to its complete panel.
TEST_F(ReplayTest, TheHeadlessDemoPlaysTheFirstLevelToItsCompletePanel) {
    RunResult r = Run("demo", "--demo", "");
    ASSERT_EQ(r.status, 0) << r.out;  // 3 when an action of the script failed
    EXPECT_EQ(r.Count("Script:"), 0) << r.out;
    EXPECT_EQ(r.Count("Autopilot: level complete"), 1) << r.out;
    EXPECT_GT(r.Count("Bus stop"), 0) << "it halted at the stop: " << r.out;
    json panel = Last(r, kPanel);
    ASSERT_TRUE(panel.is_object()) << r.out;
    EXPECT_EQ(panel["active"], true);
    EXPECT_LT(r.out.find("Demo: the level scene"), r.out.find("Demo: the terminal reached"));
    // The app-open ad was up and gone before PLAY was tapped, the interstitial
    // of the ad break before the level list was.
    const auto modes = r.out.find("Demo: mode list"), levels = r.out.find("Demo: level list");
    ASSERT_NE(modes, std::string::npos) << r.out;
    ASSERT_NE(levels, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("Showing app open ad."), modes) << r.out;
    EXPECT_LT(r.out.find("Closed app open ad"), modes) << r.out;
    const auto shown = r.out.find("Admob_iAd_ShowCall", modes);
    EXPECT_LT(shown, levels) << r.out;
    EXPECT_LT(r.out.find("Admob_iAd_Closed", shown), levels) << r.out;
    EXPECT_EQ(r.Prefs()["gamedata"][0]["levelUnlocked"][1], true) << "level 2 unlocked";
}

}  // namespace
