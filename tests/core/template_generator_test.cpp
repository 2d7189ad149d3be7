// Templates made from descriptions: a content file {"kind": ..., ...} goes to
// the generator registered for its kind, whose prefab document is built like a
// prefab file; every way that can go wrong is a failed load naming the file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "content_fixture.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace {

// A row of `count` posts named after the description's "name", "gap" metres apart.
bool MakeRow(const std::string&, const kb::json& d, kb::json& prefab, std::string& err) {
    // The type is checked before the value is read. Text such as "three" and a number written 3.0
    // both fail here, since the JSON library keeps integers and floats apart. The message starts
    // with the field name, and the tests expect the file name in front of it.
    if (!d.contains("count") || !d["count"].is_number_integer()) {
        err = "count: expected a whole number of posts";
        return false;
    }
    int count = d["count"].get<int>();
    // Zero and negative counts pass the type check above, so they need their own refusal: 0 gives
    // "count: 0 posts make no row".
    if (count < 1) {
        err = "count: " + std::to_string(count) + " posts make no row";
        return false;
    }
    // A description without "gap" gets 2 metres.
    float gap = d.value("gap", 2.f);
    kb::json kids = kb::json::array();
    // Posts start at the row's origin and run along z: with gap 2.5 and count 3 they stand at 0,
    // 2.5 and 5.
    for (int i = 0; i < count; ++i)
        kids.push_back({{"name", "Post" + std::to_string(i)},
                        {"position", {0, 0, gap * static_cast<float>(i)}}});
    // The result has the shape of a prefab file, one root under "object" with the posts as its
    // children. The description's name goes to the root, or "Row" if it has none.
    prefab = {{"object", {{"name", d.value("name", "Row")}, {"children", kids}}}};
    return true;
}

// Counts the runs of the "row" generator, which shows whether a second load came from the cache.
int g_calls = 0;

// Registers four kinds of generator, each for one outcome: a good row, an exception, a success
// without an object, and a document with an unknown component. The content files pick one through
// their "kind".
class TemplateGeneratorTest : public kbtest::ContentTest {
  protected:
    void SetUp() override {
        g_calls = 0;
        kb::RegisterTemplateGenerator(
            "row", [](const std::string& r, const kb::json& d, kb::json& out, std::string& err) {
                ++g_calls;
                return MakeRow(r, d, out, err);
            });
        kb::RegisterTemplateGenerator(
            "throws", [](const std::string&, const kb::json& d, kb::json&, std::string&) -> bool {
                // A sloppy generator reading a member of the wrong type.
                return d.at("missing").get<int>() > 0;
            });
        // Returns true but writes an empty "objects" list and no "object", so the loader has to
        // check the document and not just the return value.
        kb::RegisterTemplateGenerator(
            "empty", [](const std::string&, const kb::json&, kb::json& out, std::string&) {
                out = {{"objects", kb::json::array()}};
                return true;
            });
        kb::RegisterTemplateGenerator(
            "unknowntype", [](const std::string&, const kb::json&, kb::json& out, std::string&) {
                // The generator itself succeeds here. The load fails later, when the prefab is
                // built and the component type is not found.
                out = {{"object", {{"name", "X"}, {"components", {{{"type", "NoSuchThing"}}}}}}};
                return true;
            });
        // Maps an address to a resource: "Assets/Rows/fence.prefab" loses the suffix ".prefab",
        // and its prefix is replaced, which gives "rows/fence".
        content.Write(
            "catalog.json",
            R"({"prefixes":[{"address":"Assets/Rows/","file":"rows/","strip":".prefab"}]})");
        content.Write("rows/fence.json", R"({"kind":"row","name":"Fence","count":3,"gap":2.5})");
        // The scene names its object "Yard" while the description says "Fence". The test looks it
        // up by the scene's name, so that one has to win.
        content.Write("scenes/yard.json", R"({"objects":[{"prefab":"rows/fence","name":"Yard"}]})");
        content.Write("scenes/build_list.json",
                      R"({"scenes":[{"name":"Yard","file":"scenes/yard.json"}]})");
        // Must come after build_list.json is written.
        ASSERT_TRUE(engine.LoadBuildList());
    }
};

TEST_F(TemplateGeneratorTest, ADescriptionLoadsAsTheTemplateItsGeneratorMakes) {
    auto load = kb::Addressables::LoadAssetAsync("Assets/Rows/fence.prefab");
    // The load is asynchronous, and its result is checked after one frame.
    engine.Frame(0.02f);
    ASSERT_TRUE(load->succeeded) << load->error;
    auto* tmpl = load->resultAs<kb::GameObject>();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->name(), "Fence");
    kb::GameObject* fence = kb::Instantiate(tmpl);
    ASSERT_EQ(fence->transform()->childCount(), 3);
    // The third post has index 2, so its z is 2 * 2.5 = 5.
    EXPECT_FLOAT_EQ(fence->transform()->GetChild(2)->localPosition().z, 5.f);

    // Cached like any template: the same resource is generated once.
    EXPECT_EQ(kb::Resources::Load<kb::GameObject>("rows/fence"), tmpl);
    // Two loads, one through the address and one through the resource name, ran the generator
    // once.
    EXPECT_EQ(g_calls, 1);
}

TEST_F(TemplateGeneratorTest, ASceneFileMayPlaceADescriptionAsAPrefab) {
    ASSERT_TRUE(kb::SceneManager::LoadScene("Yard"));
    engine.Frame(0.02f);
    kb::GameObject* yard = kb::GameObject::Find("Yard");
    ASSERT_NE(yard, nullptr);
    // The three children are Fence's posts, so the scene loader went through the generator too.
    EXPECT_EQ(yard->transform()->childCount(), 3);
}

TEST_F(TemplateGeneratorTest, EveryBrokenDescriptionIsAFailedLoadNamingTheFileAndTheElement) {
    struct Case {
        const char* file;
        const char* text;
        const char* why;
    };
    // Each expected text begins with the file name and then names the element or reason, so a
    // message without the file fails the test. The last row is cut off in the middle, so it breaks
    // before any generator is chosen.
    const Case cases[] = {
        {"rows/short.json", R"({"kind":"row","count":0})", "rows/short.json: count: 0 posts"},
        {"rows/typo.json", R"({"kind":"row","count":"three"})", "rows/typo.json: count: expected"},
        {"rows/unknown.json", R"({"kind":"hedge","count":3})",
         "rows/unknown.json: no template generator for kind 'hedge'"},
        {"rows/nokind.json", R"({"kind":7})", "rows/nokind.json: \"kind\" must name"},
        {"rows/throws.json", R"({"kind":"throws"})", "rows/throws.json: "},
        {"rows/empty.json", R"({"kind":"empty"})",
         "rows/empty.json: the 'empty' generator made no"},
        {"rows/badtype.json", R"({"kind":"unknowntype"})",
         "rows/badtype.json: object 'X' components[0]: unknown component type 'NoSuchThing'"},
        {"rows/broken.json", R"({"kind":"row",)", "rows/broken.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        content.Write(c.file, c.text);
        // Drops the five characters of ".json", since resources are named without them:
        // "rows/short.json" becomes "rows/short". This name lacks the catalog's prefix and is
        // asked for directly.
        std::string name = std::string(c.file).substr(0, std::string(c.file).size() - 5);
        // A new sink for each case, so the count of one "Asset load failed" line belongs to this
        // load alone.
        kb::MemoryLogSink sink;
        auto load = kb::Addressables::LoadAssetAsync(name);
        engine.Frame(0.02f);
        // A failed load still counts as done. Callers tell it apart by succeeded being false and
        // the result being null.
        ASSERT_TRUE(load->isDone);
        EXPECT_FALSE(load->succeeded);
        EXPECT_EQ(load->result(), nullptr);
        EXPECT_NE(load->error.find(c.why), std::string::npos) << load->error;
        EXPECT_EQ(sink.Count("Asset load failed"), 1);
        // Nothing of a failed build stays behind in the scene.
        EXPECT_EQ(kb::GameObject::Find("X"), nullptr);
    }
}

}  // namespace
