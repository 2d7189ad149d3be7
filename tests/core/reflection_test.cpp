// One registration serves files, bindings, scheduled calls and messages: the
// operations are found by name and their argument converted to the parameter.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "platform/reflect.h"

namespace {

// Sends operations by name to a tagged object and checks what its component received, then dumps
// that object as JSON. Receiver decides nothing itself: a sent value passes through the name
// lookup and conversion into a setter, which stores it where the test can read it. KB_REFLECT ties
// the strings to the members, and the fixture gives each test a new engine, scene and Receiver.
class Receiver : public kb::Component {
    KB_TYPE(Receiver, kb::Component)
  public:
    // Starts at -1, so a level of 3 or 4 in a test cannot be the initial value.
    int level = -1;
    float speed = 0;
    bool on = false;
    std::string text;
    kb::GameObject* got = nullptr;
    int pings = 0;
    void SetLevel(int l) { level = l; }
    void SetSpeed(float s) { speed = s; }
    void Switch(bool b) { on = b; }
    void Say(std::string t) { text = std::move(t); }
    void Take(kb::GameObject* g) { got = g; }
    void Ping() { ++pings; }
};
// The strings are the lookup keys used by SendMessageToTag and by the dump, so renaming one breaks
// its callers at run time and not at compile time.
KB_REFLECT(Receiver) {
    t.field("level", &Receiver::level)
        .field("speed", &Receiver::speed)
        .op("SetLevel", &Receiver::SetLevel)
        .op("SetSpeed", &Receiver::SetSpeed)
        .op("Switch", &Receiver::Switch)
        .op("Say", &Receiver::Say)
        .op("Take", &Receiver::Take)
        .op("Ping", &Receiver::Ping);
}

class ReflectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.ResetActiveScene("T");
        go = kb::GameObject::Create("GameController");
        go->setTag("GameController");
        r = go->AddComponent<Receiver>();
    }
    kb::Engine engine;
    kb::GameObject* go = nullptr;
    Receiver* r = nullptr;
};

TEST_F(ReflectionTest, MessagesByTagConvertTheValueToTheParameter) {
    // The sent type differs from the parameter type on purpose: text "3" becomes int 3, int 2
    // becomes 2.0, text "1" becomes true and 1.5f becomes the text "1.5".
    EXPECT_TRUE(kb::GameObject::SendMessageToTag("GameController", "SetLevel", std::string("3")));
    EXPECT_EQ(r->level, 3);
    EXPECT_TRUE(kb::GameObject::SendMessageToTag("GameController", "SetSpeed", 2));
    EXPECT_FLOAT_EQ(r->speed, 2.f);
    EXPECT_TRUE(kb::GameObject::SendMessageToTag("GameController", "Switch", std::string("1")));
    EXPECT_TRUE(r->on);
    EXPECT_TRUE(kb::GameObject::SendMessageToTag("GameController", "Say", 1.5f));
    EXPECT_EQ(r->text, "1.5");
    auto* other = kb::GameObject::Create("Other");
    // Passed as the base type kb::Object*, so the call has to get back to the GameObject* that
    // Take declares.
    EXPECT_TRUE(kb::GameObject::SendMessageToTag("GameController", "Take",
                                                 static_cast<kb::Object*>(other)));
    EXPECT_EQ(r->got, other);
    EXPECT_TRUE(kb::GameObject::SendMessageToTag("GameController", "Ping"));
    EXPECT_EQ(r->pings, 1);
}

TEST_F(ReflectionTest, NothingHappensWhenNoObjectOrOperationMatches) {
    EXPECT_FALSE(kb::GameObject::SendMessageToTag("Nobody", "Ping"));
    EXPECT_FALSE(kb::GameObject::SendMessageToTag("GameController", "NoSuchOp"));
    // Tag and operation both match now, so the refusal can come only from the object being
    // inactive.
    go->SetActive(false);
    EXPECT_FALSE(kb::GameObject::SendMessageToTag("GameController", "Ping"));
    EXPECT_EQ(r->pings, 0);
}

TEST_F(ReflectionTest, TheInspectorShowsRegisteredFieldsByComponent) {
    r->level = 4;
    r->speed = 0.4f;
    kb::json d = kb::DumpObject(go);
    EXPECT_EQ(d["tag"], "GameController");
    EXPECT_EQ(d["components"]["Receiver"]["level"], 4);
    // Floats in their shortest form: 0.4, not 0.4000000059604645.
    EXPECT_EQ(d["components"]["Receiver"]["speed"].dump(), "0.4");
}

}  // namespace
