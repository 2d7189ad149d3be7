// The first stop of the first level played through the game: the bus driven
// into it halts, the door opens 2 s later, the three waiting passengers board
// one after another, the door closes when the last one sits, and the bus is
// given back with its controls; the passengers' stop is not counted twice.
#include "tests/support/kerbside_run.h"

namespace {

using kbtest::json;
using kbtest::RunResult;
using kbtest::Script;

class StopFlowTest : public kbtest::KerbsideTest {};

TEST_F(StopFlowTest, TheFirstStopBoardsItsPassengersAndGivesTheBusBack) {
    Script s;
    s.Press(0.5, "HUD/MissionStatement/Window/Start")
        .Key(1, "Engine", true)
        .Key(1.1, "Engine", false)
        .Key(2, "Gas", true)
        .DumpType(45, "GameplayController")
        .DumpAny(45, "HUD/PlayerHud/PlayerControls")
        .DumpAny(45, "Level/Route/Stop0/Passengers")
        .DumpAny(45, "Level/Route/Finish/Point")
        .Quit(45);
    RunResult r = Kerbside(s, "--play 0:0 " + SeedPrefs());
    ASSERT_EQ(r.status, 0) << r.out;
    double arrived = r.TimeOf("Bus stop Stop0: arrived");
    double opened = r.TimeOf("Bus stop Stop0: door open, 3 passengers called");
    double last = r.TimeOf("Pickpassengers isLastPassenger");
    double closed = r.TimeOf("Bus stop Stop0: door closed");
    ASSERT_GT(arrived, 0) << r.out;
    EXPECT_NEAR(opened - arrived, 2, 0.05);
    EXPECT_GT(last, opened);
    EXPECT_GT(closed, last);
    EXPECT_EQ(r.Count("door open"), 1);
    EXPECT_EQ(r.Count("isLastPassenger"), 1);
    json gc = r.Dump("GameplayController");
    ASSERT_TRUE(gc.is_object()) << r.out;
    EXPECT_FALSE(gc["components"]["GameplayController"]["reachedbusstop"].get<bool>());
    EXPECT_EQ(gc["components"]["GameplayController"]["Totalpassengercontain"], 0);
    EXPECT_FALSE(r.Dump("Level/Route/Stop0/Passengers")["active"].get<bool>());
    EXPECT_TRUE(r.Dump("Level/Route/Finish/Point")["active"].get<bool>());
    EXPECT_TRUE(r.Dump("HUD/PlayerHud/PlayerControls")["active"].get<bool>()) << "controls back";
}

}  // namespace
