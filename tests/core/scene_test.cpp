// Scenes from files: the build list, loading at once and in the background with
// held activation, persistent objects, and files that must fail as a whole.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/core/scene_file.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene.h"

namespace {

// Writes scene and prefab files into a content folder, loads them through the engine and checks
// the objects that result. Marker is the probe: its registered fields receive values and
// references from the JSON, and its static counter tells how many components have woken. SetUp
// writes the files before it loads the build list, since the tests then ask for scenes by the
// names and indices in that list. A requested scene takes over during a later engine frame, so the
// tests call Frame or RunFor between the request and the checks.
class Marker : public kb::Component {
    KB_TYPE(Marker, kb::Component)
  public:
    int value = 0;
    float speed = 1;
    std::string text;
    kb::Ref<kb::GameObject> target;
    // Shared by all Markers and by all tests of the process, so SetUp has to set it back to 0.
    static int awakes;
    void Awake() override { ++awakes; }
};
int Marker::awakes = 0;
// These names are the keys a component entry may use in a scene file. A key outside the list, such
// as "bogus" below, makes the load fail.
KB_REFLECT(Marker) {
    t.field("value", &Marker::value)
        .field("speed", &Marker::speed)
        .field("text", &Marker::text)
        .field("target", &Marker::target);
}

// Builds a scene text with n flat objects, each with one Marker. The comma goes before every
// object but the first: n = 2 gives o0 and o1 with values 0 and 1, and n = 0 gives an empty list
// that is still valid JSON.
std::string SceneWithObjects(int n) {
    std::string s = R"({"objects":[)";
    for (int i = 0; i < n; ++i) {
        if (i) s += ",";
        s += R"({"id":"o)" + std::to_string(i) + R"(","name":"obj)" + std::to_string(i) +
             R"(","components":[{"type":"Marker","value":)" + std::to_string(i) + "}]}";
    }
    return s + "]}";
}

class SceneTest : public kbtest::ContentTest {
  protected:
    void SetUp() override {
        // The order sets the build index: Menu is 0, Big is 1, Broken is 2. Tests load Big by the
        // number 1, so a new entry belongs at the end.
        content.Write("scenes/build_list.json",
                      R"({"scenes":[{"name":"Menu","file":"scenes/menu.json"},
                                    {"name":"Big","file":"scenes/big.json"},
                                    {"name":"Broken","file":"scenes/broken.json"}]})");
        // Object "a" refers to "b", which comes later in the file, so references can be resolved
        // only after all objects are known. Logo carries the only Marker, which makes the expected
        // wake count 1.
        content.Write("scenes/menu.json", R"({"objects":[
            {"id":"a","name":"Logo","tag":"Finish","position":[1,2,3],
             "components":[{"type":"Marker","value":7,"text":"hi","target":{"ref":"b"}}],
             "children":[{"name":"Child"}]},
            {"id":"b","name":"Other"}]})");
        content.Write("scenes/big.json", SceneWithObjects(1000));
        // Valid JSON with a component type that is not registered, so the failure comes from
        // building the scene and not from parsing it.
        content.Write("scenes/broken.json",
                      R"({"objects":[{"name":"x","components":[{"type":"Nope"}]}]})");
        ASSERT_TRUE(engine.LoadBuildList());
        Marker::awakes = 0;
    }
};

TEST_F(SceneTest, LoadAtOnceTakesEffectAtTheEndOfTheFrameWithFieldsAndReferences) {
    ASSERT_TRUE(kb::SceneManager::LoadScene("Menu"));
    // LoadScene has already returned true, yet the old scene stays active until the frame has run.
    EXPECT_EQ(kb::SceneManager::GetActiveScene()->name(), "T");
    engine.Frame(0.02f);
    EXPECT_EQ(kb::SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_EQ(kb::SceneManager::GetActiveScene()->buildIndex(), 0);
    auto* logo = kb::GameObject::FindWithTag("Finish");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->transform()->position(), (kb::Vec3{1, 2, 3}));
    auto* m = logo->GetComponent<Marker>();
    EXPECT_EQ(m->value, 7);
    EXPECT_EQ(m->text, "hi");
    EXPECT_EQ(m->target.get(), kb::GameObject::Find("Other"));
    EXPECT_NE(kb::GameObject::Find("Logo/Child"), nullptr);
    EXPECT_EQ(Marker::awakes, 1);
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndHoldsAtNinetyPercent) {
    auto op = kb::SceneManager::LoadSceneAsync(1);
    // Set before the first frame, so the load cannot activate before the hold is in place.
    op->allowSceneActivation = false;
    float last = 0;
    for (int i = 0; i < 20; ++i) {
        engine.Frame(0.02f);
        // Progress may stand still but must not fall from one frame to the next.
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(kb::SceneManager::GetActiveScene()->name(), "T");
    EXPECT_EQ(Marker::awakes, 0);  // nothing of the held scene has woken
    op->allowSceneActivation = true;
    // One frame is enough to finish: the load was waiting for permission alone, and all 1000
    // Markers wake in this frame.
    engine.Frame(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_EQ(kb::SceneManager::GetActiveScene()->name(), "Big");
    EXPECT_EQ(Marker::awakes, 1000);
}

TEST_F(SceneTest, PersistentObjectsSurviveSceneChangesOthersDie) {
    auto* keep = kb::GameObject::Create("Registry");
    kb::Object::DontDestroyOnLoad(keep);
    // A kb::Ref turns false once its object is destroyed, so it can be tested after the switch,
    // where a plain pointer would dangle.
    kb::Ref<kb::GameObject> gone(kb::GameObject::Create("Temp"));
    kb::SceneManager::LoadScene("Menu");
    engine.Frame(0.02f);
    // A second switch, this time by index, shows that the mark outlasts more than one change and
    // that Menu's own objects go away with Menu.
    kb::SceneManager::LoadScene(1);
    engine.Frame(0.02f);
    EXPECT_EQ(kb::GameObject::Find("Registry"), keep);
    EXPECT_TRUE(keep->persistent());
    EXPECT_FALSE(gone);
    EXPECT_EQ(kb::GameObject::Find("Logo"), nullptr);
}

TEST_F(SceneTest, ObjectsMadeAfterASceneSwitchGoToTheNewScene) {
    // Loading a file sets the scene its objects go to and restores it after;
    // restoring the then active scene by name left new objects aimed at a
    // scene the switch frees.
    for (const char* name : {"Menu", "Big", "Menu"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(kb::SceneManager::LoadScene(name));
        engine.Frame(0.02f);
        // Created after the frame that made the switch, so the active scene is already the new
        // one.
        kb::GameObject* later = kb::GameObject::Create("Later");
        EXPECT_EQ(later->scene(), kb::SceneManager::GetActiveScene());
        EXPECT_EQ(kb::GameObject::Find("Later"), later);
    }
}

TEST_F(SceneTest, UnknownOrBrokenScenesFailClearlyAndKeepTheCurrentOne) {
    kb::MemoryLogSink sink;
    // A name or index outside the build list is refused at once with false. "Broken" is in the
    // list, so its load starts, returns an operation and reports the failure there.
    EXPECT_FALSE(kb::SceneManager::LoadScene("Missing"));
    EXPECT_FALSE(kb::SceneManager::LoadScene(99));
    auto op = kb::SceneManager::LoadSceneAsync("Broken");
    engine.RunFor(0.2f, 0.02f);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_NE(op->error.find("Nope"), std::string::npos);
    EXPECT_EQ(kb::SceneManager::GetActiveScene()->name(), "T");
    // The object "x" stands in the file before its bad component, and still nothing of it may be
    // left.
    EXPECT_EQ(kb::GameObject::Find("x"), nullptr);
    EXPECT_TRUE(sink.Contains("Missing"));
}

TEST_F(SceneTest, MalformedFilesFailAsAWholeNamingFileAndElement) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Each row pairs a file text with a fragment its error must contain: broken syntax, an id used
    // twice, text for an int field, an unknown field, and a reference to an id that no object has.
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"objects":[{"id":"a"},{"id":"a"}]})", "a"},
        {R"({"objects":[{"name":"x","components":[{"type":"Marker","value":"seven"}]}]})", "value"},
        {R"({"objects":[{"name":"x","components":[{"type":"Marker","bogus":1}]}]})", "bogus"},
        {R"({"objects":[{"name":"x","components":[{"type":"Marker","target":{"ref":"zz"}}]}]})",
         "zz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        content.Write("scenes/bad.json", c.text);
        // Index 3 follows the three entries from SetUp. The entry is removed at the end of the
        // pass, so the name "Bad" never stands in the list twice.
        engine.buildList().push_back({3, "Bad", "scenes/bad.json"});
        auto op = kb::SceneManager::LoadSceneAsync("Bad");
        engine.RunFor(0.1f, 0.02f);
        EXPECT_TRUE(op->failed);
        EXPECT_NE(op->error.find("scenes/bad.json"), std::string::npos) << op->error;
        EXPECT_NE(op->error.find(c.expect), std::string::npos) << op->error;
        EXPECT_EQ(kb::GameObject::Find("x"), nullptr);
        engine.buildList().pop_back();
    }
}

TEST_F(SceneTest, InstantiateCopiesTheTreeAndRemapsInternalReferences) {
    // A prefab file holds one "object" where a scene holds a list of "objects". The reference from
    // the root to its child "k" is the one that copying has to redirect.
    content.Write("prefabs/stop.json", R"({"object":{"id":"r","name":"Stop","components":[
        {"type":"Marker","value":3,"target":{"ref":"k"}}],
        "children":[{"id":"k","name":"Kid"}]}})");
    std::string err;
    kb::GameObject* tmpl = kb::LoadPrefabTemplate("prefabs/stop", err);
    ASSERT_NE(tmpl, nullptr) << err;
    EXPECT_EQ(kb::GameObject::Find("Kid"), nullptr);  // templates are never found
    kb::GameObject* a = kb::Instantiate(tmpl, kb::Vec3{5, 0, 0}, kb::Quat());
    kb::GameObject* b = kb::Instantiate(tmpl);
    auto* ma = a->GetComponent<Marker>();
    EXPECT_EQ(ma->value, 3);
    // The copy's target must be its own Kid. Had the pointer been copied as it was, a and b would
    // share the template's child, and both this check and the next would fail.
    EXPECT_EQ(ma->target.get(), a->transform()->Find("Kid")->gameObject());
    EXPECT_NE(ma->target.get(), b->GetComponent<Marker>()->target.get());
    EXPECT_EQ(a->transform()->position(), (kb::Vec3{5, 0, 0}));
}

}  // namespace
