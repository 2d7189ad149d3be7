// Both side modes played end to end: the kerbside executable runs headless on
// the real content, the mode list loads the mode's scene by name, the mode
// plays from the keys its screens name, and its way out comes back to the
// menu at the normal time scale.
#include "tests/support/kerbside_run.h"

#include <string>

namespace {

using kbtest::json;
using kbtest::RunResult;
using kbtest::Script;

class ModesFlowTest : public kbtest::KerbsideTest {};

struct ModeCase {
    const char* button;      // the mode's card in the mode list
    const char* controller;  // the controller type of its scene
    const char* scene;
};

TEST_F(ModesFlowTest, EachSideModeLoadsFromTheModeListPlaysAndReturnsToTheMenu) {
    for (ModeCase c : {ModeCase{"Mode1", "WENGameController", "ZIGZAG"},
                       ModeCase{"Mode2", "QRVGameController", "PoliceChase"}}) {
        SCOPED_TRACE(c.scene);
        Script s;
        // The menu is up by 18 s of the run's own time (an opening ad may hold
        // the game's clock a while).
        s.Press(18, "Canvas/MainMenu/Buttons/Play")
            .Press(19, c.button)
            .DumpType(27, c.controller)
            .Key(27.5, "Submit", true)  // zigzag: play again; chase: drive
            .Key(27.6, "Submit", false)
            .DumpType(30, c.controller)
            .CallType(30.5, c.controller, "MainMenu")
            .Dump(34, "Canvas/MainMenu")
            .Quit(34.5);
        RunResult r = Kerbside(s, SeedPrefs());
        ASSERT_EQ(r.status, 0) << r.out;  // every dump found its object
        json first = r.Dump(c.controller, 0), later = r.Dump(c.controller, 1);
        ASSERT_TRUE(first.is_object()) << r.out;
        ASSERT_TRUE(later.is_object()) << r.out;
        const json& before = first["components"][c.controller];
        const json& after = later["components"][c.controller];
        EXPECT_EQ(after["mainMenuLevelName"], "Menu");
        if (std::string(c.scene) == "PoliceChase") {
            // The shop comes first; Submit drives the car it shows.
            EXPECT_FALSE(before["gameStarted"].get<bool>());
            EXPECT_TRUE(after["gameStarted"].get<bool>());
            EXPECT_FALSE(after["isGameOver"].get<bool>());
        } else {
            // Untouched, the car ran off at the first turn and the run ended;
            // Submit at the game over plays again.
            EXPECT_TRUE(before["isGameOver"].get<bool>());
            EXPECT_FALSE(after["isGameOver"].get<bool>());
            EXPECT_EQ(after["score"], 0);
        }
        EXPECT_EQ(r.Prefs()["lastSelectedscenename"], c.scene);
        EXPECT_TRUE(r.Dump("Canvas/MainMenu").is_object());
    }
}

}  // namespace
