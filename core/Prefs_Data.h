// The player's saved state: one in-memory record, changed in place by the whole
// game through Toolbox::DB()->Prefs(), written whole as one JSON document.
//
// What must stay true:
// - The reflected fields below are the document's members, in this order; the
//   two fields kept in memory only (nextDailyRewardTime,
//   dynamicDailyRewardItemNumber1) are deliberately not reflected.
// - Every operation is safe on any record: a mode or level index outside the
//   arrays is a caller's mistake that yields "nothing there" (false, 0, no
//   change) instead of touching memory that is not there.
// - Levels and modes are 0-based everywhere.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/BoolListCodec.h"
#include "core/Constants.h"
#include "core/LevelsData.h"
#include "core/Toolbox.h"
#include "platform/reflect.h"

namespace kb {

// One mode's progress.
struct GameData {
    KB_RECORD(GameData)
    std::string Name;
    std::vector<bool> levelUnlocked;  // its length is the mode's level count
    std::vector<int> levelstar;
    int lastselectedlevelofchapter = 0;
    bool modeunlocked = false;

    // The last level of the unbroken run of unlocked levels from level 0: the
    // first locked level minus one, count - 1 when none is locked, -1 when
    // level 0 is locked.
    int GetlastUnlockedLevel() const;
};

struct Prefs_Data {
    KB_RECORD(Prefs_Data)
    bool gameAudio = true;
    bool gameSound = true;
    float soundVolume = 1.0f;
    float musicVolume = 0.4f;
    int goldCoins = 0;
    int highScore = 0;
    std::string playerName;
    bool fbLoggedIn = false;
    bool soundMute = false;
    bool modesautoscroller = false;
    bool firstRun = true;
    bool appRated = false;
    bool userConsent = false;
    int lastLevelStartAnimation = 0;
    std::vector<GameData> gamedata;
    int lastSelectedGameMode = 0;
    int lastSelectedchapter_of_gamemode = 0;
    std::string lastSelectedscenename;
    int lastSelectedweather = 0;
    bool mode2Unlocked = false;
    int lastSelectedVehicle = 0;
    std::vector<bool> vehiclesUnlocked;
    int dailyRewardDay = 0;
    std::optional<std::chrono::system_clock::time_point> nextDailyRewardTime;  // memory only
    std::string dailyRewardTime;
    int defaultController = 0;
    int dynamicDailyRewardItemNumber1 = -1;  // memory only
    int scheduledNotificationId = -1;
    Controls SelectedControltype = Controls::Touch;

    // Adds `amount` coins, held at the int's range: a stored balance near the
    // top (a hand-edited record, years of play) must not wrap to a negative
    // one that then refuses every purchase.
    void AddGoldCoins(int amount);

    // ---- progress of the current mode (gamedata[lastSelectedGameMode]) ----
    int Get_LastUnlockedLevelofCurrentGameMode() const;
    int Get_LastUnlockedLevelOfGameMode(int _mode) const;
    // The mode's last selected level, read as the last level when at or beyond the count.
    int Get_LastSelectedLevelOfCurrentGameMode() const;
    // Stores _level only while the stored value is not above the level count.
    void Set_LastSelectedLevelOfCurrentGameMode(int _level);
    void Change_LastSelectedLevelOfCurrentGameMode(int _val);
    int Get_LengthOfLevelsOfCurrentGameMode() const;
    void Unlock_NextLevelOfCurrentGameMode();
    bool AreAllLevelsUnlocked() const;
    bool Get_LevelUnlockStatusOfCurrentGameMode(int _level) const;
    int Get_LevelStarsOfCurrentGameMode(int _level) const;
    // Level 0 open, every other level locked, last selected level 0.
    void AllLevelslocked();

    // ---- modes and vehicles ----
    // Logs "Mode :" + mode; true beyond the mode list, else the mode's flag.
    bool Get_ModeUnlockStatus(int mode) const;
    // Changes nothing: the index of the mode-th locked mode (counted from 1), or -1.
    int Set_ModeUnlockStatus(int mode) const;
    void WeaponUnlock_Try(int weapon, bool _val);

    // ---- scene of the current mode ----
    // Scene number of the current mode for a level of the given weather; stores
    // the mode's scene name in lastSelectedscenename.
    int Get_LastSelectedGameModeSceneIndex(LevelsData::Weather weather);
    // The same with the weather of the level about to be played,
    // GameManager.leveldata (a day level when none is loaded). A template so
    // that this layer does not depend on the game manager's: it is compiled
    // where the game manager is known.
    template <class GM = ::kb::GameManager>
    int Get_LastSelectedGameModeSceneIndex() {
        LevelsData::Weather w = LevelsData::Weather::DAY;
        if (GM* gm = Toolbox::GameManager<GM>()) {
            const LevelsData* d = gm->leveldata;
            if (d) w = d->weather;
        }
        return Get_LastSelectedGameModeSceneIndex(w);
    }

    GameData* CurrentMode();
    const GameData* CurrentMode() const;
};

}  // namespace kb
