// The executable end to end: a headless run is deterministic, stored settings
// outlive the process, and bad input ends the run with a clear status.
#include "tests/support/kerbside_run.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using kbtest::RunResult;

RunResult Kerbside(const std::string& args) {
    return kbtest::RunKerbside(args);
}

class RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("kb-run-" + std::to_string(rd()));
        fs::create_directories(dir);
        content = KB_CONTENT_SOURCE;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Common(const std::string& data) {
        return "--headless --content " + content + " --data-dir " + (dir / data).string();
    }
    fs::path dir;
    std::string content;
};

TEST_F(RunTest, TwoDemoRunsWriteTheSameLogAndSettings) {
    RunResult a = Kerbside(Common("a") + " --demo --trace --seed 7 --dump-settings");
    RunResult b = Kerbside(Common("b") + " --demo --trace --seed 7 --dump-settings");
    ASSERT_EQ(a.status, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    // The demo plays the menus through to a level and drives the bus there.
    EXPECT_NE(a.out.find("dump PlayerVehicle0"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("dump HUD/PlayerHud/SpeedGauge/Speed"), std::string::npos) << a.out;
}

TEST_F(RunTest, StoredSettingsSurviveARestart) {
    // The demo scene stores nothing of its own, unlike the first scene's saved record.
    RunResult first = Kerbside(
        Common("s") + " --scene Demo --seconds 0.1 --set Money=int:250 --set Name=string:bus");
    ASSERT_EQ(first.status, 0) << first.out;
    RunResult second = Kerbside(Common("s") + " --scene Demo --seconds 0.1 --dump-settings");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find(R"({"Money":250,"Name":"bus"})"), std::string::npos) << second.out;
}

TEST_F(RunTest, BadInputEndsTheRunWithAStatusAndAMessage) {
    std::ofstream(dir / "bad.json") << R"({"actions":[{"at":0,"do":"jump"}]})";
    std::ofstream(dir / "miss.json")
        << R"({"actions":[{"at":0,"do":"call","path":"Nobody","op":"X"}]})";
    struct Case {
        std::string args;
        int status;
        const char* mention;
    };
    const Case cases[] = {
        {"--no-such-option", 2, "--no-such-option"},
        {"--script " + (dir / "bad.json").string(), 2, "jump"},
        {"--script " + (dir / "none.json").string(), 2, "cannot read"},
        {"--scene Nowhere", 1, "Nowhere"},
        {"--script " + (dir / "miss.json").string(), 3, "Nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = Kerbside(Common("e") + " " + c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.mention), std::string::npos) << r.out;
    }
}

}  // namespace
