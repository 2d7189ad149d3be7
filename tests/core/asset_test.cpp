// Content by address and by resource name: data assets, templates, the catalog,
// failures, and the rule that an asynchronous load completes on a later frame.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/core/content_path.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace {

// Checks how content is found, loaded and refused. A fixture fills a temporary folder with a small
// catalog and the files it points to; the tests then ask for them by address through Addressables,
// whose loads finish during an engine frame, or by name through Resources, which answers at once.
// The "type" member of a data file picks the asset class to build, here TestLevel, and its
// reflected fields take the other members. The path rule underneath is also tested directly,
// without an engine.
class TestLevel : public kb::Asset {
    KB_TYPE(TestLevel, kb::Asset)
  public:
    std::string objective = "none";
    float fuel = 100;
    int weather = 0;
};
// The strings are the member names looked for in the JSON. A member of the wrong kind, such as
// text for fuel, fails the whole load.
KB_REFLECT(TestLevel) {
    t.field("objective", &TestLevel::objective)
        .field("fuel", &TestLevel::fuel)
        .field("weather", &TestLevel::weather);
}

class AssetTest : public kbtest::ContentTest {
  protected:
    void SetUp() override {
        // Addresses and resources map one name to one file, while a prefix maps a family:
        // "Assets/Levels/Mode0/3.asset" swaps its start for "data/m" and drops ".asset", which
        // gives data/m0/3.json.
        content.Write("catalog.json",
                      R"({"addresses":{"ScriptableObj/LevelsData/LevelMode0/0":"data/l0.json",
                                                       "prefabs/PlayerVehicles/0":"prefabs/bus.json"},
                                          "resources":{"UI/Main":"ui/main.json"},
                                          "prefixes":[{"address":"Assets/Levels/Mode","file":"data/m",
                                                       "strip":".asset"}]})");
        content.Write("data/m0/3.json", R"({"type":"TestLevel","objective":"Third"})");
        content.Write("data/l0.json", R"({"type":"TestLevel","objective":"Pick up","fuel":40.5})");
        content.Write("prefabs/bus.json", R"({"object":{"name":"Bus","tag":"Player"}})");
        content.Write("ui/main.json", R"({"object":{"name":"MainUI"}})");
        // Not in the catalog, so it is reached by its file name, "data/bad".
        content.Write("data/bad.json", R"({"type":"TestLevel","fuel":"lots"})");
    }
};

TEST_F(AssetTest, AsyncLoadCompletesOnALaterFrameWithTheDataAsset) {
    auto load = kb::Addressables::LoadAssetAsync("ScriptableObj/LevelsData/LevelMode0/0");
    // Stays -1 if the callback never runs, which fails the comparison with the requesting frame
    // below.
    int completedOnFrame = -1;
    load->OnCompleted([&](kb::AssetLoad&) { completedOnFrame = kb::Time::frameCount(); });
    EXPECT_FALSE(load->isDone);
    int requested = kb::Time::frameCount();
    engine.Frame(0.02f);
    ASSERT_TRUE(load->isDone);
    EXPECT_TRUE(load->succeeded);
    EXPECT_GT(completedOnFrame, requested);
    auto* level = load->resultAs<TestLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->objective, "Pick up");
    EXPECT_FLOAT_EQ(level->fuel, 40.5f);
    EXPECT_EQ(level->weather, 0);  // missing members keep their defaults
    EXPECT_EQ(level->resourceName, "ScriptableObj/LevelsData/LevelMode0/0");

    // Shared: the same address gives the same asset until released.
    auto again = kb::Addressables::LoadAssetAsync("ScriptableObj/LevelsData/LevelMode0/0");
    engine.Frame(0.02f);
    EXPECT_EQ(again->result(), load->result());
    // Release goes by address, not by handle. A handle does not keep the asset, so its result
    // turns null and level must not be used after this.
    kb::Addressables::Release("ScriptableObj/LevelsData/LevelMode0/0");
    EXPECT_EQ(load->result(), nullptr);
}

TEST_F(AssetTest, AddressFamiliesMapThroughPrefixesAndStayInsideTheContent) {
    auto good = kb::Addressables::LoadAssetAsync("Assets/Levels/Mode0/3.asset");
    // Fits both the prefix and the ending, so the mapping alone would let it through; the ".."
    // steps must be refused after it.
    auto climbing =
        kb::Addressables::LoadAssetAsync("Assets/Levels/Mode/../../../etc/passwd.asset");
    auto wrongEnd = kb::Addressables::LoadAssetAsync("Assets/Levels/Mode0/3.prefab");
    engine.Frame(0.02f);
    ASSERT_TRUE(good->succeeded) << good->error;
    EXPECT_EQ(good->resultAs<TestLevel>()->objective, "Third");
    EXPECT_FALSE(climbing->succeeded);
    EXPECT_NE(climbing->error.find("not a content name"), std::string::npos) << climbing->error;
    EXPECT_FALSE(wrongEnd->succeeded);
}

TEST_F(AssetTest, TemplatesLoadByAddressAndResourcesByNameAtOnce) {
    auto load = kb::Addressables::LoadAssetAsync("prefabs/PlayerVehicles/0");
    engine.Frame(0.02f);
    auto* tmpl = load->resultAs<kb::GameObject>();
    ASSERT_NE(tmpl, nullptr);
    kb::GameObject* bus = kb::Instantiate(tmpl);
    EXPECT_TRUE(bus->CompareTag("Player"));
    // No frame is run between the call and the check, since this load is synchronous.
    EXPECT_NE(kb::Resources::Load<kb::GameObject>("UI/Main"), nullptr);
    // Names not in the catalog are file names under the content folder.
    EXPECT_NE(kb::Resources::Load<kb::GameObject>("prefabs/bus"), nullptr);
}

TEST_F(AssetTest, BadNamesAndBadFilesFailWithOneClearLine) {
    struct Case {
        const char* name;
        const char* why;
    };
    // The second member is a piece of the expected error: the name itself, the path rule, or the
    // field that could not be read.
    const Case cases[] = {
        {"no/such/thing", "no/such/thing"},
        {"../../etc/passwd", "not a content name"},
        {"/etc/passwd", "not a content name"},
        {"data/bad", "fuel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kb::MemoryLogSink sink;
        auto load = kb::Addressables::LoadAssetAsync(c.name);
        engine.Frame(0.02f);
        EXPECT_TRUE(load->isDone);
        EXPECT_FALSE(load->succeeded);
        EXPECT_EQ(load->result(), nullptr);
        EXPECT_NE(load->error.find(c.why), std::string::npos) << load->error;
        // Counted before the Resources call below, so that it covers the asynchronous load alone.
        EXPECT_EQ(sink.Count("Asset load failed"), 1);
        EXPECT_EQ(kb::Resources::Load(c.name), nullptr);
    }
}

TEST(ContentPathTest, RefusesNamesThatLeaveTheContentFolder) {
    kbtest::TempContent content;
    content.Write("ok/file.json", "{}");
    // "escape/passwd" looks harmless as text; only following the link shows that it ends outside
    // the folder.
    std::filesystem::create_symlink("/etc", std::filesystem::path(content.dir()) / "escape");
    struct Case {
        const char* name;
        bool accepted;
    };
    // A name is judged by where it leads, not by whether the file exists, so "missing.json" is
    // accepted.
    const Case cases[] = {
        {"ok/file.json", true},   {"ok/./file.json", true}, {"missing.json", true},
        {"../x.json", false},     {"ok/../../x", false},    {"/etc/passwd", false},
        {"ok\\file.json", false}, {"escape/passwd", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kb::ContentPath(content.dir(), c.name).has_value(), c.accepted);
    }
    // The length of 14 keeps the NUL and the "x" after the 12 characters of the name; without it
    // the string would end at the NUL and be the accepted "ok/file.json".
    EXPECT_FALSE(kb::ContentPath(content.dir(), std::string("ok/file.json\0x", 14)).has_value());
}

}  // namespace
