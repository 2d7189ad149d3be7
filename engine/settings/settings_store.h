// One open settings database: the SQLite connection, its cached statements and
// the typed reads and writes the static kb::Settings calls are made of. Not
// thread-safe on its own; kb::Settings serialises every call into it.
//
// What stays true:
// - Table `settings(key BLOB PRIMARY KEY, kind INTEGER, value)`: one row per key.
//   Keys and texts are stored as BLOBs so any bytes (NUL, invalid UTF-8) come back
//   unchanged; ints as INTEGER; floats as the INTEGER of their 32-bit pattern,
//   because SQLite turns a NaN REAL into NULL and we promise bit-exact floats.
// - Outside a batch every write is its own autocommit transaction: when Put
//   returns true the value is committed, when it returns false nothing changed.
// - Inside a batch (Begin .. Commit) writes are all-or-nothing: once one fails
//   the batch is doomed, and Commit rolls it back and returns false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kb::settings {

enum class Kind : int { Int = 0, Float = 1, Text = 2 };
const char* KindName(Kind kind);

using Value = std::variant<int, float, std::string>;
Kind KindOf(const Value& value);

enum class Read { Found, Absent, WrongType, Failed };

class Store {
  public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens or creates the database file at `path`. On failure the store stays
    // closed, error() says why and damaged() whether the file is not a sound
    // database (rather than busy, full or out of reach).
    bool Open(const std::string& path);
    // A database that lives in memory only: for a run whose file cannot be used.
    bool OpenInMemory();
    bool InMemory() const { return inMemory_; }
    // The last failure came from a file that is not a sound database.
    bool damaged() const { return damaged_; }
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // Opened, but SQLite could only open the file read-only: reads work, writes fail.
    bool IsReadOnly() const;
    // The journal mode SQLite agreed to ("wal" unless the file system refuses it).
    const std::string& journalMode() const { return journalMode_; }
    // Why the last failing call failed.
    const std::string& error() const { return error_; }

    bool PutInt(const std::string& key, int value);
    bool PutFloat(const std::string& key, float value);
    bool PutText(const std::string& key, const std::string& value);
    // Reads the key as `kind` into *out. On WrongType, *storedKind (when given)
    // says what the key holds.
    Read Get(const std::string& key, Kind kind, Value* out, Kind* storedKind = nullptr);
    Read Has(const std::string& key);
    bool Delete(const std::string& key);
    bool DeleteAll();
    // Calls fn for every readable row in key byte order; false on a read error.
    bool ForEach(const std::function<void(const std::string&, const Value&)>& fn);

    bool Begin();
    bool Commit();
    void Rollback();
    bool InBatch() const { return inBatch_; }

    // For tests: caps the file at its current size plus `extraPages` pages, so
    // that writes which need more room fail as on a full disk. -1 lifts the cap.
    bool LimitPagesForTest(int64_t extraPages);
    // True when the file holds the settings table as this build makes it and
    // nothing else (no other table, view, index or trigger); else `why`.
    bool SchemaIsOurs(std::string& why);
    // "ok", or SQLite's list of problems.
    std::string IntegrityCheck();

  private:
    bool Setup(const std::string& path, bool memory);
    // Checks an opened file before anything is written: false with error() and
    // damaged() when it is not a sound database holding only our table.
    bool CheckFile();
    bool Exec(const char* sql);
    bool Run(sqlite3_stmt* stmt);  // steps to completion, resets, records errors
    bool Fail(const char* what);
    bool Write(sqlite3_stmt* stmt);
    // `text` is bound for Kind::Text, `number` otherwise.
    bool Put(const std::string& key, Kind kind, int64_t number, const std::string* text);
    bool BindKey(sqlite3_stmt* stmt, const std::string& key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool inBatch_ = false;
    bool batchFailed_ = false;
    bool inMemory_ = false;
    bool damaged_ = false;
    std::string journalMode_;
    std::string error_;
};

// Every row of the database file at `path` that can be read, opened read-only
// so the file is never written; stops at the first unreadable page. False with
// `err` when not even the table could be read.
bool ReadRows(const std::string& path, std::vector<std::pair<std::string, Value>>& rows,
              std::string& err);

}  // namespace kb::settings
