// Scripts drive headless runs: actions run in order at their time, a malformed
// script is refused whole, and an action that cannot be done is counted.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "frontends/headless/headless_loop.h"
#include "frontends/headless/script.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace {

class Horn : public kb::Component {
    KB_TYPE(Horn, kb::Component)
  public:
    std::vector<std::string> heard;
    bool gasHeld = false;
    void Honk(std::string how) { heard.push_back(how); }
    void Update() override {
        if (kb::Input::GetButtonDown("Gas")) heard.push_back("gas-down");
        if (kb::Input::GetButtonUp("Gas")) heard.push_back("gas-up");
    }
};
KB_REFLECT(Horn) {
    t.op("Honk", &Horn::Honk);
}

TEST(ScriptTest, MalformedScriptsAreRefusedNamingTheAction) {
    struct Case {
        const char* text;
        const char* mention;
    };
    const Case cases[] = {
        {"{", "JSON"},
        {R"({"acts":[]})", "actions"},
        {R"({"actions":[{"do":"quit"}]})", "action 0"},
        {R"({"actions":[{"at":1,"do":"quit"},{"at":0.5,"do":"quit"}]})", "action 1"},
        {R"({"actions":[{"at":-1,"do":"quit"}]})", "negative"},
        {R"({"actions":[{"at":0,"do":"fly"}]})", "fly"},
        {R"({"actions":[{"at":0,"do":"press"}]})", "button"},
        {R"({"actions":[{"at":0,"do":"call","path":"X"}]})", "op"},
        {R"({"actions":[{"at":0,"do":"dump"}]})", "\"type\""},
        {R"({"actions":[{"at":0,"do":"call","op":"Honk","path":"A","type":"Horn"}]})", "not both"},
        {R"({"actions":[{"at":0,"do":"dump","type":3}]})", "\"path\""},
        {R"({"actions":[{"at":0,"do":"touch","x":"left","y":2}]})", "x"},
        {R"({"actions":[{"at":0,"do":"wait"}]})", "needs one of"},
        {R"({"actions":[{"at":0,"do":"wait","path":"A","type":"Horn"}]})", "needs one of"},
        {R"({"actions":[{"at":0,"do":"wait","path":"A","for":0}]})", "more than 0"},
        {R"({"actions":[{"at":0,"do":"wait","path":"A","for":"long"}]})", "a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kb::Script s;
        std::string err;
        EXPECT_FALSE(s.Parse(c.text, err));
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
        EXPECT_EQ(s.size(), 0u);
    }
}

TEST(ScriptTest, ActionsRunAtTheirTimeAndFailuresAreCountedNotFatal) {
    kb::Engine engine;
    engine.ResetActiveScene("T");
    kb::Input::Reset();
    auto* horn = kb::GameObject::Create("Horn")->AddComponent<Horn>();
    kb::Script s;
    std::string err;
    ASSERT_TRUE(s.Parse(R"({"actions":[
        {"at":0.1,"do":"press","button":"Gas"},
        {"at":0.2,"do":"release","button":"Gas"},
        {"at":0.3,"do":"call","path":"Horn","op":"Honk","arg":"long"},
        {"at":0.3,"do":"call","path":"Nobody","op":"Honk"},
        {"at":0.35,"do":"call","type":"Horn","op":"Honk","arg":"by type"},
        {"at":0.35,"do":"call","type":"Trumpet","op":"Honk"},
        {"at":0.4,"do":"call","path":"Horn","op":"Fly"},
        {"at":0.5,"do":"quit"},
        {"at":0.6,"do":"call","path":"Horn","op":"Honk","arg":"never"}]})",
                        err))
        << err;
    kb::MemoryLogSink sink;
    kb::HeadlessOptions h;
    h.dt = 0.05f;
    h.script = &s;
    EXPECT_EQ(kb::RunHeadless(engine, h), 3);
    EXPECT_EQ(horn->heard, (std::vector<std::string>{"gas-down", "gas-up", "long", "by type"}));
    EXPECT_EQ(s.failures(), 3);
    EXPECT_TRUE(sink.Contains("Script: call: no active object \"Trumpet\""));
    EXPECT_TRUE(sink.Contains("Script: call: no active object \"Nobody\""));
    EXPECT_TRUE(sink.Contains("has no operation \"Fly\""));
    EXPECT_NEAR(engine.clock().unscaledTime, 0.5, 0.051);
}

TEST(ScriptTest, TouchesBeginStayAndEndAcrossFrames) {
    kb::Engine engine;
    engine.ResetActiveScene("T");
    kb::Input::Reset();
    kb::Script s;
    std::string err;
    ASSERT_TRUE(s.Parse(R"({"actions":[
        {"at":0,"do":"touch","finger":0,"x":10,"y":20},
        {"at":0,"do":"touch","finger":1,"x":500,"y":20},
        {"at":0.2,"do":"touch","finger":0,"x":10,"y":20,"phase":"ended"}]})",
                        err))
        << err;
    std::vector<size_t> counts;
    std::vector<kb::Touch::Phase> first;
    engine.SetInputPoller([&] {
        kb::Input::SetTouches(
            {{7, {1, 1}, kb::Touch::Phase::Stationary}});  // a real finger stays down
        s.RunDue(engine.clock().unscaledTime);
        counts.push_back(kb::Input::touches().size());
        const auto& t = kb::Input::touches();
        first.push_back(t.size() < 2 ? kb::Touch::Phase::Canceled : t[1].phase);
        if (t.size() >= 2) {
            EXPECT_GE(t[1].fingerId, 1000);  // script fingers stay apart from real ones
        }
    });
    for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
    // The clock has advanced when input is polled: frames poll at 0.1, 0.2, ...
    // Finger 0 ends in the 0.2 frame (still listed, as ended) and is gone after.
    // The device's finger is kept; the script's come after it.
    EXPECT_EQ(counts, (std::vector<size_t>{3, 3, 2, 2, 2}));
    EXPECT_EQ(first[0], kb::Touch::Phase::Began);
    EXPECT_EQ(first[1], kb::Touch::Phase::Stationary);
}

// A wait holds the later actions until its object is active, and they keep
// their distance from it; one met at once moves nothing; one that runs out is
// a counted failure and the script goes on.
TEST(ScriptTest, AWaitHoldsTheLaterActionsUntilItsObjectIsActive) {
    kb::Engine engine;
    engine.ResetActiveScene("T");
    kb::Input::Reset();
    auto* horn = kb::GameObject::Create("Horn")->AddComponent<Horn>();
    kb::GameObject* late = kb::GameObject::Create("Late");
    late->SetActive(false);
    kb::Script s;
    std::string err;
    ASSERT_TRUE(s.Parse(R"({"actions":[
        {"at":0.1,"do":"wait","path":"Horn"},
        {"at":0.2,"do":"call","path":"Horn","op":"Honk","arg":"first"},
        {"at":0.3,"do":"wait","path":"Late","for":5},
        {"at":0.5,"do":"call","path":"Horn","op":"Honk","arg":"second"},
        {"at":0.6,"do":"wait","type":"Trumpet","for":0.5},
        {"at":0.7,"do":"call","path":"Horn","op":"Honk","arg":"third"}]})",
                        err))
        << err;
    kb::MemoryLogSink sink;
    std::vector<std::pair<std::string, int>> heardAt;  // what, in which frame
    int frame = 0;
    engine.SetInputPoller([&] {
        ++frame;
        if (frame == 20) late->SetActive(true);  // at 2.0 s
        s.RunDue(engine.clock().unscaledTime);
    });
    for (int i = 0; i < 60; ++i) {
        size_t before = horn->heard.size();
        engine.Frame(0.1f);
        if (horn->heard.size() > before) heardAt.emplace_back(horn->heard.back(), frame);
    }
    // "first" at 0.2 s as written; "second" 0.2 s after "Late" showed at 2.0 s;
    // "third" 0.1 s after the type wait ran out, 0.5 s after it began at 2.3 s.
    EXPECT_EQ(heardAt, (std::vector<std::pair<std::string, int>>{
                           {"first", 2}, {"second", 22}, {"third", 29}}));
    EXPECT_EQ(s.failures(), 1);
    EXPECT_TRUE(sink.Contains("Script: wait: \"Trumpet\" active not met within 0.5 s"))
        << s.failures();
    EXPECT_TRUE(s.finished());
}

// A condition registered by a module above ("ad", say) is named by its member,
// checked at parse and asked each frame while the wait stands.
TEST(ScriptTest, AWaitMayNameARegisteredCondition) {
    bool open = false;
    kb::Script::RegisterCondition(
        "door", {[](const kb::json& v) -> std::string { return v == "open" ? "" : "\"open\""; },
                 [&open](const kb::json&) { return open; }});
    kb::Script refused;
    std::string err;
    EXPECT_FALSE(refused.Parse(R"({"actions":[{"at":0,"do":"wait","door":"ajar"}]})", err));
    EXPECT_NE(err.find("\"door\" must be \"open\""), std::string::npos) << err;
    EXPECT_FALSE(
        refused.Parse(R"({"actions":[{"at":0,"do":"wait","door":"open","path":"A"}]})", err));

    kb::Engine engine;
    engine.ResetActiveScene("T");
    kb::Input::Reset();
    kb::Script s;
    ASSERT_TRUE(s.Parse(R"({"actions":[
        {"at":0.1,"do":"wait","door":"open"},
        {"at":0.1,"do":"log","text":"through the door"}]})",
                        err))
        << err;
    kb::MemoryLogSink sink;
    int frame = 0, throughAt = -1;
    engine.SetInputPoller([&] {
        ++frame;
        if (frame == 5) open = true;
        s.RunDue(engine.clock().unscaledTime);
        if (throughAt < 0 && sink.Contains("through the door")) throughAt = frame;
    });
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
    EXPECT_EQ(throughAt, 5);
    EXPECT_EQ(s.failures(), 0);
    kb::Script::RegisterCondition("door", {});
}

}  // namespace
