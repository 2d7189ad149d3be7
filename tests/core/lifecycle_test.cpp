// The order in which components hear about their lives, including activation
// through a parent and destruction deferred to the end of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace {

// Records which callbacks a component gets, and in what order, while a real engine runs frame by
// frame. Probe adds its label and the callback's name to this shared list; the tests create,
// switch or destroy objects, call Frame and compare the list with the expected order. Many clear
// it midway so that only the step under test is compared.
std::vector<std::string> g_events;

class Probe : public kb::Component {
    KB_TYPE(Probe, kb::Component)
  public:
    std::string label = "p";
    void Awake() override { g_events.push_back(label + ".Awake"); }
    void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
    void Start() override { g_events.push_back(label + ".Start"); }
    void FixedUpdate() override { g_events.push_back(label + ".FixedUpdate"); }
    void Update() override { g_events.push_back(label + ".Update"); }
    void LateUpdate() override { g_events.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
};
KB_REFLECT(Probe) {
    t.field("label", &Probe::label);
}

class LifecycleTest : public ::testing::Test {
  protected:
    // The list outlives each test, so it is emptied here. With a fixed step of 0.02, a frame of
    // 0.02 seconds owes exactly one FixedUpdate.
    void SetUp() override {
        g_events.clear();
        engine.ResetActiveScene("T");
        engine.clock().fixedDeltaTime = 0.02f;
    }
    kb::Engine engine;
};

TEST_F(LifecycleTest, FirstFrameRunsAwakeEnableStartThenPerFrameCallsInOrder) {
    auto* go = kb::GameObject::Create("a");
    go->AddComponent<Probe>();
    // Both run inside AddComponent because the object is active; Start waits for the next frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_events.clear();
    engine.Frame(0.02f);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildrenAndReactivationDoesNotAwakeAgain) {
    auto* parent = kb::GameObject::Create("parent");
    auto* child = kb::GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    // The label changes only after Awake and OnEnable were recorded as "p", so the clear below
    // also removes those two.
    child->AddComponent<Probe>()->label = "c";
    engine.Frame(0.02f);
    g_events.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // A whole frame passes while the parent is off, yet the expected list has no updates between
    // OnDisable and OnEnable. Start does not run a second time either.
    engine.Frame(0.02f);
    parent->SetActive(true);
    engine.Frame(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.FixedUpdate",
                                                  "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnlyWhenFirstActivated) {
    auto* go = kb::GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Probe>();
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndHidesFromFind) {
    auto* go = kb::GameObject::Create("doomed");
    go->setTag("Player");
    go->AddComponent<Probe>();
    engine.Frame(0.02f);
    g_events.clear();
    // The reference does not keep the object alive: once the object is gone it tests false, and
    // using it throws.
    kb::Ref<kb::GameObject> ref(go);

    kb::Object::Destroy(go);
    EXPECT_TRUE(ref);  // still answers until the frame ends
    // Searches skip the object at once, although it still exists until the frame ends.
    EXPECT_EQ(kb::GameObject::FindWithTag("Player"), nullptr);
    engine.Frame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_events.back(), "p.OnDestroy");
    EXPECT_THROW(ref->name(), kb::NullReference);
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    struct Thrower : kb::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Added before the Probe. LateUpdate comes after the Update calls, so finding it shows that
    // the frame went on past the exception.
    kb::GameObject::Create("t")->AddComponent<Thrower>();
    kb::GameObject::Create("a")->AddComponent<Probe>();
    engine.Frame(0.02f);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "p.LateUpdate"), g_events.end());
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    auto* go = kb::GameObject::Create("a");
    go->AddComponent<Probe>();
    engine.Frame(0.1f);  // five fixed steps owed
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p.FixedUpdate"), 5);
    g_events.clear();
    // A scale of zero lets no scaled time build up, so no fixed step is owed, while Update still
    // runs once per frame.
    kb::Time::setTimeScale(0);
    engine.Frame(0.1f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p.FixedUpdate"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p.Update"), 1);
    // The scale is set through a static call, not on the fixture's engine, so it is put back
    // before the test ends.
    kb::Time::setTimeScale(1);
}

}  // namespace
