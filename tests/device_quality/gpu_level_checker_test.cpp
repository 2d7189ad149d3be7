// The hardware score: the classes at their boundaries, the quality level the
// start sets, unknown facts, a software rasteriser, a level fixed on the
// command line, one checker per run and the low-memory quit.
#include <string>

#include "device/GPULevelChecker.h"
#include "device_fixture.h"

namespace kbtest {
namespace {

using Level = kb::GPULevelChecker::GraphicLevelGPUBased;

struct ScoreCase {
    const char* name;
    float score;
    Level level;
    int quality;
};

class ScoreClass : public DeviceCheckTest, public ::testing::WithParamInterface<ScoreCase> {};

// Classify takes the score directly, so no facts are set and no frame is run.
TEST_P(ScoreClass, BoundariesGiveTheirClassAndQualityLevel) {
    const ScoreCase& c = GetParam();
    auto* g = kb::GameObject::Create("Checker")->AddComponent<kb::GPULevelChecker>();
    EXPECT_EQ(g->Classify(c.score), c.level);
    EXPECT_EQ(kb::GPULevelChecker::QualityLevelOf(c.level), c.quality);
}

// 55 and 35 belong to the upper class, so 54.9 is already Standered and 34.9 already Low.
INSTANTIATE_TEST_SUITE_P(Scores, ScoreClass,
                         ::testing::Values(ScoreCase{"Score100", 100, Level::High, 2},
                                           ScoreCase{"Score55", 55, Level::High, 2},
                                           ScoreCase{"Score54_9", 54.9f, Level::Standered, 1},
                                           ScoreCase{"Score35", 35, Level::Standered, 1},
                                           ScoreCase{"Score34_9", 34.9f, Level::Low, 0},
                                           ScoreCase{"Score0", 0, Level::Low, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Facts as the device reports them, with -1 for unknown, and the score and level they must give.
struct FactsCase {
    const char* name;
    int memory, graphics, cores, mhz;
    float score;
    int quality;
};

class FactsScore : public DeviceCheckTest, public ::testing::WithParamInterface<FactsCase> {};

// The four facts are added as plain numbers: 6000 + 1000 + 8 + 2892 = 9900. A -1 must not enter
// the sum: 9900 with three of them would make 9897, score about 54.98 and get level 1 instead of
// 2.
TEST_P(FactsScore, StartScoresTheFactsAndSetsTheLevel) {
    const FactsCase& c = GetParam();
    device.facts.systemMemorySize = c.memory;
    device.facts.graphicsMemorySize = c.graphics;
    device.facts.processorCount = c.cores;
    device.facts.processorFrequency = c.mhz;
    // Starts at a level other than the expected one, 0 when 1 is expected and 1 otherwise, so a
    // checker that sets nothing fails.
    kb::QualitySettings::SetQualityLevel(c.quality == 1 ? 0 : 1);
    auto* g = kb::GameObject::Create("Checker")->AddComponent<kb::GPULevelChecker>();
    engine.Frame(0.02f);
    // One unit in the sum moves the score by 25 / 4500, about 0.0056, so this tolerance still
    // tells 9899 from 9900.
    EXPECT_NEAR(g->score(), c.score, 1e-3f);
    EXPECT_EQ(kb::QualitySettings::GetQualityLevel(), c.quality);
    // The log keeps the fact as reported: unknown graphics memory shows as -1 although it scores
    // as nothing.
    EXPECT_EQ(log.Count("graphicsMemorySize" + std::to_string(c.graphics)), 1);
    EXPECT_TRUE(log.Contains(" %"));
}

// Score = sum x 25 / 4500: a sum of 9900 scores 55, of 6300 scores 35.
INSTANTIATE_TEST_SUITE_P(
    Facts, FactsScore,
    ::testing::Values(FactsCase{"Exactly55", 6000, 1000, 8, 2892, 55, 2},
                      FactsCase{"JustUnder55", 6000, 1000, 8, 2891, 54.99444f, 1},
                      FactsCase{"Exactly35", 4000, 512, 4, 1784, 35, 1},
                      FactsCase{"JustUnder35", 4000, 512, 4, 1783, 34.99444f, 0},
                      // Unknown facts count as nothing, not as minus one.
                      FactsCase{"UnknownGraphics", 9900, -1, -1, -1, 55, 2},
                      FactsCase{"UnknownEverything", -1, -1, -1, -1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceCheckTest, ASoftwareRasteriserIsRatedLowWhateverTheScore) {
    // This alone scores 24000 x 25 / 4500 = 133.3. The score is kept; only the class is forced to
    // Low.
    device.facts.systemMemorySize = 24000;
    device.facts.graphicsDeviceName = "llvmpipe (LLVM 15.0.6, 256 bits)";
    kb::QualitySettings::SetQualityLevel(2);
    auto* g = kb::GameObject::Create("Checker")->AddComponent<kb::GPULevelChecker>();
    engine.Frame(0.02f);
    EXPECT_GT(g->score(), 55.f);
    EXPECT_EQ(kb::GPULevelChecker::graphicLevelGPUBased, Level::Low);
    EXPECT_EQ(kb::QualitySettings::GetQualityLevel(), 0);
}

TEST_F(DeviceCheckTest, ALevelFromTheCommandLineIsKept) {
    device.facts.systemMemorySize = 512;  // would be Low
    // This static value outlives the test; the fixture's constructor sets it back to -1, no level
    // given, before the next one.
    kb::Launch::quality = 2;
    kb::QualitySettings::SetQualityLevel(2);
    kb::GameObject::Create("Checker")->AddComponent<kb::GPULevelChecker>();
    engine.Frame(0.02f);
    // The class is still worked out from the facts; it just must not reach the quality level,
    // which stays at 2.
    EXPECT_EQ(kb::GPULevelChecker::graphicLevelGPUBased, Level::Low);
    EXPECT_EQ(kb::QualitySettings::GetQualityLevel(), 2);
}

TEST_F(DeviceCheckTest, OneCheckerPerRunSurvivesSceneChangesAndQuitsOnLowMemory) {
    auto* first = kb::GameObject::Create("Checker")->AddComponent<kb::GPULevelChecker>();
    engine.Frame(0.02f);
    ASSERT_EQ(kb::GPULevelChecker::Instance.get(), first);
    // The first scene again: its checker goes, the first one stays.
    engine.ResetActiveScene("Splash");
    // It has the same name as the first, so Find below shows which of the two is left once the
    // frame has run.
    kb::GameObject* again = kb::GameObject::Create("Checker");
    again->AddComponent<kb::GPULevelChecker>();
    engine.Frame(0.02f);
    EXPECT_EQ(kb::GPULevelChecker::Instance.get(), first);
    EXPECT_EQ(kb::GameObject::Find("Checker"), first->gameObject());

    EXPECT_FALSE(engine.quitRequested());
    // The notice is handled inside this call: the log and the quit request are checked with no
    // frame between.
    kb::Device::NotifyLowMemory();
    EXPECT_EQ(log.Count("Memory Low"), 1);  // one listener, not one per checker made
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace kbtest
