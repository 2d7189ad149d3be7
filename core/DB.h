// The saved-state service: owns the one in-memory Prefs_Data record and moves it
// to and from the stored setting "Prefs" as one JSON document.
//
// What must stay true:
// - Start-up (Initialize_Prefs, run when the service awakes): the per-version
//   marker "FirstRun" + application version is set on the first start of a
//   version; with nothing stored the default record is written; otherwise the
//   stored record is loaded. On the first start of a new version whose default
//   record has another shape (more modes, levels, vehicles), the two are
//   reconciled and saved, so the player keeps their progress and gets the new
//   levels.
// - The record is written whole: at scene changes (by the game manager), at
//   application quit, in every frame the back key is held, and at first start.
// - Save, load and start-up never throw and never crash on a stored text: a bad
//   text leaves the default record (or its valid members) and is replaced at
//   the next save; a failed save leaves the previous stored document readable.
// - The default record is content (data/default_prefs.json by default); when
//   that cannot be read, a minimal playable record (one mode with level 0 open,
//   one vehicle owned) stands in, so the game always has a record to index.
//   An upgrade never shrinks stored progress: with only the stand-in, a stored
//   record is kept as it is and the version's first start is left for a later
//   start that can read the default record.
// - A stored text that cannot be taken whole (unreadable, or with members that
//   kept their defaults) is copied under PrefsSetAsideKey before the next save
//   replaces it.
#pragma once

#include <string>

#include "core/Prefs_Data.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

// The content file of the configured default record:
// {"type": "DefaultPrefs", "prefs": { ...Prefs members... }}.
class DefaultPrefs : public Asset {
    KB_TYPE(DefaultPrefs, kb::Asset)
  public:
    Prefs_Data prefs;
};

class DB : public Component {
    KB_TYPE(DB, kb::Component)
  public:
    // The in-memory record, read and replaced through Prefs().
    Prefs_Data prefs;
    Prefs_Data& Prefs() { return prefs; }
    void SetPrefs(Prefs_Data p) { prefs = std::move(p); }

    // Scene setting: resource name of the default record.
    std::string defaultPrefsResource = "data/default_prefs";

    void Awake() override;
    void Update() override;  // saves while the back key is held
    void OnApplicationQuit() override;

    void Initialize_Prefs();
    void Save_Json_Prefs();
    void Load_Json_Prefs();
    bool IsDefaultFileStructureDifferentFromSavedOne(const Prefs_Data& _loadedPrefs) const;
    void HandleChanges(const Prefs_Data& loadedPrefs);

    // The configured default record (what a first start gets).
    const Prefs_Data& DefaultRecord() const { return defaults_; }
    // Reads the default record from content; the built-in minimal one when the
    // resource cannot be read or is unusable.
    // `fromContent`, when given, says whether the content record was usable.
    static Prefs_Data LoadDefaultRecord(const std::string& resource, bool* fromContent = nullptr);
    static Prefs_Data MinimalRecord();
    // The application's version, as the first-start marker uses it.
    static std::string AppVersion();

    static inline const std::string PrefsKey = "Prefs";
    static inline const std::string FirstRunKey = "FirstRun";
    // The last stored text that could not be taken whole, kept before the next
    // save replaces it, so a player's progress is never lost without a copy.
    static inline const std::string PrefsSetAsideKey = "Prefs.setAside";

  private:
    // Progress the level copy of HandleChanges leaves out, carried over from the
    // stored record at an upgrade: settings, coins, choices, owned vehicles.
    void CarryOverAtUpgrade(const Prefs_Data& loaded);
    Prefs_Data defaults_ = MinimalRecord();
    bool defaultsFromContent_ = false;
};

}  // namespace kb
