// Levels played end to end through the kerbside executable: reached from the
// menus or started directly, the bus placed, the engine started, driven with
// keys, a gamepad and each touch scheme, and the failures of the level (speed
// limit, empty tank) with their exact log lines. Times are game seconds of
// the script (the time scale stays 1 while driving).
#include <cmath>

#include "tests/support/kerbside_run.h"

namespace {

namespace fs = std::filesystem;
using kbtest::json;
using kbtest::RunResult;
using kbtest::Script;

const std::string kBus = "PlayerVehicle0";
const std::string kHud = "HUD/PlayerHud/";

class LevelFlowTest : public kbtest::KerbsideTest {
  protected:
    // A script that first dismisses the mission statement with its START
    // button, as a player does: until then the panel covers the HUD.
    static Script Started() { return Script().Press(0.5, "HUD/MissionStatement/Window/Start"); }
    // A direct start of mode:level with the notice answered and `edit` applied
    // to the saved record.
    template <class Edit>
    RunResult Play(const std::string& level, const Script& s, Edit edit,
                   const std::string& extra = "") {
        return Kerbside(s, "--play " + level + " " + SeedPrefs(edit) + " " + extra);
    }
    RunResult Play(const std::string& level, const Script& s, const std::string& extra = "") {
        return Play(
            level, s, [](json&) {}, extra);
    }
    static json Component(const json& dump, const std::string& type) {
        return dump.is_object() && dump["components"].contains(type) ? dump["components"][type]
                                                                     : json();
    }
    static double Speed(const json& busDump) {
        json vc = Component(busDump, "VehicleController");
        return vc.is_object() ? vc["speed"].get<double>() : -1;
    }
    static std::vector<double> Position(const json& dump) {
        return dump.is_object() ? dump["position"].get<std::vector<double>>()
                                : std::vector<double>{};
    }
    // A copy of the content in the test's folder with level 0 of the open
    // world's data changed by `edit`.
    template <class Edit>
    fs::path CopyContent(Edit edit) {
        fs::path to = dir_ / ("content" + std::to_string(runs_));
        fs::copy(KB_CONTENT_SOURCE, to, fs::copy_options::recursive);
        fs::path file = to / "data" / "levels" / "mode0" / "0.json";
        json level = json::parse(std::ifstream(file));
        edit(level);
        std::ofstream(file) << level.dump(1);
        return to;
    }
    static double Heading(const json& dump) {
        return dump.is_object() ? dump["rotation"][1].get<double>() : 0;
    }
};

TEST_F(LevelFlowTest, FromTheMenusPlayOnLevelOneLoadsTheDayLevelWithTheBusAtItsSpawnPoint) {
    std::string seed = SeedPrefs();
    Script s;
    s.Press(11, "Canvas/MainMenu/Buttons/Play")
        .Press(12, "Mode0")
        .Press(16, "Level1")
        .Press(17, "Canvas/VehicleSelection/Play")
        .Dump(26, kBus)
        .Dump(26, "Level/SpawnPoint")
        .Dump(26, kHud + "LevelBadge/Number")
        .Dump(26, "RenderSettings")
        .Quit(26);
    RunResult r = Kerbside(s, seed);
    ASSERT_EQ(r.status, 0) << r.out;
    json bus = r.Dump(kBus), spawn = r.Dump("Level/SpawnPoint");
    ASSERT_TRUE(bus.is_object() && spawn.is_object()) << r.out;
    auto b = Position(bus), p = Position(spawn);
    EXPECT_LT(std::hypot(b[0] - p[0], b[2] - p[2]), 0.3) << "the bus stands at the spawn point";
    EXPECT_NEAR(b[1], p[1], 0.3);
    EXPECT_EQ(TextOf(r.Dump(kHud + "LevelBadge/Number")), "1");
    EXPECT_EQ(Component(r.Dump("RenderSettings"), "SceneRenderSettings")["skybox"]["asset"],
              "materials/sky_day");
    EXPECT_EQ(r.Count("Analytics: START_Mode_Open WorldLevel_0_Start"), 1) << r.out;
    EXPECT_EQ(r.Prefs()["lastSelectedscenename"], "Day");
}

TEST_F(LevelFlowTest, TheEngineButtonStartsTheEngineAndTheMusicTwoSecondsLater) {
    Script s = Started();
    s.Dump(1, kBus)
        .DumpAny(1, kHud + "PlayerControls")
        .Press(2, kHud + "EngineButton")
        .Dump(2.2, kBus)
        .DumpAny(2.2, kHud + "PlayerControls")
        .Dump(3.9, "Registry")
        .Dump(4.2, "Registry")
        .Quit(4.3);
    RunResult r = Play("0:0", s);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.Dumps(kBus).size(), 2u) << r.out;
    EXPECT_FALSE(Component(r.Dump(kBus, 0), "VehicleController")["engineRunning"].get<bool>());
    EXPECT_TRUE(Component(r.Dump(kBus, 1), "VehicleController")["engineRunning"].get<bool>());
    EXPECT_FALSE(r.Dump(kHud + "PlayerControls", 0)["active"].get<bool>())
        << "no driving controls while the engine is off";
    EXPECT_TRUE(r.Dump(kHud + "PlayerControls", 1)["active"].get<bool>());
    auto music = [&](int nth) {
        json clip = Component(r.Dump("Registry", nth), "AudioSource#1")["clip"];
        return clip.is_object() ? clip["asset"] : clip;
    };
    EXPECT_NE(music(0), "gameBG0") << "no game music before two seconds";
    EXPECT_EQ(music(1), "gameBG0");
}

// Holding a control for a while from standstill, per control scheme. Keys and
// a gamepad's buttons and stick reach the game as the same named buttons (the
// desktop input tests map each device onto them), so "keyboard" stands for both.
TEST_F(LevelFlowTest, EverySchemeKeyboardAndGamepadMovesAndSteersTheBus) {
    struct Case {
        const char* name;
        int scheme;                         // saved SelectedControltype
        json gas, gasOff, steer, steerOff;  // gas held 3-9 s, steering 6.5-8 s
    };
    auto press = [](const char* b) { return json{{"do", "press"}, {"button", b}}; };
    auto release = [](const char* b) { return json{{"do", "release"}, {"button", b}}; };
    auto down = [](const std::string& p) { return json{{"do", "pointer_down"}, {"path", p}}; };
    auto up = [](const std::string& p) { return json{{"do", "pointer_up"}, {"path", p}}; };
    const std::string c = kHud + "PlayerControls/";
    const Case cases[] = {
        {"keyboard", 0, press("Gas"), release("Gas"), press("Right"), release("Right")},
        {"touch buttons", 0, down(c + "Gas"), up(c + "Gas"), down(c + "Right"), up(c + "Right")},
        {"steering wheel scheme, driven with keys", 1, press("Gas"), release("Gas"), press("Right"),
         release("Right")},
        {"tilt scheme, the device tilted right", 2, down(c + "Gas"), up(c + "Gas"),
         json{{"do", "tilt"}, {"x", 0.6}}, json{{"do", "tilt"}, {"x", 0}}},
    };
    auto add = [](Script& s, double at, const json& a) {
        s.Add(at, a["do"].get<std::string>().c_str(), a);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Script s = Started();
        s.Key(2, "Engine", true).Key(2.1, "Engine", false).Dump(2.9, kBus);
        add(s, 3, k.gas);
        s.Dump(6.5, kBus);
        add(s, 6.5, k.steer);
        add(s, 8, k.steerOff);
        s.Dump(9, kBus);
        add(s, 9, k.gasOff);
        s.Quit(9.1);
        RunResult r = Play("0:0", s, [&](json& p) { p["SelectedControltype"] = k.scheme; });
        ASSERT_EQ(r.status, 0) << r.out;
        json start = r.Dump(kBus, 0), straight = r.Dump(kBus, 1), after = r.Dump(kBus, 2);
        ASSERT_TRUE(start.is_object() && straight.is_object() && after.is_object()) << r.out;
        EXPECT_GT(Speed(straight), 10) << "three and a half seconds of gas";
        auto a = Position(start), b = Position(after);
        EXPECT_GT(std::hypot(b[0] - a[0], b[2] - a[2]), 10);
        EXPECT_LT(std::fabs(std::remainder(Heading(straight) - Heading(start), 360.0)), 2)
            << "straight ahead while not steering";
        double turned = std::fabs(std::remainder(Heading(after) - Heading(straight), 360.0));
        EXPECT_GT(turned, 5) << "the bus turned";
    }
}

TEST_F(LevelFlowTest, HoldingGasRaisesTheSpeedShownWithinTheBusLimits) {
    Script s = Started();
    s.Key(2, "Engine", true).Key(2.1, "Engine", false).Key(3, "Gas", true);
    for (int t = 4; t <= 12; t += 4) s.Dump(t, kBus).Dump(t, kHud + "SpeedGauge/Speed");
    s.Quit(12.1);
    // A level whose first stop is far ahead: a stop halts the bus.
    RunResult r = Play("0:3", s);
    ASSERT_EQ(r.status, 0) << r.out;
    double last = 0;
    for (int i = 0; i < 3; ++i) {
        double v = Speed(r.Dump(kBus, i));
        EXPECT_GT(v, last) << "the speed rises while gas is held";
        EXPECT_LT(v, 110) << "within the bus's top speed";
        EXPECT_EQ(TextOf(r.Dump(kHud + "SpeedGauge/Speed", i)),
                  std::to_string(static_cast<int>(std::lround(v))))
            << "the gauge shows the speed rounded";
        last = v;
    }
    EXPECT_GT(last, 25);
}

TEST_F(LevelFlowTest, ASpeedLimitLevelFailsThreeSecondsAfterEightyIsPassedAndOthersDoNot) {
    // The gauge is handed 85 km/h directly, so the rule is seen apart from the
    // road ahead; the sequence's own log lines come in order and once.
    for (bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "speed-limit level" : "no limit");
        fs::path content = CopyContent([&](json& level) { level["IsSpeedLimit"] = limited; });
        Script s = Started();
        s.CallType(3, "HUDListner", "Setstatus_speed", 79.0)
            .CallType(3.5, "HUDListner", "Setstatus_speed", 85.0)
            .CallType(4, "HUDListner", "Setstatus_speed", 90.0)
            .DumpAny(6.4, "HUD/RevivePanel")
            .DumpAny(6.6, "HUD/RevivePanel")
            .Quit(6.7);
        RunResult r = Play("0:0", s, "--content " + content.string());
        ASSERT_EQ(r.status, 0) << r.out;
        if (!limited) {
            EXPECT_EQ(r.Count("LevelFail_Delay"), 0) << r.out;
            EXPECT_FALSE(r.Dump("HUD/RevivePanel", 1)["active"].get<bool>());
            continue;
        }
        EXPECT_EQ(r.Count("LevelFail_Delay"), 1) << r.out;
        EXPECT_EQ(r.Count("LevelFailHandling False True"), 1) << r.out;
        EXPECT_NEAR(r.TimeOf("LevelFail_Delay"), 3.5, 0.05);
        EXPECT_NEAR(r.TimeOf("LevelFailHandling False True") - r.TimeOf("LevelFail_Delay"), 3,
                    0.05);
        // The failure first offers the revive (the fail panel follows it).
        EXPECT_FALSE(r.Dump("HUD/RevivePanel", 0)["active"].get<bool>());
        EXPECT_TRUE(r.Dump("HUD/RevivePanel", 1)["active"].get<bool>());
    }
}

TEST_F(LevelFlowTest, ALevelDrivenUntilItsTankIsEmptyFails) {
    fs::path content = CopyContent([](json& level) {
        level["FuelTank"] = 0.3;
        level["fuelTankCapacity"] = 500;
        level["ByDefaultFuellow"] = true;  // the warning stays quiet, the failure does not
    });
    Script s = Started();
    s.Key(2, "Engine", true).Key(2.1, "Engine", false).Key(2.5, "Gas", true);
    s.Dump(60, kBus)
        .DumpAny(60, "HUD/RevivePanel")
        .DumpAny(60, "HUD/FailPanel")
        .DumpAny(60, kHud + "LowFuelWarning")
        .Quit(60);
    RunResult r = Play("0:0", s, "--content " + content.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.Count("LevelFail_Delay"), 1) << r.out;
    EXPECT_EQ(r.Count("LevelFailHandling False True"), 1) << r.out;
    // The revive offered first has run out by now, and the fail panel shows.
    EXPECT_FALSE(r.Dump("HUD/RevivePanel")["active"].get<bool>());
    EXPECT_TRUE(r.Dump("HUD/FailPanel")["active"].get<bool>());
    EXPECT_FLOAT_EQ(Component(r.Dump(kBus), "VehicleController")["fuelTank"].get<float>(), 0);
    EXPECT_FALSE(r.Dump(kHud + "LowFuelWarning")["active"].get<bool>())
        << "no warning in a low-fuel level";
}

}  // namespace
