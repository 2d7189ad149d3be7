// Broken level descriptions: each is refused with an error that names the
// element, builds nothing and crashes nothing; through the asset catalog the
// error also names the file and the load fails with one log line.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../core/content_fixture.h"
#include "level/LevelDescription.h"
#include "level_fixture.h"
#include "platform/log.h"

namespace {

// A valid level on the straight 120 m between A1 and B1: its lane is exactly
// as long as the road, so the messages' lengths are known.
kb::json Base() {
    // The distances leave room around each element: the stop is 45 m past the spawn, the finish 40
    // m past the stop and 20 m before the end. A single edit can then break one rule without
    // touching the others.
    return kb::json::parse(R"({"kind": "level", "world": "city", "route": ["A1", "B1"],
        "spawn": 15, "objective": "Drive", "stops": [{"at": 60, "passengers": 2}],
        "finish": {"at": 100}})");
}

class BrokenDescriptionTest : public kbtest::LevelTest {};

TEST_F(BrokenDescriptionTest, TheBaseIsValid) {
    kb::json prefab;
    std::string err;
    // If the base itself were refused, the faulty variants below would prove nothing, since they
    // could all fail for the base's own fault.
    ASSERT_TRUE(kb::LevelDescription::Generate("t.json", Base(), prefab, err)) << err;
    EXPECT_EQ(prefab["object"]["name"], "Level");
}

TEST_F(BrokenDescriptionTest, EachFaultIsRefusedNamingTheElement) {
    using Edit = std::function<void(kb::json&)>;
    // One change to a fresh base, and the text that must appear somewhere in the resulting error.
    struct Case {
        Edit edit;
        const char* why;
    };
    // Each message starts with the path of the faulty element, with list entries counted from 0,
    // so an author can find it in the file.
    const Case cases[] = {
        {[](kb::json& d) { d.erase("world"); }, "world: expected \"city\" or \"offroad\""},
        {[](kb::json& d) { d["world"] = "moon"; }, "world: 'moon' is neither city nor offroad"},
        {[](kb::json& d) { d.erase("route"); }, "route: expected a list of junctions"},
        {[](kb::json& d) {
             d["route"] = {"A1", 5};
         },
         "route[1]: expected a junction name"},
        {[](kb::json& d) {
             // C1 is a known junction without a direct road from A1. Q9 in the next case does not
             // exist at all and gets a different message.
             d["route"] = {"A1", "C1"};
         },
         "route[1]: no road from 'A1' to 'C1'"},
        {[](kb::json& d) {
             d["route"] = {"A1", "Q9"};
         },
         "route[1]: no junction 'Q9'"},
        {[](kb::json& d) {
             // The error names entry 1, the junction where the route turns round, and not entry 2,
             // which repeats A1.
             d["route"] = {"A1", "B1", "A1"};
         },
         "route[1]: the route turns back on itself at 'B1'"},
        {[](kb::json& d) { d.erase("spawn"); }, "spawn: missing"},
        {[](kb::json& d) { d["spawn"] = "start"; }, "spawn: expected a number"},
        {[](kb::json& d) { d["spawn"] = 100; },
         "spawn: 100 m leaves less than 40 m of the 120 m route ahead"},
        {[](kb::json& d) { d.erase("objective"); }, "objective: expected the objective text"},
        {[](kb::json& d) { d["stopz"] = kb::json::array(); },
         "stopz: not a part of a level description"},
        {[](kb::json& d) { d["stops"] = 3; }, "stops: expected a list"},
        {[](kb::json& d) { d["stops"][0] = "here"; }, "stops[0]: expected an object"},
        {[](kb::json& d) { d["stops"][0]["atx"] = 1; }, "stops[0].atx: not a part of a stop"},
        {[](kb::json& d) { d["stops"][0].erase("at"); }, "stops[0].at: missing"},
        {[](kb::json& d) { d["stops"][0]["at"] = "far"; }, "stops[0].at: expected a number"},
        {[](kb::json& d) {
             // Appended behind the base's own stop, so the error must carry index 1.
             d["stops"].push_back({{"at", 900}});
         },
         "stops[1].at: 900 m is past the end of the 120 m route"},
        {[](kb::json& d) { d["stops"][0]["at"] = 20; },
         "stops[0].at: 20 m is not ahead of the spawn point at 15 m"},
        {[](kb::json& d) { d["stops"][0]["passengers"] = 9; },
         "stops[0].passengers: expected 1 to 6 passengers"},
        {[](kb::json& d) {
             // Ahead of the first stop and well inside the route, so only the 10 m gap between the
             // two stops is at fault.
             d["stops"].push_back({{"at", 70}});
         },
         "stops[1].at: 70 m is too close to stops[0] at 60 m"},
        {[](kb::json& d) { d.erase("finish"); }, "finish: a level needs a finish"},
        {[](kb::json& d) { d["finish"]["at"] = 40; }, "finish.at: 40 m comes before stops[0]"},
        {[](kb::json& d) { d["finish"]["at"] = 117; },
         "finish.at: 117 m leaves no room for the bus before the end of the 120 m route"},
        {[](kb::json& d) { d["finish"]["where"] = 1; }, "finish.where: not a part of the finish"},
        {[](kb::json& d) {
             // The three brace levels are the list, its one object, and the key with its value.
             // With only two, the JSON library would build an object in place of the list.
             d["stations"] = {{{"at", 115}}};
         },
         "stations[0].at: 115 m leaves no room"},
        {[](kb::json& d) {
             // At 80 m the hurdle is 20 m from both the stop and the finish, outside the 15 m
             // limit, so only its kind can be refused.
             d["hurdles"] = {{{"at", 80}, {"kind", "tree"}}};
         },
         "hurdles[0].kind: 'tree' is none of cones, barrier, roadworks"},
        {[](kb::json& d) {
             // 66 - 60 = 6 m, inside the 15 m kept free around a stop.
             d["hurdles"] = {{{"at", 66}}};
         },
         "hurdles[0].at: 66 m is within 15 m of stops[0]"},
        {[](kb::json& d) {
             // Hurdles are held to the road's width; the coin case below, refused at 4 m, is held
             // to the lane.
             d["hurdles"] = {{{"at", 80}, {"offset", 5}}};
         },
         "hurdles[0].offset: 5 m leaves the road"},
        {[](kb::json& d) {
             d["coins"] = {{{"from", 80}, {"to", 50}}};
         },
         "coins[0].to: 50 m comes before its start at 80 m"},
        {[](kb::json& d) {
             // The stretch from 30 to 50 m is valid, which leaves the count as the only fault; 0
             // lies just below the lowest count allowed.
             d["coins"] = {{{"from", 30}, {"to", 50}, {"count", 0}}};
         },
         "coins[0].count: 0 is not a whole number of coins from 1 to 60"},
        {[](kb::json& d) {
             d["coins"] = {{{"from", 30}, {"to", 50}, {"offset", 4}}};
         },
         "coins[0].offset: 4 m leaves the lane"},
        {[](kb::json& d) {
             d["coins"] = {{{"from", 30}}};
         },
         "coins[0].to: missing"},
        {[](kb::json& d) {
             d["speedLimits"] = {{{"at", 300}}};
         },
         "speedLimits[0].at: 300 m is past the end of the 120 m route"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh base for each case keeps one edit from carrying over into the next.
        kb::json d = Base();
        c.edit(d);
        // A marker value in the output: a refused description must leave it as it was, which an
        // empty object could not show as clearly.
        kb::json prefab = {{"untouched", true}};
        std::string err;
        EXPECT_FALSE(kb::LevelDescription::Generate("t.json", d, prefab, err));
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(prefab, (kb::json{{"untouched", true}}));
    }
}

// Through the catalog, by the level's address, as the level scene asks for it.
class BrokenLevelFileTest : public ::testing::Test {
  protected:
    // Builds a small content folder with the real city map, which the level refers to, and a
    // catalog of one prefix. The address ending in "LevelMode0/3.prefab" loses its prefix and
    // ".prefab", leaving "0/3", and becomes "levels/mode0/3.json".
    BrokenLevelFileTest() {
        std::ifstream city(kbtest::RealContent() + "/prefabs/env/city.json");
        std::stringstream text;
        text << city.rdbuf();
        content.Write("prefabs/env/city.json", text.str());
        content.Write("catalog.json", R"({"prefixes": [{"address":
            "Assets/_Project/AdressableAssets/prefabs/LevelMode", "file": "levels/mode",
            "strip": ".prefab"}]})");
    }
    // The active navigation mesh is global state, so it is cleared to keep it from reaching into
    // later tests.
    ~BrokenLevelFileTest() override { kb::NavMesh::SetActive(nullptr); }
    kbtest::TempContent content;
};

TEST_F(BrokenLevelFileTest, AFailedLoadNamesTheFileAndTheElement) {
    struct Case {
        const char* text;
        const char* why;
    };
    kb::json bad = Base();
    bad["stops"].push_back({{"at", 900}});
    // Kept in a named string because the case below stores only a pointer into it, which must stay
    // valid through the loop.
    const std::string pastTheEnd = bad.dump();
    // Three stages of failure: a description that breaks a rule, JSON cut off in the middle, and
    // valid JSON of an unknown kind. For the cut-off text only the file name is required, not the
    // parser's wording.
    const Case cases[] = {
        {pastTheEnd.c_str(),
         "levels/mode0/3.json: stops[1].at: 900 m is past the end of the 120 m route"},
        {R"({"kind": "level", "world": "city",)", "levels/mode0/3.json"},
        {R"({"kind": "lvl"})", "levels/mode0/3.json: no template generator for kind 'lvl'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new engine for each case, so nothing loaded or logged for the one before can affect
        // the result.
        kb::Engine engine(kb::EngineConfig{content.dir(), 1});
        engine.ResetActiveScene("Level");
        content.Write("levels/mode0/3.json", c.text);
        // Has to exist before the load starts, or the failure line counted below could be missed.
        kb::MemoryLogSink sink;
        auto load = kb::Addressables::LoadAssetAsync(
            "Assets/_Project/AdressableAssets/prefabs/LevelMode0/3.prefab");
        engine.Frame(0.02f);
        // A failed load must still finish: isDone says it is over, succeeded says how it ended.
        ASSERT_TRUE(load->isDone);
        EXPECT_FALSE(load->succeeded);
        EXPECT_NE(load->error.find(c.why), std::string::npos) << load->error;
        EXPECT_EQ(sink.Count("Asset load failed"), 1);
        // "Level" is the name of the root object that a valid description produces, so finding
        // none shows that nothing was built.
        EXPECT_EQ(kb::GameObject::Find("Level"), nullptr);
    }
}

}  // namespace
