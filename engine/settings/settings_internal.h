// Engine-side additions to kb::Settings that game code does not see: batches of
// writes that commit together, and hooks for tests.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace kb::settings {

// Every Set/Delete made on this thread while a Batch is alive is one
// transaction: Commit() saves all of them or, if any failed, none. A Batch that
// is destroyed without Commit() rolls back. Other threads' calls wait until the
// batch ends, so they never join it by accident.
class Batch {
  public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // False when the batch could not begin (no database, or one already open);
    // writes then run on their own as usual.
    bool ok() const { return open_; }
    bool Commit();

  private:
    std::unique_lock<std::recursive_mutex> lock_;
    bool open_ = false;
};

// Caps the open database at its current size plus `extraPages` pages, so that
// a write needing more room fails the way it would on a full disk; -1 lifts it.
bool LimitPagesForTest(int64_t extraPages);
// "ok", or SQLite's list of problems with the open file.
std::string IntegrityCheck();
// The journal mode in force for the open database ("wal" normally).
std::string JournalMode();
// The file Open(dataDir) uses.
std::string DatabasePath(const std::string& dataDir);

}  // namespace kb::settings
