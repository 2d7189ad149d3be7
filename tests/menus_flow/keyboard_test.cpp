// The menus played with the keyboard and the pad's buttons only (the named
// navigation buttons both map to), on the real content: what a lock or a
// pop-up covers cannot be reached, Enter alone goes through each screen's main
// button, and the same keys give the same screens headless and in a window.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/support/kerbside_run.h"

namespace {

namespace fs = std::filesystem;
using kbtest::json;
using kbtest::RunResult;
using kbtest::Script;

class KeyboardTest : public kbtest::KerbsideTest {
  protected:
    // No ad fills: an app-open ad would hold the game clock on the way in,
    // and these runs are about the menus' keys.
    static std::string Quiet(const std::string& seed) { return seed + " --ads nofill"; }
    // A key pressed at `at` and held for `hold` seconds.
    static void Tap(Script& s, double at, const char* key, double hold = 0.1) {
        s.Key(at, key, true).Key(at + hold, key, false);
    }
    static bool Shown(const RunResult& r, const std::string& path) {
        json d = r.Dump(path);
        return d.is_object() && d.value("active", true);
    }
    // Every mode and level the record names as chosen is one it has unlocked.
    static void ExpectOnlyUnlockedChoices(const json& p) {
        ASSERT_TRUE(p.is_object());
        int mode = p["lastSelectedGameMode"].get<int>();
        ASSERT_GE(mode, 0);
        ASSERT_LT(mode, static_cast<int>(p["gamedata"].size()));
        EXPECT_TRUE(p["gamedata"][mode]["modeunlocked"].get<bool>()) << "locked mode " << mode;
        for (size_t m = 0; m < p["gamedata"].size(); ++m) {
            const json& g = p["gamedata"][m];
            int level = g["lastselectedlevelofchapter"].get<int>();
            ASSERT_GE(level, 0);
            ASSERT_LT(level, static_cast<int>(g["levelUnlocked"].size()));
            EXPECT_TRUE(g["levelUnlocked"][level].get<bool>())
                << "mode " << m << " chose locked level " << level;
        }
    }
};

TEST_F(KeyboardTest, EnterAlonePressesEachScreensMainButtonAllTheWayToTheLevel) {
    Script s;
    Tap(s, 11, "UISubmit");  // PLAY
    s.Dump(11.5, "Canvas/ModeSelection");
    Tap(s, 12, "UISubmit");  // OPEN WORLD: the overlay, then the level list
    s.Dump(15.8, "Canvas/LevelSelection");
    Tap(s, 16, "UISubmit");  // PLAY on the current level
    s.Dump(16.5, "Canvas/VehicleSelection");
    Tap(s, 18, "UISubmit");  // PLAY with the first bus, once its data is in
    s.Dump(22.2, "Canvas/GameplayLoading").Quit(22.3);
    RunResult r = Kerbside(s, Quiet(SeedPrefs()));
    ASSERT_EQ(r.status, 0) << r.out;
    json p = r.Prefs();
    ASSERT_TRUE(p.is_object()) << r.out;
    EXPECT_EQ(p["lastSelectedGameMode"], 0);
    EXPECT_EQ(p["lastSelectedVehicle"], 0);
    ExpectOnlyUnlockedChoices(p);
}

TEST_F(KeyboardTest, ALockedModeAndALockedLevelAnswerWithTheirLockMessageOnly) {
    const std::string lockPopup = "Canvas/ModeLockPopup";
    Script s;
    Tap(s, 11, "UISubmit");                                    // to the mode list, on OPEN WORLD
    for (double t : {11.5, 11.8, 12.1}) Tap(s, t, "UIRight");  // to OFF-ROAD, locked
    Tap(s, 12.5, "UISubmit");
    s.Dump(13, lockPopup);
    Tap(s, 13.2, "UISubmit");  // OK: the pop-up gives the focus back to the lock
    s.DumpAny(13.5, lockPopup);
    Tap(s, 13.7, "UISubmit");  // the lock again, not the card under it
    s.Dump(14.1, lockPopup);
    Tap(s, 14.3, "UISubmit");
    s.Dump(14.7, "Canvas/ModeSelection").DumpAny(14.7, "Canvas/UIDummyLoading");
    for (double t : {15.0, 15.3, 15.6}) Tap(s, t, "UILeft");  // back to OPEN WORLD
    Tap(s, 16, "UISubmit");
    s.Dump(19.8, "Canvas/LevelSelection");
    // From PLAY up onto a tile of the list: every tile but the first is locked.
    Tap(s, 20, "UIUp");
    Tap(s, 20.3, "UIRight");
    Tap(s, 20.6, "UISubmit");
    s.Dump(21, lockPopup);
    Tap(s, 21.2, "UISubmit");
    s.Dump(21.6, "Canvas/LevelSelection").DumpAny(21.6, "Canvas/VehicleSelection");
    RunResult r = Kerbside(s.Quit(22), Quiet(SeedPrefs()));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Shown(r, lockPopup)) << r.out;
    EXPECT_EQ(r.Count("dump " + lockPopup + " {"), 3 + 1) << r.out;  // 3 shown, 1 hidden
    EXPECT_FALSE(r.Dump(lockPopup, 1)["active"].get<bool>()) << "OK closed the pop-up";
    EXPECT_FALSE(r.Dump("Canvas/UIDummyLoading")["active"].get<bool>())
        << "the locked mode was entered";
    EXPECT_FALSE(r.Dump("Canvas/VehicleSelection")["active"].get<bool>())
        << "a locked level went on to the garage";
    json p = r.Prefs();
    EXPECT_EQ(p["gamedata"][0]["lastselectedlevelofchapter"], 0);
    ExpectOnlyUnlockedChoices(p);
}

TEST_F(KeyboardTest, EnterWithTheQuitQuestionOpenAnswersItNotTheButtonBehind) {
    Script s;
    Tap(s, 11, "Back", 0.2);  // the back key asks whether to quit
    s.Dump(11.5, "Canvas/QuitPanel");
    Tap(s, 11.7, "UISubmit");  // NO, the pop-up's own answer
    s.Dump(12.2, "Canvas/MainMenu").DumpAny(12.2, "Canvas/QuitPanel");
    Tap(s, 12.5, "UISubmit");  // the focus is back on PLAY
    s.Dump(13, "Canvas/ModeSelection");
    RunResult r = Kerbside(s.Quit(13.2), Quiet(SeedPrefs()));
    ASSERT_EQ(r.status, 0) << r.out;  // every look found its object, and no quit
    EXPECT_FALSE(r.Dump("Canvas/QuitPanel", 1)["active"].get<bool>());
    EXPECT_EQ(r.Count("dump Canvas/ModeSelection {"), 1);
}

TEST_F(KeyboardTest, NoWalkOfArrowsAndEnterFromAFreshSaveChoosesALockedModeOrLevel) {
    // A fixed pseudo-random walk over the menus: arrows and Enter only (the
    // back key could end the run), a key every quarter second for 40 s.
    const char* keys[] = {"UIUp", "UIDown", "UILeft", "UIRight", "UISubmit", "UISubmit"};
    for (unsigned seed : {7u, 1234u}) {
        std::mt19937 rng(seed);
        Script s;
        for (double t = 11; t < 51; t += 0.25) Tap(s, t, keys[rng() % 6]);
        RunResult r = Kerbside(s.Quit(52), Quiet(SeedPrefs()));
        // A walk may end in a level or in a mode's own scene; it never chose
        // what the record has locked.
        json p = r.Prefs();
        ASSERT_TRUE(p.is_object()) << "seed " << seed << "\n" << r.out;
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectOnlyUnlockedChoices(p);
    }
}

TEST_F(KeyboardTest, TheSameKeysGiveTheSameScreensHeadlessAndInAWindow) {
    // Keys held long enough for a slow software-drawn window to see each one.
    Script s;
    Tap(s, 11, "UISubmit", 0.3);
    for (double t : {12.0, 12.8, 13.6}) Tap(s, t, "UIRight", 0.3);
    Tap(s, 14.4, "UISubmit", 0.3);  // OFF-ROAD's lock: its message
    s.DumpAny(15.2, "Canvas/ModeLockPopup");
    Tap(s, 15.6, "UISubmit", 0.3);
    for (double t : {16.4, 17.2, 18.0}) Tap(s, t, "UILeft", 0.3);
    Tap(s, 18.8, "UISubmit", 0.3);  // OPEN WORLD
    s.DumpAny(23, "Canvas/ModeSelection").DumpAny(23, "Canvas/LevelSelection");
    s.DumpAny(23, "Canvas/ModeLockPopup").Quit(23.5);

    RunResult headless = Kerbside(s, Quiet(SeedPrefs()));
    ASSERT_EQ(headless.status, 0) << headless.out;

    fs::path file = dir_ / "window_script.json";
    std::ofstream(file) << s.Text();
    std::string seed = Quiet(SeedPrefs());
    // Without a display, SDL's offscreen driver may still give a window.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RunResult window = kbtest::RunKerbside(
        "--trace --dump-settings --content " + std::string(KB_CONTENT_SOURCE) + " --data-dir " +
        (dir_ / "window_data").string() + " --script " + file.string() + " " + seed);
    if (window.out.find("running headless") != std::string::npos || window.status == 1)
        GTEST_SKIP() << "no window here: " << window.out.substr(0, 400);
    ASSERT_EQ(window.status, 0) << window.out;
    for (const char* path :
         {"Canvas/ModeLockPopup", "Canvas/ModeSelection", "Canvas/LevelSelection"}) {
        std::vector<bool> h, w;
        for (const json& d : headless.Dumps(path)) h.push_back(d["active"].get<bool>());
        for (const json& d : window.Dumps(path)) w.push_back(d["active"].get<bool>());
        EXPECT_EQ(h, w) << path;
    }
    EXPECT_TRUE(headless.Dump("Canvas/LevelSelection")["active"].get<bool>());
    EXPECT_TRUE(headless.Dump("Canvas/ModeLockPopup")["active"].get<bool>());
}

}  // namespace
