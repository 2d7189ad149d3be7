/*
 * Describes the saved record to the reflection system and implements the game's questions and
 * changes on it. Most level methods go through CurrentMode, which turns lastSelectedGameMode into
 * an element of gamedata or null, so a bad mode index gives a neutral answer instead of an invalid
 * access. Changes stay in memory; nothing here writes to storage, so they last only once the owner
 * of the record saves it.
 */
#include "core/Prefs_Data.h"

#include <algorithm>
#include <cstdint>

#include "platform/log.h"
#include "platform/math.h"

namespace kb {

// These names are the keys of the stored document. Changing one makes existing values under the
// old key be ignored, and the JSON reader also compares against "levelUnlocked" and "levelstar" to
// recover those lists element by element.
KB_REFLECT(GameData) {
    t.field("Name", &GameData::Name)
        .field("levelUnlocked", &GameData::levelUnlocked)
        .field("levelstar", &GameData::levelstar)
        .field("lastselectedlevelofchapter", &GameData::lastselectedlevelofchapter)
        .field("modeunlocked", &GameData::modeunlocked);
}

// Member order here is the document's key order.
KB_REFLECT(Prefs_Data) {
    // "gamedata" and "vehiclesUnlocked" are also matched by name in PrefsFromJson, which rescues
    // their valid elements when the whole list fails to read.
    t.field("gameAudio", &Prefs_Data::gameAudio)
        .field("gameSound", &Prefs_Data::gameSound)
        .field("soundVolume", &Prefs_Data::soundVolume)
        .field("musicVolume", &Prefs_Data::musicVolume)
        .field("goldCoins", &Prefs_Data::goldCoins)
        .field("highScore", &Prefs_Data::highScore)
        .field("playerName", &Prefs_Data::playerName)
        .field("fbLoggedIn", &Prefs_Data::fbLoggedIn)
        .field("soundMute", &Prefs_Data::soundMute)
        .field("modesautoscroller", &Prefs_Data::modesautoscroller)
        .field("firstRun", &Prefs_Data::firstRun)
        .field("appRated", &Prefs_Data::appRated)
        .field("userConsent", &Prefs_Data::userConsent)
        .field("lastLevelStartAnimation", &Prefs_Data::lastLevelStartAnimation)
        .field("gamedata", &Prefs_Data::gamedata)
        .field("lastSelectedGameMode", &Prefs_Data::lastSelectedGameMode)
        .field("lastSelectedchapter_of_gamemode", &Prefs_Data::lastSelectedchapter_of_gamemode)
        .field("lastSelectedscenename", &Prefs_Data::lastSelectedscenename)
        .field("lastSelectedweather", &Prefs_Data::lastSelectedweather)
        .field("mode2Unlocked", &Prefs_Data::mode2Unlocked)
        .field("lastSelectedVehicle", &Prefs_Data::lastSelectedVehicle)
        .field("vehiclesUnlocked", &Prefs_Data::vehiclesUnlocked)
        .field("dailyRewardDay", &Prefs_Data::dailyRewardDay)
        .field("dailyRewardTime", &Prefs_Data::dailyRewardTime)
        .field("defaultController", &Prefs_Data::defaultController)
        .field("scheduledNotificationId", &Prefs_Data::scheduledNotificationId)
        .field("SelectedControltype", &Prefs_Data::SelectedControltype);
}

namespace {
// Finds the end of the unbroken run of open levels from the start, not the highest open one:
// {true, true, false, true} gives 1. An empty list or a locked level 0 gives -1.
int LastUnlockedOf(const std::vector<bool>& levels) {
    for (size_t i = 0; i < levels.size(); ++i)
        if (!levels[i]) return static_cast<int>(i) - 1;
    return static_cast<int>(levels.size()) - 1;
}
bool InRange(int i, size_t n) {
    return i >= 0 && static_cast<size_t>(i) < n;
}
}  // namespace

void Prefs_Data::AddGoldCoins(int amount) {
    goldCoins = AddClamped(goldCoins, amount);
}

int GameData::GetlastUnlockedLevel() const {
    return LastUnlockedOf(levelUnlocked);
}

// The pointer leads into gamedata, so it must not be kept across anything that resizes that list
// or replaces the record.
GameData* Prefs_Data::CurrentMode() {
    return InRange(lastSelectedGameMode, gamedata.size()) ? &gamedata[lastSelectedGameMode]
                                                          : nullptr;
}
// The other overload modifies nothing, so casting const away only shares its range check; the
// result is const again for the caller.
const GameData* Prefs_Data::CurrentMode() const {
    return const_cast<Prefs_Data*>(this)->CurrentMode();
}

int Prefs_Data::Get_LastUnlockedLevelofCurrentGameMode() const {
    return Get_LastUnlockedLevelOfGameMode(lastSelectedGameMode);
}

// -1 has two meanings: there is no such mode, or its first level is locked. Adding 1 in the second
// case gives level 0.
int Prefs_Data::Get_LastUnlockedLevelOfGameMode(int _mode) const {
    if (!InRange(_mode, gamedata.size())) return -1;
    return gamedata[_mode].GetlastUnlockedLevel();
}

int Prefs_Data::Get_LastSelectedLevelOfCurrentGameMode() const {
    const GameData* m = CurrentMode();
    if (!m) return 0;
    int count = static_cast<int>(m->levelUnlocked.size());
    // The stored choice may equal the level count, which is no valid index, so it is read as the
    // last level: with 10 levels, a stored 10 gives 9. A mode without levels would give -1 here,
    // so callers rely on MakePrefsSafe having removed such modes.
    return m->lastselectedlevelofchapter >= count ? count - 1 : m->lastselectedlevelofchapter;
}

// The stored choice stays within 0 .. level count, the range the reader takes
// (count itself is where going home from the last level leaves it), so what
// the game writes always reads back unchanged.
void Prefs_Data::Set_LastSelectedLevelOfCurrentGameMode(int _level) {
    GameData* m = CurrentMode();
    const int count = m ? static_cast<int>(m->levelUnlocked.size()) : 0;
    // With 10 levels, a request for 12 stores 10 and one for -3 stores 0. A stored value already
    // above the count is left alone.
    if (m && m->lastselectedlevelofchapter <= count)
        m->lastselectedlevelofchapter = std::clamp(_level, 0, count);
}

void Prefs_Data::Change_LastSelectedLevelOfCurrentGameMode(int _val) {
    GameData* m = CurrentMode();
    const int count = m ? static_cast<int>(m->levelUnlocked.size()) : 0;
    if (m && m->lastselectedlevelofchapter <= count) {
        // The sum is formed in 64 bits because two ints can overflow before the clamp is applied.
        // With 10 levels, 9 + 1 gives 10, and a further step forward stays at 10.
        const int64_t next = int64_t{m->lastselectedlevelofchapter} + _val;
        m->lastselectedlevelofchapter = static_cast<int>(std::clamp<int64_t>(next, 0, count));
    }
}

int Prefs_Data::Get_LengthOfLevelsOfCurrentGameMode() const {
    const GameData* m = CurrentMode();
    return m ? static_cast<int>(m->levelUnlocked.size()) : 0;
}

void Prefs_Data::Unlock_NextLevelOfCurrentGameMode() {
    GameData* m = CurrentMode();
    if (!m || AreAllLevelsUnlocked()) return;
    // Opens the first locked level, even when later ones are open: {true, false, true} has 0 as
    // its last unlocked level, so level 1 is opened.
    int next = Get_LastUnlockedLevelOfGameMode(lastSelectedGameMode) + 1;
    if (InRange(next, m->levelUnlocked.size())) m->levelUnlocked[next] = true;
}

// A mode with an empty level list counts as fully unlocked, whereas a missing mode gives false. A
// caller that goes on to use the mode must therefore test for null itself, as
// Unlock_NextLevelOfCurrentGameMode does.
bool Prefs_Data::AreAllLevelsUnlocked() const {
    const GameData* m = CurrentMode();
    if (!m) return false;
    for (bool b : m->levelUnlocked)
        if (!b) return false;
    return true;
}

bool Prefs_Data::Get_LevelUnlockStatusOfCurrentGameMode(int _level) const {
    const GameData* m = CurrentMode();
    return m && InRange(_level, m->levelUnlocked.size()) && m->levelUnlocked[_level];
}

int Prefs_Data::Get_LevelStarsOfCurrentGameMode(int _level) const {
    const GameData* m = CurrentMode();
    // Checked against the star list's own length, which can differ from that of the level list. A
    // result of 0 means either no stars or no such level.
    return m && InRange(_level, m->levelstar.size()) ? m->levelstar[_level] : 0;
}

// Leaves level 0 open so that the mode stays playable, and does not touch the stars in levelstar.
void Prefs_Data::AllLevelslocked() {
    GameData* m = CurrentMode();
    if (!m) return;
    for (size_t i = 0; i < m->levelUnlocked.size(); ++i) m->levelUnlocked[i] = (i == 0);
    m->lastselectedlevelofchapter = 0;
}

bool Prefs_Data::Get_ModeUnlockStatus(int mode) const {
    Debug::Log("Mode :" + std::to_string(mode));
    // An index past the end counts as unlocked and a negative one as locked: with 5 modes, 5 gives
    // true and -1 gives false. Both tests must precede the indexing below.
    if (mode >= static_cast<int>(gamedata.size())) return true;
    if (mode < 0) return false;
    return gamedata[mode].modeunlocked;
}

// Changes nothing, despite its name: it returns the index of the mode-th locked mode, counting
// from 1. With modeunlocked flags {true, false, true, false}, 1 gives 1, 2 gives 3, and 3 gives
// -1, as does 0.
int Prefs_Data::Set_ModeUnlockStatus(int mode) const {
    int locked = 0;
    for (size_t i = 0; i < gamedata.size(); ++i) {
        if (gamedata[i].modeunlocked) continue;
        if (++locked == mode) return static_cast<int>(i);
    }
    return -1;
}

// The index refers to vehiclesUnlocked. Passing false locks the vehicle again, and an index
// outside the list is ignored.
void Prefs_Data::WeaponUnlock_Try(int weapon, bool _val) {
    if (InRange(weapon, vehiclesUnlocked.size())) vehiclesUnlocked[weapon] = _val;
}

// More than a lookup: it also records the scene name in lastSelectedscenename, so calling it
// alters the record that gets saved. The weather matters only for mode 0.
int Prefs_Data::Get_LastSelectedGameModeSceneIndex(LevelsData::Weather weather) {
    switch (lastSelectedGameMode) {
        case 0:
            switch (weather) {
                case LevelsData::Weather::DAY:
                    lastSelectedscenename = Constants::gameModeName_Mode1_Day;
                    return Constants::sceneIndex_GameMode1_Day;
                case LevelsData::Weather::NIGHT:
                    lastSelectedscenename = Constants::gameModeName_Mode1_Night;
                    return Constants::sceneIndex_GameMode1_Night;
                case LevelsData::Weather::AUTUMN:
                    lastSelectedscenename = Constants::gameModeName_Mode1_Autumn;
                    return Constants::sceneIndex_GameMode1_Autumn;
                case LevelsData::Weather::SNOW:
                    lastSelectedscenename = Constants::gameModeName_Mode1_Snow;
                    return Constants::sceneIndex_GameMode1_Snow;
            }
            // Reached only when weather holds a number outside the four enumerators;
            // lastSelectedscenename then keeps its earlier value.
            return Constants::sceneIndex_GameMode1;
        case 1:
            lastSelectedscenename = Constants::gameModeName_Mode2;
            return Constants::sceneIndex_GameMode2;
        case 2:
            lastSelectedscenename = Constants::gameModeName_Mode3;
            return Constants::sceneIndex_GameMode3;
        case 3:
            lastSelectedscenename = Constants::gameModeName_Mode4;
            return Constants::sceneIndex_GameMode4;
        case 4:
            lastSelectedscenename = Constants::gameModeName_Mode5;
            return Constants::sceneIndex_GameMode5;
        default:
            lastSelectedscenename = Constants::gameModeName_Mode1;
            return Constants::sceneIndex_Menu;
    }
}

}  // namespace kb
