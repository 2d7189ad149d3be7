// Input recordings as files: what is written reads back to the same bits, and
// every kind of bad or foreign file is refused with a message that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "frontends/headless/input_recording.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using kb::InputRecorder;
using kb::InputReplay;
using kb::InputState;
using kb::RecordingHeader;

// Each test gets its own folder and a header that stands both for the recorded run and for the run
// that wants to replay it. Input is static state shared by the whole process, so it is reset
// before and after each test; otherwise a held button or a touch would leak into the next one.
class InputRecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The random number keeps test processes that run at the same time out of each other's
        // folders, since TearDown deletes the whole folder.
        dir_ = fs::temp_directory_path() / ("kb-rec-" + std::to_string(rd()));
        fs::create_directories(dir_);
        header_.playMode = 0;
        // The refusal table quotes these values in its expected messages ("level 0:2", "seed 7"),
        // so change them together.
        header_.playLevel = 2;
        header_.seed = 7;
        header_.step = 1.f / 30.f;
        kb::Input::Reset();
    }
    void TearDown() override {
        kb::Input::Reset();
        fs::remove_all(dir_);
    }
    // Three frames: gas down, gas held with a touch and a steering axis, gas
    // up with a call noted.
    std::string Record(const std::string& name) {
        std::string path = (dir_ / name).string(), err;
        InputRecorder rec;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can't be used in a function
        // that returns a value.
        EXPECT_TRUE(rec.Open(path, err)) << err;
        rec.Begin(header_);
        kb::Input::BeginFrame();
        kb::Input::SetButton("Gas", true);
        rec.Frame(1.f / 30.f);
        kb::Input::BeginFrame();
        // Neither 0.1f nor 33.3f below has an exact binary value, so they come back to the same
        // bits only if the file keeps enough digits.
        kb::Input::SetAxis("Horizontal", 0.1f);
        kb::Input::SetTouches({{2000, {961.25f, 33.3f}, kb::Touch::Phase::Began}});
        rec.Frame(1.f / 30.f);
        kb::Input::BeginFrame();
        kb::Input::SetButton("Gas", false);
        kb::Input::SetTouches({});
        kb::Input::SetAcceleration({0.4f, 0, -1});
        // Noted before Frame is called, so the action belongs to the third frame and is run when
        // that frame is replayed.
        rec.Note({0, "log", {{"do", "log"}, {"text", "Autopilot: taps START"}}});
        // A step other than the header's 1/30 shows that each frame keeps its own length.
        rec.Frame(0.05f);
        EXPECT_TRUE(rec.Close(err)) << err;
        return path;
    }
    std::string Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // the path is returned. Binary mode keeps line ends as given, which matters for a check
    // computed over the bytes.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path dir_;
    RecordingHeader header_;
};

TEST_F(InputRecordingTest, AReplayPutsBackEachFrameExactlyAndRunsItsActions) {
    std::string path = Record("good.kbrec"), err;
    InputReplay replay;
    ASSERT_TRUE(replay.Load(path, err)) << err;
    ASSERT_TRUE(replay.Matches(header_, err)) << err;
    ASSERT_EQ(replay.size(), 3u);
    kb::Script runner;
    float dt = 0;

    // Record leaves its last input behind; clearing it means that what is checked below can only
    // come from the replay.
    kb::Input::Reset();
    // NextStep tells the length of the coming frame and Play applies that frame and moves on, so
    // the two alternate, NextStep first.
    ASSERT_TRUE(replay.NextStep(dt));
    EXPECT_EQ(dt, 1.f / 30.f);
    replay.Play(runner, {1920, 1080});
    EXPECT_TRUE(kb::Input::GetButtonDown("Gas"));
    EXPECT_TRUE(kb::Input::GetButton("Gas"));

    ASSERT_TRUE(replay.NextStep(dt));
    replay.Play(runner, {1920, 1080});
    EXPECT_TRUE(kb::Input::GetButton("Gas"));
    EXPECT_FALSE(kb::Input::GetButtonDown("Gas")) << "the edge was only on the first frame";
    EXPECT_EQ(kb::Input::GetAxis("Horizontal"), 0.1f) << "the same bits";
    ASSERT_EQ(kb::Input::touches().size(), 1u);
    EXPECT_EQ(kb::Input::touches()[0].position.x, 961.25f);
    EXPECT_EQ(kb::Input::touches()[0].position.y, 33.3f);
    EXPECT_EQ(kb::Input::touches()[0].fingerId, 2000);

    ASSERT_TRUE(replay.NextStep(dt));
    EXPECT_EQ(dt, 0.05f);
    kb::MemoryLogSink log;  // attached while it lives
    replay.Play(runner, {960, 540});
    EXPECT_TRUE(kb::Input::GetButtonUp("Gas"));
    EXPECT_FALSE(kb::Input::GetButton("Gas"));
    EXPECT_TRUE(kb::Input::touches().empty());
    EXPECT_EQ(kb::Input::acceleration().x, 0.4f);
    EXPECT_EQ(kb::Input::GetAxis("Horizontal"), 0.1f) << "an axis not changed stays";
    EXPECT_EQ(log.lines, std::vector<std::string>{"Autopilot: taps START"})
        << "the noted line is logged again";
    EXPECT_EQ(runner.failures(), 0);
    EXPECT_FALSE(replay.NextStep(dt)) << "every frame played";
}

// Play alone moves through the frames, so the second call reaches the one with the touch. At half
// the width and height 961.25 becomes 480.625 and 33.3 becomes 16.65.
TEST_F(InputRecordingTest, TouchesAreScaledToAnotherScreen) {
    std::string path = Record("scaled.kbrec"), err;
    InputReplay replay;
    ASSERT_TRUE(replay.Load(path, err)) << err;
    kb::Script runner;
    replay.Play(runner, {960, 540});
    replay.Play(runner, {960, 540});
    ASSERT_EQ(kb::Input::touches().size(), 1u);
    EXPECT_FLOAT_EQ(kb::Input::touches()[0].position.x, 961.25f / 2);
    EXPECT_FLOAT_EQ(kb::Input::touches()[0].position.y, 33.3f / 2);
}

TEST_F(InputRecordingTest, BadAndForeignFilesAreRefusedWithAMessageNamingTheFault) {
    const std::string good = Text(Record("base.kbrec"));
    auto lines = [&] {
        std::vector<std::string> out;
        std::istringstream in(good);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }();
    auto join = [](const std::vector<std::string>& ls) {
        std::string s;
        for (const auto& l : ls) s += l + "\n";
        return s;
    };
    // Swaps one line and leaves the end line with its old check. A changed frame is therefore
    // caught by the check, while a bad magic or header line has to be reported before the check is
    // compared.
    auto with = [&](size_t i, const std::string& line) {
        auto ls = lines;
        ls[i] = line;
        return join(ls);
    };
    std::string garbage;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (int i = 0; i < 600; ++i) garbage += static_cast<char>(rng() % 256);

    RecordingHeader level = header_, seed = header_, step = header_, window = header_;
    level.playLevel = 3;
    seed.seed = 8;
    step.step = 0.05f;
    window.step.reset();
    struct Case {
        const char* name;
        std::string text;  // empty with `missing`: no file at all
        RecordingHeader run;
        const char* says;
        bool missing = false;
    };
    // The 60 bytes cut off are more than the end line, which is 37 with its newline for three
    // frames, so the cut falls inside the last frame.
    const Case cases[] = {
        {"no file", "", header_, "cannot read the recording", true},
        {"empty", "", header_, "is empty"},
        {"garbage", garbage, header_, "not a kerbside input recording"},
        {"wrong magic", with(0, "KERBSIDE SAVE"), header_, "not a kerbside input recording"},
        {"other version", with(1, R"({"version":2})"), header_, "version 2"},
        {"header not JSON", with(1, "{\"version\":1,"), header_, "header line is damaged"},
        {"header without seed", with(1, R"({"version":1,"play":[0,2],"vehicle":-1})"), header_,
         "header line is damaged"},
        {"cut in a frame", good.substr(0, good.size() - 60), header_, "cut short"},
        {"cut before the end line", join({lines.begin(), lines.end() - 1}), header_, "cut short"},
        {"a frame changed", with(3, R"({"held":["Brake"]})"), header_, "do not match"},
        {"a frame dropped",
         [&] {
             auto ls = lines;
             ls.erase(ls.begin() + 3);
             return join(ls);
         }(),
         header_, "do not match"},
        {"recorded for another level", good, level, "recorded for level 0:2, not level 0:3"},
        {"recorded with another seed", good, seed, "seed 7, not 8"},
        {"recorded with another step", good, step, "frame step"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string path = k.missing ? (dir_ / "none.kbrec").string() : Write("bad.kbrec", k.text);
        InputReplay replay;
        std::string err;
        // Matches runs only after a successful Load, so err holds the message of whichever
        // refused. The last three cases load well and fail in Matches, which must name the file
        // too.
        bool ok = replay.Load(path, err) && replay.Matches(k.run, err);
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(k.says), std::string::npos) << err;
        EXPECT_NE(err.find(path), std::string::npos) << "names the file: " << err;
    }
    // A window run's steps are its own: a headless replay of it at any step is fine.
    InputReplay replay;
    std::string err;
    RecordingHeader windowRun = header_;
    // With no step in the run's header, the 1/30 in the recording is no ground for refusal.
    windowRun.step.reset();
    std::string windowed = Write("window.kbrec", good);
    ASSERT_TRUE(replay.Load(windowed, err)) << err;
    EXPECT_TRUE(replay.Matches(windowRun, err)) << err;
}

TEST_F(InputRecordingTest, AFrameLineThatIsNotAFrameIsRefusedEvenWithAMatchingCheck) {
    // A file made to pass the check but holding a frame of the wrong shape.
    std::string good = Text(Record("shape.kbrec"));
    std::vector<std::string> ls;
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) ls.push_back(l);
    // Still valid JSON, but "held" is a string where a list belongs, so only a look at the frame's
    // shape can refuse it.
    ls[3] = R"({"held":"Gas"})";
    std::string body;
    // The loop stops before the old end line: the check covers every line above it, newlines
    // included.
    for (size_t i = 0; i + 1 < ls.size(); ++i) body += ls[i] + "\n";
    char check[24];
    // Sixteen zero-padded hex digits and the terminator take 17 of the 24 bytes.
    std::snprintf(check, sizeof check, "%016llx",
                  static_cast<unsigned long long>(kb::RecordingHash(body)));
    // The count stays 3 because a frame was replaced, not removed.
    body += std::string(R"({"end":3,"check":")") + check + "\"}\n";
    InputReplay replay;
    std::string err;
    EXPECT_FALSE(replay.Load(Write("shape2.kbrec", body), err));
    EXPECT_NE(err.find("line 4: not a frame"), std::string::npos) << err;
}

}  // namespace
