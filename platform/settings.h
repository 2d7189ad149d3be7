// The player's stored key-value settings: one value per key, typed int, float or
// text, kept in one SQLite database file, `<data dir>/settings.sqlite3`.
//
// What stays true:
// - Every Set/Delete is committed before it returns true. A process kill at any
//   moment leaves each key with its last committed value; a failed write (full
//   disk, read-only file) returns false and the previous value stays readable.
// - A key holds exactly one type. Reading it as another type returns the default:
//   GetFloat of an int key does NOT convert, so a type mix-up shows at once
//   instead of silently reading a plausible number.
// - Keys and texts are arbitrary bytes (quotes, NUL, unicode, empty, megabytes);
//   they only ever reach SQLite as bound parameters.
// - Floats come back bit for bit, NaN payloads and -0 included.
// - With no database open, Set/Delete return false, Get returns the default, and
//   each such call writes one line to the debug log.
//
// Calls come from the game thread; they are serialised, so a stray call from
// another thread cannot tear the state, but it would join an open batch.
#pragma once

#include <string>

namespace kb {

class Settings {
  public:
    // Opens (creating if needed) `<dataDir>/settings.sqlite3`, creating dataDir
    // too. Returns false with a log line on failure, leaving no database open.
    // Reopening closes the previous database first.
    static bool Open(const std::string& dataDir);
    static void Close();
    static bool IsOpen();
    // $XDG_DATA_HOME/kerbside when that is set and absolute, otherwise
    // ~/.local/share/kerbside; "" when no home folder can be found.
    static std::string DefaultDataDir();
    // What the player must be told about the stored settings since the last
    // call (a damaged file kept aside, changes that cannot be saved this time),
    // handed out once; "" when there is nothing to tell.
    static std::string TakeNotice();

    static bool SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static bool SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    // True when the key is gone afterwards (deleting an absent key succeeds);
    // false only when the database could not be written or none is open.
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();

    // Every stored key with its typed value, keys in byte order, as one line of
    // JSON: {"key":3,"other":0.5,"s":"text"}. Floats are written in their
    // shortest form (0.4, not 0.4000000059604645); non-finite floats as null;
    // bytes that are not UTF-8 as U+FFFD. "{}" when nothing is stored or no
    // database is open.
    static std::string DumpJson();
};

}  // namespace kb
