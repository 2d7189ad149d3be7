// Every argument an action reads is checked when the script is parsed: a value
// of the wrong kind is refused with the action and member named, never met
// while the run is under way (where a JSON type error would end the game).
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "frontends/headless/script.h"

namespace {

// Builds a one-action script from the bare members of that action, so the action is always number
// 0 and is due at time 0. `"do":"log","text":7` becomes
// `{"actions":[{"at":0,"do":"log","text":7}]}`.
std::string Actions(const std::string& action) {
    return R"({"actions":[{"at":0,)" + action + "}]}";
}

TEST(ScriptArgsTest, HostileArgumentsAreRefusedAtParseNamingTheMember) {
    struct Case {
        const char* action;
        const char* member;
    };
    // Each row spoils one member and keeps the others well formed, so the error can be tied to
    // that member. Some values have the right JSON type but lie out of range: finger 2147483647
    // fits an int yet is refused, and arg 9999999999 does not fit 32 bits.
    const Case cases[] = {
        {R"("do":"touch","x":1,"y":2,"finger":"a")", "finger"},
        {R"("do":"touch","x":1,"y":2,"finger":1.5)", "finger"},
        {R"("do":"touch","x":1,"y":2,"finger":-1)", "finger"},
        {R"("do":"touch","x":1,"y":2,"finger":2147483647)", "finger"},
        {R"("do":"touch","x":1,"y":2,"finger":null)", "finger"},
        {R"("do":"touch","x":1,"y":2,"phase":3)", "phase"},
        {R"("do":"touch","x":1,"y":2,"phase":["began"])", "phase"},
        {R"("do":"touch","x":1,"y":2,"phase":"sideways")", "phase"},
        {R"("do":"touch","x":1e300,"y":2)", "x"},
        {R"("do":"touch","x":1,"y":true)", "y"},
        {R"("do":"tilt","x":0.4,"y":"up")", "y"},
        {R"("do":"tilt","x":0.4,"z":{})", "z"},
        {R"("do":"dump","path":"Bus","includeInactive":"yes")", "includeInactive"},
        {R"("do":"dump","path":"Bus","includeInactive":1)", "includeInactive"},
        {R"("do":"call","path":"Bus","op":"Honk","arg":[1])", "arg"},
        {R"("do":"call","path":"Bus","op":"Honk","arg":{"a":1})", "arg"},
        {R"("do":"call","path":"Bus","op":"Honk","arg":9999999999)", "arg"},
        {R"("do":"call","path":"Bus","op":"Honk","arg":1e300)", "arg"},
        {R"("do":"log","text":7)", "text"},
        {R"("do":"dump","path":0,"type":"GameplayController")", "path"},
        {R"("do":"call","op":"Honk","path":"Bus","type":["Horn"])", "type"},
        {R"("do":"press","button":null)", "button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        kb::Script s;
        std::string err;
        bool parsed = false;
        // A throw would leave `parsed` false and satisfy the next check, so only EXPECT_NO_THROW
        // tells a clean refusal from an escaped JSON exception.
        EXPECT_NO_THROW(parsed = s.Parse(Actions(c.action), err));
        EXPECT_FALSE(parsed);
        // The quotes are part of the search: a bare x would also match inside a word such as
        // "expected".
        EXPECT_NE(err.find(std::string("\"") + c.member + "\""), std::string::npos) << err;
        EXPECT_NE(err.find("action 0"), std::string::npos) << err;
        EXPECT_EQ(s.size(), 0u);
    }
}

TEST(ScriptArgsTest, EveryAcceptedArgumentRunsWithoutEndingTheRun) {
    // These values sit at or near the edges of what Parse takes, such as fingers 0 and 99 and the
    // lowest 32-bit integer. "Nobody" and "NoSuchType" match nothing in the empty scene, so those
    // actions get past Parse and meet their missing target only in RunDue.
    const char* accepted[] = {
        R"("do":"touch","x":1,"y":2,"finger":0,"phase":"began")",
        R"("do":"touch","x":-5.5,"y":1e6,"finger":99,"phase":"canceled")",
        R"("do":"tilt","x":0.4,"y":-1,"z":0)",
        R"("do":"dump","path":"Nobody","includeInactive":true)",
        R"("do":"call","path":"Nobody","op":"Honk","arg":-2147483648)",
        R"("do":"call","type":"NoSuchType","op":"Honk","arg":"text")",
    };
    for (const char* action : accepted) {
        SCOPED_TRACE(action);
        kb::Engine engine;
        engine.ResetActiveScene("T");
        kb::Script s;
        std::string err;
        ASSERT_TRUE(s.Parse(Actions(action), err)) << err;
        // The action is due at 0, so a single call at 1.0 must run it and leave the script
        // finished, even when its target is missing.
        EXPECT_NO_THROW(s.RunDue(1.0));
        EXPECT_TRUE(s.finished());
    }
}

}  // namespace
