/*
 * Keeps one in-memory record in step with one stored JSON text. Awake reads the default record
 * into defaults_ and prefs, then Initialize_Prefs replaces prefs with the stored record or, on a
 * version's first start with a changed shape, merges the two. defaults_ also serves as the
 * fallback for stored members that cannot be read, and defaultsFromContent_ decides whether a
 * merge may take place. Start-up relies on prefs still holding the defaults when it begins,
 * because it compares shapes against prefs and merges into it.
 */
#include "core/DB.h"

#include <algorithm>
#include <exception>

#include "core/Constants.h"
#include "core/PrefsJson.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace kb {

KB_REFLECT(DefaultPrefs) {
    t.field("prefs", &DefaultPrefs::prefs);
}

KB_REFLECT(DB) {
    t.field("defaultPrefsResource", &DB::defaultPrefsResource)
        .op("Initialize_Prefs", &DB::Initialize_Prefs)
        .op("Save_Json_Prefs", &DB::Save_Json_Prefs)
        .op("Load_Json_Prefs", &DB::Load_Json_Prefs);
}

// Doubles as the fallback given to MakePrefsSafe for the content record, so it needs at least one
// mode with a level and one vehicle itself; otherwise a repair could leave a list empty.
Prefs_Data DB::MinimalRecord() {
    Prefs_Data p;
    GameData mode;
    mode.Name = "Open World";
    mode.levelUnlocked = {true};
    mode.levelstar = {0};
    mode.modeunlocked = true;
    p.gamedata = {mode};
    p.vehiclesUnlocked = {true};
    return p;
}

Prefs_Data DB::LoadDefaultRecord(const std::string& resource, bool* fromContent) {
    if (fromContent) *fromContent = false;
    DefaultPrefs* asset = nullptr;
    try {
        asset = Resources::Load<DefaultPrefs>(resource);
    } catch (const std::exception& e) {
        Debug::Log("DB: default record '" + resource + "': " + e.what());
    }
    if (!asset) {
        Debug::Log("DB: default record '" + resource +
                   "' could not be read; starting from a one-level record");
        return MinimalRecord();
    }
    Prefs_Data p = asset->prefs;
    // The repair works on a copy, leaving the loaded asset as it was. The search below looks for a
    // substring, so "gamedata[0].levelstar" also marks the content record as unusable for an
    // upgrade, while "lastSelectedVehicle" alone does not.
    std::string changed = MakePrefsSafe(p, MinimalRecord());
    if (!changed.empty())
        Debug::Log("DB: default record '" + resource + "' was unusable in: " + changed);
    // A record whose modes had to be stood in for is no measure of an upgrade.
    if (fromContent) *fromContent = changed.find("gamedata") == std::string::npos;
    return p;
}

// Used as the tail of the first-run marker. A version that cannot be read does not stop start-up;
// such starts then share one marker.
std::string DB::AppVersion() {
    try {
        return Device::version();
    } catch (const std::exception&) {
        return std::string();
    }
}

void DB::Awake() {
    defaults_ = LoadDefaultRecord(defaultPrefsResource, &defaultsFromContent_);
    prefs = defaults_;
    Initialize_Prefs();
}

void DB::Update() {
    if (Input::backKeyHeld()) Save_Json_Prefs();
}

void DB::OnApplicationQuit() {
    Save_Json_Prefs();
}

void DB::Initialize_Prefs() {
    try {
        const std::string marker = FirstRunKey + AppVersion();
        const bool stored = Settings::HasKey(PrefsKey);
        bool firstStartOfVersion = Constants::Getprefs(marker) == 0;
        // Without a readable default record there is nothing to reshape a stored
        // record to; the version's first start waits for a start that has one.
        if (firstStartOfVersion && stored && !defaultsFromContent_) {
            Debug::Log("DB: no default record to bring the stored \"Prefs\" up to version " +
                       AppVersion() + "; the stored record is kept as it is");
            // Only the local flag is cleared. The marker stays unset, so the next start asks the
            // same question again.
            firstStartOfVersion = false;
        } else if (firstStartOfVersion) {
            Constants::SetPref(marker, 1);
        }

        // prefs still equals defaults_ here, so this save writes the default record.
        if (!stored) {
            Save_Json_Prefs();
            return;
        }
        const std::string text = Settings::GetString(PrefsKey);
        Prefs_Data loaded;
        std::string problems;
        // Two results matter: false means nothing could be used, while true with a non-empty
        // problems means loaded is complete but some members or elements fell back to defaults_.
        const bool usable = PrefsFromJson(text, defaults_, loaded, problems);
        // Whatever cannot be taken whole is replaced at the next save: keep the
        // text first, so nothing the player earned is gone without a copy.
        if (!usable || !problems.empty()) {
            if (!Settings::SetString(PrefsSetAsideKey, text))
                Debug::Log("DB: the stored \"Prefs\" could not be copied aside");
        }
        // prefs already holds the default record, so returning is enough. Nothing is written here;
        // the stored text stays until the next save.
        if (!usable) {
            Debug::Log("DB: stored \"Prefs\" unreadable (" + problems +
                       "); starting from the default record (the text is kept as \"" +
                       PrefsSetAsideKey + "\")");
            return;
        }
        if (!problems.empty()) Debug::Log("DB: stored \"Prefs\" kept defaults for: " + problems);
        if (!defaultsFromContent_) {
            prefs = std::move(loaded);
            return;
        }

        // The vehicle count is compared too: a version with more vehicles must
        // show them, and the vehicle screen counts the saved list.
        const bool reshaped = IsDefaultFileStructureDifferentFromSavedOne(loaded) ||
                              loaded.vehiclesUnlocked.size() != prefs.vehiclesUnlocked.size();
        // prefs supplies the new shape and loaded the progress. MakePrefsSafe has to follow both
        // copies, because indices carried over from the stored record may point past lists that
        // are shorter in the new one; the save then stores the repaired result.
        if (firstStartOfVersion && reshaped) {
            HandleChanges(loaded);
            CarryOverAtUpgrade(loaded);
            MakePrefsSafe(prefs, defaults_);
            Save_Json_Prefs();
            Debug::Log("DB: saved state moved to the record of version " + AppVersion());
            return;
        }
        prefs = std::move(loaded);
    } catch (const std::exception& e) {
        Debug::Log(std::string("DB: start-up: ") + e.what());
    }
}

void DB::Save_Json_Prefs() {
    try {
        std::string text = PrefsToJson(prefs);
        // The empty test comes first, so a failed conversion never overwrites the stored text.
        if (text.empty() || !Settings::SetString(PrefsKey, text))
            Debug::Log("DB: the saved state could not be stored; the previous one stays");
    } catch (const std::exception& e) {
        Debug::Log(std::string("DB: save: ") + e.what());
    }
}

void DB::Load_Json_Prefs() {
    try {
        // Parsing goes into a local record because PrefsFromJson fills its output with the
        // defaults on failure; prefs is replaced only after success.
        Prefs_Data loaded;
        std::string problems;
        if (!PrefsFromJson(Settings::GetString(PrefsKey), defaults_, loaded, problems)) {
            Debug::Log("DB: stored \"Prefs\" unreadable (" + problems + "); record unchanged");
            return;
        }
        if (!problems.empty()) Debug::Log("DB: stored \"Prefs\" kept defaults for: " + problems);
        prefs = std::move(loaded);
    } catch (const std::exception& e) {
        Debug::Log(std::string("DB: load: ") + e.what());
    }
}

// Compares list lengths only, not names or values, and expects prefs to hold the default record.
// The mode counts are compared first so that one index fits both lists. With defaults of 10 and 10
// levels against stored 10 and 8, the second mode gives true.
bool DB::IsDefaultFileStructureDifferentFromSavedOne(const Prefs_Data& _loadedPrefs) const {
    if (prefs.gamedata.size() != _loadedPrefs.gamedata.size()) return true;
    for (size_t i = 0; i < prefs.gamedata.size(); ++i) {
        const GameData& mine = prefs.gamedata[i];
        const GameData& theirs = _loadedPrefs.gamedata[i];
        if (mine.levelUnlocked.size() != theirs.levelUnlocked.size() ||
            mine.levelstar.size() != theirs.levelstar.size())
            return true;
    }
    return false;
}

// Modes and levels are matched by position, not by name. With 5 stored levels and 8 in the new
// record, levels 0 to 4 take the stored values and 5 to 7 keep their defaults; stored entries past
// the new end are dropped.
void DB::HandleChanges(const Prefs_Data& loadedPrefs) {
    const size_t modes = std::min(prefs.gamedata.size(), loadedPrefs.gamedata.size());
    for (size_t i = 0; i < modes; ++i) {
        GameData& mine = prefs.gamedata[i];
        const GameData& theirs = loadedPrefs.gamedata[i];
        for (size_t l = 0; l < theirs.levelUnlocked.size() && l < mine.levelUnlocked.size(); ++l)
            mine.levelUnlocked[l] = theirs.levelUnlocked[l];
        for (size_t l = 0; l < theirs.levelstar.size() && l < mine.levelstar.size(); ++l)
            mine.levelstar[l] = theirs.levelstar[l];
    }
}

// Starts from the whole stored record and puts back the mode and vehicle lists of prefs, so a
// member not named here keeps the player's value.
void DB::CarryOverAtUpgrade(const Prefs_Data& loaded) {
    Prefs_Data merged = loaded;
    merged.gamedata = prefs.gamedata;
    for (size_t i = 0; i < merged.gamedata.size() && i < loaded.gamedata.size(); ++i) {
        // Either record can open a mode, so an upgrade never locks one the player already had.
        merged.gamedata[i].modeunlocked =
            merged.gamedata[i].modeunlocked || loaded.gamedata[i].modeunlocked;
        // Copied without a range check; the MakePrefsSafe call in Initialize_Prefs brings it
        // within the new level count.
        merged.gamedata[i].lastselectedlevelofchapter =
            loaded.gamedata[i].lastselectedlevelofchapter;
    }
    // The new list sets the length and ownership is combined: defaults {true, false, false} with
    // stored {true, true} give {true, true, false}.
    merged.vehiclesUnlocked = prefs.vehiclesUnlocked;
    for (size_t v = 0; v < merged.vehiclesUnlocked.size() && v < loaded.vehiclesUnlocked.size();
         ++v)
        merged.vehiclesUnlocked[v] = merged.vehiclesUnlocked[v] || loaded.vehiclesUnlocked[v];
    prefs = std::move(merged);
}

}  // namespace kb
