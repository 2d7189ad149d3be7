// The autopilot plays every level of the career, one after another in one
// save, and the save then holds exactly what the rules pay and unlock: each
// completion unlocks the level after it (none after a mode's last) and pays
// its two bonuses (300-499 and 100-299); the n-th coin picked up on the road
// pays n; a refill bought at a station costs 100. The levels are played in
// stretches, each starting from the save the rules give after the levels
// before it (their unlocks, and the least coins they can have paid), so the
// stretches run side by side.
#include <algorithm>

#include "tests/autopilot/autopilot_run.h"

namespace {

using kbtest::json;
using kbtest::RunResult;

struct Stretch {
    const char* name;
    int mode;
    int first, last;  // levels, inclusive
};

// Of about equal driving time (the long off-road routes alone).
const Stretch kStretches[] = {
    {"OpenWorld0to3", 0, 0, 3},     {"OpenWorld4to6", 0, 4, 6},     {"OpenWorld7to9", 0, 7, 9},
    {"OpenWorld10to12", 0, 10, 12}, {"OpenWorld13to14", 0, 13, 14}, {"Offroad0to3", 3, 0, 3},
    {"Offroad4to6", 3, 4, 6},       {"Offroad7to8", 3, 7, 8},       {"Offroad9", 3, 9, 9},
};

constexpr int kLeastReward = 400;  // 300 + 100, the smallest pair of bonuses

int LevelCount(const json& prefs, int mode) {
    return static_cast<int>(prefs["gamedata"][static_cast<size_t>(mode)]["levelUnlocked"].size());
}

class AutopilotLevelsTest : public kbtest::AutopilotTest,
                            public ::testing::WithParamInterface<Stretch> {};

TEST_P(AutopilotLevelsTest, EachLevelIsCompletedAndTheSaveHoldsWhatTheRulesGive) {
    const Stretch& st = GetParam();
    // The save before the stretch: a fresh one, with the earlier levels of
    // the mode completed as the rules have it.
    int earlier = st.first;
    json before;
    std::string seed = SeedPrefs([&](json& p) {
        auto& unlocked = p["gamedata"][static_cast<size_t>(st.mode)]["levelUnlocked"];
        for (int l = 0; l <= earlier && l < static_cast<int>(unlocked.size()); ++l)
            unlocked[static_cast<size_t>(l)] = true;
        p["goldCoins"] = kLeastReward * earlier;
        before = p;
    });
    for (int level = st.first; level <= st.last; ++level) {
        std::string name = std::to_string(st.mode) + ":" + std::to_string(level);
        SCOPED_TRACE("level " + name);
        RunResult r = Autopilot(name, Watch(), level == st.first ? seed : "");
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_EQ(r.Count("Autopilot: level complete"), 1) << r.out;
        json prefs = r.Prefs();
        ASSERT_TRUE(prefs.is_object()) << r.out;

        json panel = Component(Last(r, kPanel), "LevelCompleteListner");
        json riders = Component(Last(r, kBus), "PlayerTriggerListener");
        ASSERT_TRUE(panel.is_object() && riders.is_object()) << r.out;
        int objective = panel["ObjectiveBonus"], headshot = panel["HeadshotBonus"];
        EXPECT_GE(objective, 300);
        EXPECT_LT(objective, 500);
        EXPECT_GE(headshot, 100);
        EXPECT_LT(headshot, 300);
        int coins = riders["Totalcoins"];
        int refuels = r.Count("Refuel bought for 100 coins");

        // What the rules say the save holds now.
        json want = before;
        want["goldCoins"] = before["goldCoins"].get<int>() + objective + headshot +
                            coins * (coins + 1) / 2 - 100 * refuels;
        auto& unlocked = want["gamedata"][static_cast<size_t>(st.mode)]["levelUnlocked"];
        if (level + 1 < LevelCount(want, st.mode)) unlocked[static_cast<size_t>(level + 1)] = true;
        want["gamedata"][static_cast<size_t>(st.mode)]["lastselectedlevelofchapter"] = level;
        want["lastSelectedGameMode"] = st.mode;
        for (const char* key : {"goldCoins", "gamedata", "lastSelectedGameMode"})
            EXPECT_EQ(prefs[key], want[key]) << key;
        // Nothing else of the record is the level's business (the scene's
        // name follows the level's weather); the first run of a save also
        // settles what a first start of the game writes.
        if (level > st.first) {
            json rest = prefs, restWant = want;
            for (const char* key : {"goldCoins", "gamedata", "lastSelectedGameMode",
                                    "lastSelectedscenename", "lastSelectedweather"}) {
                rest.erase(key);
                restWant.erase(key);
            }
            EXPECT_EQ(rest, restWant);
        }
        before = prefs;
    }
    auto unlocked = before["gamedata"][static_cast<size_t>(st.mode)]["levelUnlocked"];
    int count = static_cast<int>(unlocked.size());
    for (int l = 0; l < count; ++l)
        EXPECT_EQ(unlocked[static_cast<size_t>(l)].get<bool>(),
                  l <= std::min(st.last + 1, count - 1))
            << "level " << l << " of mode " << st.mode;
}

INSTANTIATE_TEST_SUITE_P(Career, AutopilotLevelsTest, ::testing::ValuesIn(kStretches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
