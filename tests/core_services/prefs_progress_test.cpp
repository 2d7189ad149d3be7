// The progress rules other screens apply through the saved record.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/Prefs_Data.h"
#include "core_fixture.h"
#include "platform/log.h"

namespace {

using kb::Prefs_Data;
using kbtest::Mode;

// One character per level, '1' for unlocked. The selected mode stays 0, so the "current game mode"
// methods work on this single mode.
Prefs_Data OneMode(const std::string& unlocked, int lastSelected = 0) {
    Prefs_Data p;
    p.gamedata = {Mode("A", unlocked)};
    p.gamedata[0].lastselectedlevelofchapter = lastSelected;
    p.vehiclesUnlocked = {true, false};
    return p;
}

// lastUnlocked is the end of the unbroken run of open levels from level 0, or -1 when level 0 is
// locked. The last field is the unlock string after one more unlock.
struct UnlockCase {
    const char* unlocked;
    int lastUnlocked;
    const char* afterUnlockNext;
};

// Found by GoogleTest through the argument's namespace; without it a failing row would be shown as
// raw bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.unlocked;
}

class LastUnlocked : public ::testing::TestWithParam<UnlockCase> {};

// Three ways to ask for the last unlocked level must agree, since they apply the same rule to the
// same mode.
TEST_P(LastUnlocked, RuleAndUnlockNext) {
    const UnlockCase& c = GetParam();
    Prefs_Data p = OneMode(c.unlocked);
    // The run stops at the first locked level: "1101" gives 1, although level 3 is open.
    EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), c.lastUnlocked);
    EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(0), c.lastUnlocked);
    EXPECT_EQ(p.gamedata[0].GetlastUnlockedLevel(), c.lastUnlocked);
    // Opens the level after the run, so gaps are filled first: "1101" has its run end at 1 and
    // level 2 opens, giving "1111". From -1 it opens level 0, and with all levels open nothing
    // changes.
    p.Unlock_NextLevelOfCurrentGameMode();
    std::string after;
    for (bool b : p.gamedata[0].levelUnlocked) after += b ? '1' : '0';
    EXPECT_EQ(after, c.afterUnlockNext);
}

INSTANTIATE_TEST_SUITE_P(Table, LastUnlocked,
                         ::testing::Values(UnlockCase{"1111", 3, "1111"},   // all open
                                           UnlockCase{"0000", -1, "1000"},  // level 0 locked
                                           UnlockCase{"1101", 1, "1111"},   // a gap
                                           UnlockCase{"1000", 0, "1100"},
                                           UnlockCase{"0110", -1, "1110"}));

// The lock sits once at the end and once at the start, so looking at just one end of the list
// would not pass.
TEST(PrefsProgress, AllLevelsUnlockedOnlyWhenNoneIsLocked) {
    EXPECT_TRUE(OneMode("111").AreAllLevelsUnlocked());
    EXPECT_FALSE(OneMode("110").AreAllLevelsUnlocked());
    EXPECT_FALSE(OneMode("011").AreAllLevelsUnlocked());
}

struct SelectCase {
    int stored;
    int read;
};
void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.stored;
}
class LastSelected : public ::testing::TestWithParam<SelectCase> {};

// With five levels the highest index read is 4, so a stored 5 reads as 4. Locks play no part:
// level 4 is locked in this record and is still returned.
TEST_P(LastSelected, ReadsClampedToTheLastLevel) {
    Prefs_Data p = OneMode("11110", GetParam().stored);
    EXPECT_EQ(p.Get_LastSelectedLevelOfCurrentGameMode(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Table, LastSelected,
                         ::testing::Values(SelectCase{0, 0}, SelectCase{3, 3}, SelectCase{4, 4},
                                           SelectCase{5, 4},  // home from the last level
                                           SelectCase{9, 4}));

// The stored choice never leaves 0 .. count, the range the reader takes, so
// what the game writes reads back unchanged; one above it (an older save)
// stays frozen as before.
TEST(PrefsProgress, SetAndChangeLastSelectedStayWithinTheRangeTheReaderTakes) {
    Prefs_Data p = OneMode("11111", 5);  // at the count: going on stays there
    p.Change_LastSelectedLevelOfCurrentGameMode(1);
    EXPECT_EQ(p.gamedata[0].lastselectedlevelofchapter, 5);
    p.Set_LastSelectedLevelOfCurrentGameMode(9);
    EXPECT_EQ(p.gamedata[0].lastselectedlevelofchapter, 5);
    // 5 - 9 would be -4, which is held at 0.
    p.Change_LastSelectedLevelOfCurrentGameMode(-9);
    EXPECT_EQ(p.gamedata[0].lastselectedlevelofchapter, 0);

    Prefs_Data frozen = OneMode("11111", 6);  // above the count: frozen
    // Once the stored value is above the count, both methods leave it alone, even for a target of
    // 2 that is in range by itself.
    frozen.Change_LastSelectedLevelOfCurrentGameMode(1);
    frozen.Set_LastSelectedLevelOfCurrentGameMode(2);
    EXPECT_EQ(frozen.gamedata[0].lastselectedlevelofchapter, 6);

    Prefs_Data q = OneMode("11111", 1);
    q.Set_LastSelectedLevelOfCurrentGameMode(3);
    EXPECT_EQ(q.Get_LastSelectedLevelOfCurrentGameMode(), 3);
    q.Change_LastSelectedLevelOfCurrentGameMode(1);
    EXPECT_EQ(q.Get_LastSelectedLevelOfCurrentGameMode(), 4);
}

// Starts with a gap and open levels behind it, so stopping at the first locked level would leave
// levels 2 to 4 open.
TEST(PrefsProgress, AllLevelslockedLeavesExactlyLevelZeroAndSelectsIt) {
    Prefs_Data p = OneMode("10111", 3);
    p.AllLevelslocked();
    EXPECT_EQ(p.gamedata[0].levelUnlocked, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(p.Get_LastSelectedLevelOfCurrentGameMode(), 0);
    EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), 0);
}

// nth counts locked modes from 1, while expected is a list index from 0. In "11000" the locked
// modes are at 2, 3 and 4, so nth 2 gives 3; nth 0 or one too many gives -1.
struct ModeCountCase {
    const char* modesOpen;  // one character per mode
    int nth;
    int expected;
};
void PrintTo(const ModeCountCase& c, std::ostream* os) {
    *os << c.modesOpen << "_" << c.nth;
}
class ModeUnlockCount : public ::testing::TestWithParam<ModeCountCase> {};

TEST_P(ModeUnlockCount, CountsLockedModesFromOneAndChangesNothing) {
    Prefs_Data p;
    for (const char* c = GetParam().modesOpen; *c; ++c)
        p.gamedata.push_back(Mode("m", "1", *c == '1'));
    // A copy from before the call: despite its Set_ name the method just looks up an index, and no
    // mode's flag may change.
    const Prefs_Data before = p;
    EXPECT_EQ(p.Set_ModeUnlockStatus(GetParam().nth), GetParam().expected);
    for (size_t i = 0; i < p.gamedata.size(); ++i)
        EXPECT_EQ(p.gamedata[i].modeunlocked, before.gamedata[i].modeunlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModeUnlockCount,
    ::testing::Values(ModeCountCase{"11000", 2, 3}, ModeCountCase{"11000", 1, 2},
                      ModeCountCase{"11000", 3, 4}, ModeCountCase{"11000", 4, -1},
                      ModeCountCase{"10101", 2, 3}, ModeCountCase{"11111", 1, -1},
                      ModeCountCase{"00", 0, -1}));

// An index past the end answers true, so a caller can't take true as proof that the mode exists.
// With two modes, 2 is the first such index.
TEST(PrefsProgress, ModeUnlockStatusLogsAndIsTrueBeyondTheList) {
    kb::MemoryLogSink log;
    Prefs_Data p;
    p.gamedata = {Mode("a", "1", true), Mode("b", "1", false)};
    EXPECT_TRUE(p.Get_ModeUnlockStatus(0));
    EXPECT_FALSE(p.Get_ModeUnlockStatus(1));
    EXPECT_TRUE(p.Get_ModeUnlockStatus(2));
    EXPECT_TRUE(p.Get_ModeUnlockStatus(7));
    // Comparing the full list allows exactly one line per query, with the ones beyond the list
    // logged as well.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Mode :0", "Mode :1", "Mode :2", "Mode :7"}));
}

// A null name means the call leaves the scene name alone; an empty one means that it writes an
// empty name. The row for mode 4 needs this difference.
struct SceneCase {
    int mode;
    kb::LevelsData::Weather weather;
    int scene;
    const char* name;  // nullptr: unchanged
};
void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << "mode" << c.mode << "_weather" << static_cast<int>(c.weather);
}
class SceneChoice : public ::testing::TestWithParam<SceneCase> {};

// The getter also writes lastSelectedscenename, so asking for the scene number changes the record.
TEST_P(SceneChoice, PicksSceneNumberAndName) {
    const SceneCase& c = GetParam();
    Prefs_Data p;
    p.lastSelectedGameMode = c.mode;
    // A marker no scene uses, so an untouched name can be told from a written one.
    p.lastSelectedscenename = "before";
    EXPECT_EQ(p.Get_LastSelectedGameModeSceneIndex(c.weather), c.scene);
    EXPECT_EQ(p.lastSelectedscenename, c.name ? c.name : "before");
}

using W = kb::LevelsData::Weather;
// In mode 0 the weather picks the scene; an unknown weather gives 2 and keeps the old name. Modes
// 5 and -1 get scene 4 with the name "Day". The number alone doesn't identify a scene: 5 is "Day"
// in mode 0 and "Offroad" in mode 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneChoice,
    ::testing::Values(SceneCase{0, W::DAY, 5, "Day"}, SceneCase{0, W::NIGHT, 6, "Night"},
                      SceneCase{0, W::AUTUMN, 7, "Autumn"}, SceneCase{0, W::SNOW, 8, "Snow"},
                      SceneCase{0, static_cast<W>(9), 2, nullptr},
                      SceneCase{1, W::NIGHT, 3, "ZIGZAG"}, SceneCase{2, W::DAY, 4, "PoliceChase"},
                      SceneCase{3, W::SNOW, 5, "Offroad"}, SceneCase{4, W::DAY, 6, ""},
                      SceneCase{5, W::NIGHT, 4, "Day"}, SceneCase{-1, W::DAY, 4, "Day"}));

TEST(PrefsProgress, IndicesOutsideTheRecordAreHarmless) {
    Prefs_Data p = OneMode("10");
    EXPECT_FALSE(p.Get_LevelUnlockStatusOfCurrentGameMode(5));
    EXPECT_FALSE(p.Get_LevelUnlockStatusOfCurrentGameMode(-1));
    EXPECT_EQ(p.Get_LevelStarsOfCurrentGameMode(9), 0);
    // Index 7 is ignored and the list doesn't grow to reach it; index 1 is the last valid one and
    // is set.
    p.WeaponUnlock_Try(7, true);
    p.WeaponUnlock_Try(1, true);
    EXPECT_EQ(p.vehiclesUnlocked, (std::vector<bool>{true, true}));
    // The same -1 as for a mode whose level 0 is locked, so callers can't tell the two apart.
    EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(3), -1);

    p.lastSelectedGameMode = 4;  // set by a screen to a mode the record lacks
    p.Unlock_NextLevelOfCurrentGameMode();
    p.AllLevelslocked();
    p.Set_LastSelectedLevelOfCurrentGameMode(1);
    EXPECT_EQ(p.Get_LengthOfLevelsOfCurrentGameMode(), 0);
    // A missing mode has length 0, yet it doesn't count as having all its levels unlocked.
    EXPECT_FALSE(p.AreAllLevelsUnlocked());
    // The calls made for mode 4 must not spill over into mode 0.
    EXPECT_EQ(p.gamedata[0].levelUnlocked, (std::vector<bool>{true, false}));
}

// Coins earned or spent are held at the range of the stored number: a balance
// near the top (a hand-edited record) must not wrap round to a debt.
TEST(GoldCoins, GainsAndLossesAreHeldAtTheRangeOfTheStoredNumber) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        // amount is signed: a negative one is spending. kMax - 50 plus 100 would pass the top by
        // 50 and is held at kMax, while kMax - 1 shows that a balance at the limit can still move
        // away from it.
        int balance, amount, expected;
    } cases[] = {
        {0, 100, 100},      {250, -200, 50},      {kMax - 50, 100, kMax},
        {kMax, kMax, kMax}, {kMax, -1, kMax - 1}, {kMin + 5, -10, kMin},
    };
    for (const Case& c : cases) {
        kb::Prefs_Data p;
        p.goldCoins = c.balance;
        p.AddGoldCoins(c.amount);
        EXPECT_EQ(p.goldCoins, c.expected) << c.balance << " + " << c.amount;
    }
}

}  // namespace
