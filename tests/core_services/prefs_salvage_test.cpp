// A stored record with bad parts keeps every good part: one bad element costs
// only itself, a reader never refuses what the game itself writes, an upgrade
// without a readable default record never shrinks the progress, and a text the
// game is about to replace is first kept aside.
#include <gtest/gtest.h>

#include "core/PrefsJson.h"
#include "core_fixture.h"
#include "platform/device.h"

namespace {

using kb::DB;
using kb::Prefs_Data;
using kbtest::CoreTest;
using kbtest::Mode;

// The fallback record for these tests: little unlocked, mode C locked. A part lost from the earned
// record is expected to take the value found at the same place here.
Prefs_Data ThreeModes() {
    Prefs_Data d;
    d.gamedata = {Mode("A", "1000"), Mode("B", "1000"), Mode("C", "100", false)};
    d.vehiclesUnlocked = {true, false, false};
    return d;
}

// The earned record the hostile texts below are spoiled copies of.
Prefs_Data Earned() {
    // Starts from the defaults and raises them, so the mode and level counts stay equal and an
    // element lost at one index has a default at the same index.
    Prefs_Data p = ThreeModes();
    p.gamedata[0] = Mode("A", "1110");
    p.gamedata[0].levelstar = {3, 2, 1, 0};
    p.gamedata[1] = Mode("B", "1100");
    p.gamedata[1].levelstar = {2, 1, 0, 0};
    p.gamedata[2] = Mode("C", "110", true);
    p.vehiclesUnlocked = {true, true, true};
    p.goldCoins = 900;
    return p;
}

// Each case spoils one part of a good document and states the loss it expects. Whatever else
// changes in the record fails the comparison.
TEST(PrefsSalvageTest, OneBadElementCostsOnlyItself) {
    struct Case {
        const char* name;
        std::function<void(kb::json&)> spoil;
        std::function<void(Prefs_Data&)> expect;  // the earned record, less what was lost
    };
    // The loss is as small as the damage: a bad star turns 2 into 0, a bad level flag locks that
    // level, but a mode that isn't an object at all is replaced whole by the default mode at its
    // index.
    const Case cases[] = {
        {"a boolean among the stars", [](kb::json& j) { j["gamedata"][0]["levelstar"][1] = true; },
         [](Prefs_Data& p) { p.gamedata[0].levelstar[1] = 0; }},
        {"a text among the unlocked levels",
         [](kb::json& j) { j["gamedata"][1]["levelUnlocked"][1] = "yes"; },
         [](Prefs_Data& p) { p.gamedata[1].levelUnlocked[1] = false; }},
        {"a mode that is a number", [](kb::json& j) { j["gamedata"][1] = 7; },
         [](Prefs_Data& p) { p.gamedata[1] = ThreeModes().gamedata[1]; }},
        {"a mode with no levels",
         [](kb::json& j) { j["gamedata"][2]["levelUnlocked"] = kb::json::array(); },
         [](Prefs_Data& p) {
             // Just the level list is replaced; the mode keeps its earned modeunlocked, which is
             // false in the default record.
             p.gamedata[2].levelUnlocked = ThreeModes().gamedata[2].levelUnlocked;
         }},
        {"a name that is a list", [](kb::json& j) { j["gamedata"][0]["Name"] = {1}; },
         [](Prefs_Data& p) { p.gamedata[0].Name = "A"; }},
        {"a number among the owned buses", [](kb::json& j) { j["vehiclesUnlocked"][1] = 1; },
         [](Prefs_Data& p) { p.vehiclesUnlocked[1] = false; }},
        {"a mode flag that is text", [](kb::json& j) { j["gamedata"][2]["modeunlocked"] = "y"; },
         [](Prefs_Data& p) { p.gamedata[2].modeunlocked = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spoiling is done on the parsed document because Prefs_Data can't hold values of the
        // wrong type.
        kb::json j = kb::json::parse(kb::PrefsToJson(Earned()));
        c.spoil(j);
        Prefs_Data got;
        std::string problems;
        ASSERT_TRUE(kb::PrefsFromJson(j.dump(), ThreeModes(), got, problems));
        EXPECT_FALSE(problems.empty());
        // Built from the earned record and then reduced by the stated loss, not from the result,
        // so an unexpected loss can't slip into the expectation.
        Prefs_Data want = Earned();
        c.expect(want);
        EXPECT_EQ(kb::PrefsToJson(got), kb::PrefsToJson(want)) << problems;
    }
}

TEST(PrefsSalvageTest, EveryLastSelectedLevelTheGameCanReachReadsBackUnchanged) {
    // From each stored value, every way the game moves the choice: what it then
    // writes must read back whole and the same.
    const int count = 4;
    // count is a const int with a constant value, so these lambdas can read it with an empty
    // capture list.
    const std::function<void(Prefs_Data&)> moves[] = {
        [](Prefs_Data& p) { p.Change_LastSelectedLevelOfCurrentGameMode(1); },
        [](Prefs_Data& p) {
            // Two steps from the last index: 3 goes to 4, the level count, and the second step
            // stays there.
            p.Change_LastSelectedLevelOfCurrentGameMode(1);
            p.Change_LastSelectedLevelOfCurrentGameMode(1);
        },
        [](Prefs_Data& p) { p.Change_LastSelectedLevelOfCurrentGameMode(-5); },
        [](Prefs_Data& p) { p.Set_LastSelectedLevelOfCurrentGameMode(count + 3); },
        [](Prefs_Data& p) { p.Set_LastSelectedLevelOfCurrentGameMode(-1); },
    };
    // The start values are the two ends of the valid indices, 0 and 3, and the count itself, 4,
    // which is what remains after moving on from the last level.
    for (int stored : {0, count - 1, count}) {
        for (size_t m = 0; m < std::size(moves); ++m) {
            SCOPED_TRACE("stored " + std::to_string(stored) + ", move " + std::to_string(m));
            Prefs_Data p = ThreeModes();
            p.gamedata[0].lastselectedlevelofchapter = stored;
            moves[m](p);
            const std::string out = kb::PrefsToJson(p);
            Prefs_Data back;
            std::string problems;
            ASSERT_TRUE(kb::PrefsFromJson(out, ThreeModes(), back, problems));
            // No problem may be reported: the range the game writes and the range the reader
            // accepts must be the same, 0 to 4 here. Narrowing just one of them breaks this.
            EXPECT_EQ(problems, "");
            EXPECT_EQ(kb::PrefsToJson(back), out);
            EXPECT_EQ(back.Get_LastSelectedLevelOfCurrentGameMode(),
                      p.Get_LastSelectedLevelOfCurrentGameMode());
        }
    }
}

class PrefsSetAsideTest : public CoreTest {};

TEST_F(PrefsSetAsideTest, ATextTheGameWillReplaceIsKeptAsideFirst) {
    // The first two texts can't be parsed. The third can, with one bad element, and still has to
    // be kept, since the next save would write the repaired list over it.
    const std::string texts[] = {
        "{\"goldCoins\":5,\"gamedata\":[",
        "not json at all",
        R"({"goldCoins":5,"vehiclesUnlocked":[true,"x"]})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Clears what the previous round left, or its set-aside copy could be mistaken for this
        // round's.
        kb::Settings::DeleteAll();
        kb::Settings::SetString(DB::PrefsKey, text);
        // Marks this version as already started, so the load is an ordinary one and not an
        // upgrade. It has to be set before MakeDB, which does the loading.
        kb::Settings::SetInt(DB::FirstRunKey + kb::Device::version(), 1);
        DB* db = MakeDB();
        // Checked before the save: the copy must exist as soon as the record is loaded, while the
        // original text is still at hand.
        EXPECT_EQ(kb::Settings::GetString(DB::PrefsSetAsideKey), text);
        db->Save_Json_Prefs();
        EXPECT_NE(Stored(), text);
        // The save replaces the stored text but must leave the copy as it was.
        EXPECT_EQ(kb::Settings::GetString(DB::PrefsSetAsideKey), text);
    }
}

TEST_F(PrefsSetAsideTest, AWholeStoredRecordIsNotCopiedAside) {
    kb::Settings::SetString(DB::PrefsKey,
                            kb::PrefsToJson(DB::LoadDefaultRecord("data/default_prefs")));
    kb::Settings::SetInt(DB::FirstRunKey + kb::Device::version(), 1);
    MakeDB();
    // Asks for the key itself, since an empty value would also mean that something had been
    // written there.
    EXPECT_FALSE(kb::Settings::HasKey(DB::PrefsSetAsideKey));
}

TEST_F(PrefsSetAsideTest, AnUpgradeWithoutADefaultRecordKeepsTheStoredProgress) {
    // Two ways to be without defaults: a path with no record, and a path to something that doesn't
    // serve as one.
    for (const char* defaults : {"data/no_such_record", "prefabs/vehicles/0"}) {
        SCOPED_TRACE(defaults);
        kb::Settings::DeleteAll();
        Prefs_Data earned = DB::LoadDefaultRecord("data/default_prefs");
        // Stops before index 1 is used below. The default record also needs at least two levels in
        // that mode and two vehicles.
        ASSERT_GE(earned.gamedata.size(), 2u);
        earned.gamedata[1].modeunlocked = true;
        earned.gamedata[1].levelUnlocked[1] = true;
        earned.vehiclesUnlocked[1] = true;
        earned.goldCoins = 1234;
        const std::string text = kb::PrefsToJson(earned);
        kb::Settings::SetString(DB::PrefsKey, text);
        // First start of this version: no marker for it yet.
        DB* db = MakeDB(defaults);
        // Compared in memory, in storage after loading, and again after a save, because progress
        // could be lost at each of these steps.
        EXPECT_EQ(kb::PrefsToJson(db->Prefs()), text);
        EXPECT_EQ(Stored(), text);
        db->Save_Json_Prefs();
        EXPECT_EQ(Stored(), text);
        // A later start with the default record back still gets its upgrade.
        EXPECT_EQ(kb::Settings::GetInt(DB::FirstRunKey + kb::Device::version()), 0);
    }
}

}  // namespace
