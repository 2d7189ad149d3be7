// The saved record's JSON document: its exact form, and reading stored texts
// that are damaged, hostile or from another version.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/PrefsJson.h"
#include "core_fixture.h"
#include "platform/json_text.h"

namespace {

using kb::Prefs_Data;
using kbtest::Mode;

// The record the tests pass to the reader as its fallback. Its sizes set the limits used below:
// two modes, A with two levels and B locked with three, and three vehicles, so vehicle 3 is the
// first index out of range.
Prefs_Data Defaults() {
    Prefs_Data p;
    p.gamedata = {Mode("A", "10"), Mode("B", "100", false)};
    p.vehiclesUnlocked = {true, false, false};
    return p;
}

// The whole text is compared, so the name, place and JSON type of each member are pinned together;
// renaming, moving or adding a written member has to change this string as well.
TEST(PrefsJson, DocumentHasTheMembersInOrderWithTheirJsonTypes) {
    Prefs_Data p;
    p.gamedata = {Mode("Open World", "10")};
    p.gamedata[0].levelstar = {3, 0};
    p.vehiclesUnlocked = {true, false};
    // Enums are stored as their number: Gyro comes out as 2 at the end of the text.
    p.SelectedControltype = kb::Controls::Gyro;
    // This field and nextDailyRewardTime get values other than their defaults, so that either one
    // leaking into the document would break the comparison.
    p.dynamicDailyRewardItemNumber1 = 7;  // memory only
    p.nextDailyRewardTime = std::chrono::system_clock::time_point{};
    EXPECT_EQ(kb::PrefsToJson(p),
              R"({"gameAudio":true,"gameSound":true,"soundVolume":1.0,"musicVolume":0.4,)"
              R"("goldCoins":0,"highScore":0,"playerName":"","fbLoggedIn":false,"soundMute":false,)"
              R"("modesautoscroller":false,"firstRun":true,"appRated":false,"userConsent":false,)"
              R"("lastLevelStartAnimation":0,"gamedata":[{"Name":"Open World",)"
              R"("levelUnlocked":[true,false],"levelstar":[3,0],"lastselectedlevelofchapter":0,)"
              R"("modeunlocked":true}],"lastSelectedGameMode":0,)"
              R"("lastSelectedchapter_of_gamemode":0,"lastSelectedscenename":"",)"
              R"("lastSelectedweather":0,"mode2Unlocked":false,"lastSelectedVehicle":0,)"
              R"("vehiclesUnlocked":[true,false],"dailyRewardDay":0,"dailyRewardTime":"",)"
              R"("defaultController":0,"scheduledNotificationId":-1,"SelectedControltype":2})");
}

// Values differ from Defaults() where a member is changed, so a member the reader skipped would
// fall back and show up as a difference.
TEST(PrefsJson, RoundTripKeepsEveryDocumentMemberAndShortestFloats) {
    Prefs_Data p = Defaults();
    p.gameAudio = false;
    // 0.1f has no exact binary form, and widened to a double it would print as
    // 0.10000000149011612. The writer has to print the shortest text that still reads back as the
    // same float.
    p.soundVolume = 0.1f;
    p.musicVolume = 0.7f;
    p.goldCoins = 12345;
    // A letter outside ASCII and embedded quotes, so the name comes back equal only if escaping
    // and unescaping agree.
    p.playerName = "Zoë \"the driver\"";
    p.appRated = true;
    p.gamedata[1].levelUnlocked = {true, true, false};
    p.gamedata[1].lastselectedlevelofchapter = 2;
    p.lastSelectedGameMode = 1;
    p.lastSelectedscenename = "Night";
    // Index 2 is the last of the three vehicles set on the next line. Selection and list have to
    // fit each other, or the reader would replace the selection and the texts would differ.
    p.lastSelectedVehicle = 2;
    p.vehiclesUnlocked = {true, false, true};
    p.SelectedControltype = kb::Controls::steering;
    p.dynamicDailyRewardItemNumber1 = 4;

    const std::string text = kb::PrefsToJson(p);
    // The comma in the searched text marks the end of the number: 0.10000000149011612 would not
    // match.
    EXPECT_NE(text.find("\"soundVolume\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"musicVolume\":0.7,"), std::string::npos) << text;

    Prefs_Data back;
    std::string problems;
    ASSERT_TRUE(kb::PrefsFromJson(text, Defaults(), back, problems));
    EXPECT_EQ(problems, "");
    // Comparing the second text with the first covers the document members in one step. It can't
    // see memory-only fields, which is why those are checked one by one below.
    EXPECT_EQ(kb::PrefsToJson(back), text);
    EXPECT_EQ(back.soundVolume, 0.1f);
    EXPECT_EQ(back.playerName, p.playerName);
    EXPECT_EQ(back.dynamicDailyRewardItemNumber1, -1);  // memory only: back at its default
    EXPECT_FALSE(back.nextDailyRewardTime.has_value());
}

// The members come in another order than the writer's and one is unknown. Neither that nor the
// many missing members count as a problem, so records from other versions load quietly.
TEST(PrefsJson, AnyOrderIsReadAndMissingMembersKeepTheirDefaults) {
    Prefs_Data back;
    std::string problems;
    ASSERT_TRUE(kb::PrefsFromJson(
        R"({"SelectedControltype":1,"unknownFutureMember":[1,2],"goldCoins":50,"gameSound":false})",
        Defaults(), back, problems));
    EXPECT_EQ(problems, "");
    EXPECT_EQ(back.SelectedControltype, kb::Controls::steering);
    EXPECT_EQ(back.goldCoins, 50);
    EXPECT_FALSE(back.gameSound);
    // Everything else is the configured default record.
    Prefs_Data expected = Defaults();
    expected.SelectedControltype = kb::Controls::steering;
    expected.goldCoins = 50;
    expected.gameSound = false;
    // Prefs_Data values are compared through their JSON, which also shows the differing member
    // when the check fails.
    EXPECT_EQ(kb::PrefsToJson(back), kb::PrefsToJson(expected));
}

TEST(PrefsJson, DocumentWithoutTheMemoryOnlyFieldsLoadsThemAtDefaults) {
    Prefs_Data start = Defaults();
    // The 3 is lost on writing, so the reader has to give -1, the value of a fresh record.
    start.dynamicDailyRewardItemNumber1 = 3;
    Prefs_Data back;
    std::string problems;
    ASSERT_TRUE(kb::PrefsFromJson(kb::PrefsToJson(start), Defaults(), back, problems));
    EXPECT_EQ(back.dynamicDailyRewardItemNumber1, -1);
    EXPECT_FALSE(back.nextDailyRewardTime.has_value());
}

// What a damaged or hostile member costs: only itself.
struct BadCase {
    // One row of the damage table. For a refused text, problem stays "" and the test asks just for
    // some message; for a usable text, "" means that nothing at all may be reported.
    const char* label;
    std::string text;
    bool usable;          // false: the text as a whole is refused
    const char* problem;  // a member named in the problems ("" when none)
    // Runs on the output record even when the text was refused, so the reader must fill it in
    // either way.
    std::function<void(const Prefs_Data&)> check;
};

// Nested(2) gives "[[]]". The brackets balance, so a deep text is refused for its depth and not
// for its syntax.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::vector<BadCase> BadCases() {
    const Prefs_Data d = Defaults();
    // Captures d by value, because the checks run after this function has returned and its locals
    // are gone.
    auto isDefault = [d](const Prefs_Data& p) {
        EXPECT_EQ(kb::PrefsToJson(p), kb::PrefsToJson(d));
    };
    // 8u << 20 is 8388608 letters inside otherwise well-formed JSON, so the size is the reason for
    // refusal.
    std::string huge = R"({"playerName":")" + std::string(8u << 20, 'x') + R"("})";
    // The first seven rows are refused whole and must yield the default record; the others are
    // read with repairs where needed. In "vehicle fits a stored list" the selection stands before
    // the list it depends on, so its range can't be judged until both are read: 3 fits the four
    // stored vehicles, though not the three default ones.
    return {
        {"empty", "", false, "", isDefault},
        {"not json", "Prefs!", false, "", isDefault},
        {"truncated", R"({"goldCoins":5,"gamedata":[{"Name":)", false, "", isDefault},
        {"array", "[1,2,3]", false, "", isDefault},
        {"number", "42", false, "", isDefault},
        {"deep", "{\"gamedata\":" + Nested(100000) + "}", false, "", isDefault},
        {"many megabytes", huge, false, "", isDefault},
        {"wrong type", R"({"goldCoins":"many","highScore":5})", true, "goldCoins",
         [](const Prefs_Data& p) {
             EXPECT_EQ(p.goldCoins, 0);
             EXPECT_EQ(p.highScore, 5);
         }},
        {"int too big", R"({"goldCoins":3000000000,"appRated":true})", true, "goldCoins",
         [](const Prefs_Data& p) {
             // 3000000000 is above 2147483647. The number is refused and the default 0 kept, not
             // cut down to the largest int.
             EXPECT_EQ(p.goldCoins, 0);
             EXPECT_TRUE(p.appRated);
         }},
        {"bool as number", R"({"gameAudio":0})", true, "gameAudio",
         [](const Prefs_Data& p) { EXPECT_TRUE(p.gameAudio); }},
        {"no modes", R"({"gamedata":[],"goldCoins":9})", true, "gamedata",
         [d](const Prefs_Data& p) {
             EXPECT_EQ(p.gamedata.size(), d.gamedata.size());
             EXPECT_EQ(p.goldCoins, 9);
         }},
        // A bad part of a mode costs only that part: the mode and its good
        // members stay, the bad ones take the default record's in their place.
        {"mode without levels", R"({"gamedata":[{"Name":"x","levelUnlocked":[]}]})", true,
         "gamedata[0].levelUnlocked",
         [d](const Prefs_Data& p) {
             // The stored list decides how many modes there are: one here, though the default
             // record has two. Defaults fill in parts of a mode by index and don't append modes.
             ASSERT_EQ(p.gamedata.size(), 1u);
             EXPECT_EQ(p.gamedata[0].Name, "x");
             EXPECT_EQ(p.gamedata[0].levelUnlocked, d.gamedata[0].levelUnlocked);
         }},
        {"levels not booleans", R"({"gamedata":[{"Name":"x","levelUnlocked":[1,0]}]})", true,
         "gamedata[0].levelUnlocked",
         [d](const Prefs_Data& p) {
             ASSERT_EQ(p.gamedata.size(), 1u);
             EXPECT_EQ(p.gamedata[0].Name, "x");
             // Each bad element takes the default's at the same index, giving true, false.
             // Converting 1 and 0 would give the same values, so it is the named problem that
             // shows they were refused.
             EXPECT_EQ(p.gamedata[0].levelUnlocked,
                       (std::vector<bool>{d.gamedata[0].levelUnlocked[0],
                                          d.gamedata[0].levelUnlocked[1]}));
         }},
        {"short stars, selection far out",
         R"({"gamedata":[{"Name":"x","levelUnlocked":[true,true],"levelstar":[1],)"
         R"("lastselectedlevelofchapter":1000000,"modeunlocked":true}]})",
         true, "gamedata[0].levelstar",
         [](const Prefs_Data& p) {
             ASSERT_EQ(p.gamedata.size(), 1u);
             // One stored star for two levels is padded with 0 to the level count.
             EXPECT_EQ(p.gamedata[0].levelstar, (std::vector<int>{1, 0}));
             // 1000000 is pulled back to 2, the level count. That is one past the last index, a
             // value the game itself stores after the last level.
             EXPECT_EQ(p.gamedata[0].lastselectedlevelofchapter, 2);
             EXPECT_EQ(p.Get_LevelStarsOfCurrentGameMode(1), 0);
         }},
        {"mode out of range", R"({"lastSelectedGameMode":99,"goldCoins":4})", true,
         "lastSelectedGameMode",
         [](const Prefs_Data& p) {
             // Falls back to 0 and not to the nearest mode, which would be 1.
             EXPECT_EQ(p.lastSelectedGameMode, 0);
             EXPECT_EQ(p.goldCoins, 4);
         }},
        {"negative mode", R"({"lastSelectedGameMode":-3})", true, "lastSelectedGameMode",
         [](const Prefs_Data& p) { EXPECT_EQ(p.lastSelectedGameMode, 0); }},
        {"vehicle out of range", R"({"lastSelectedVehicle":3})", true, "lastSelectedVehicle",
         [](const Prefs_Data& p) { EXPECT_EQ(p.lastSelectedVehicle, 0); }},
        {"vehicle fits a stored list",
         R"({"lastSelectedVehicle":3,"vehiclesUnlocked":[true,true,true,true]})", true, "",
         [](const Prefs_Data& p) { EXPECT_EQ(p.lastSelectedVehicle, 3); }},
        {"no vehicles", R"({"vehiclesUnlocked":[]})", true, "vehiclesUnlocked",
         [d](const Prefs_Data& p) { EXPECT_EQ(p.vehiclesUnlocked, d.vehiclesUnlocked); }},
        {"control scheme unknown", R"({"SelectedControltype":7})", true, "SelectedControltype",
         [](const Prefs_Data& p) { EXPECT_EQ(p.SelectedControltype, kb::Controls::Touch); }},
        {"volume beyond one", R"({"musicVolume":1e300,"soundVolume":-2})", true, "musicVolume",
         [d](const Prefs_Data& p) {
             EXPECT_EQ(p.musicVolume, d.musicVolume);  // beyond a float: refused, default kept
             // Unlike 1e300, -2 fits a float, so it is moved to the nearest end of the volume
             // range and not replaced by the default.
             EXPECT_EQ(p.soundVolume, 0.0f);
         }},
    };
}

TEST(PrefsJson, DamagedAndHostileTextsCostOnlyWhatIsBad) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.label);
        // Starts as a fresh record without the default modes, so the refused rows pass only if the
        // reader really copies the defaults into it.
        Prefs_Data out;
        std::string problems;
        EXPECT_EQ(kb::PrefsFromJson(c.text, Defaults(), out, problems), c.usable);
        // A search and not an equality, since one text may report several members: the short-stars
        // row has a selection out of range too.
        if (*c.problem) {
            EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
        }
        if (c.usable && !*c.problem) {
            EXPECT_EQ(problems, "");
        }
        if (!c.usable) {
            EXPECT_FALSE(problems.empty());
        }
        c.check(out);
        // Whatever came in, what goes out next reads back whole.
        Prefs_Data again;
        std::string second;
        // Repaired values must lie within the reader's own limits. If a clamped selection or a
        // padded list were still out of bounds, the second reading would report it again.
        EXPECT_TRUE(kb::PrefsFromJson(kb::PrefsToJson(out), Defaults(), again, second));
        EXPECT_EQ(second, "");
    }
}

}  // namespace
