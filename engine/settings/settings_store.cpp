// Durability: the connection runs in WAL mode with synchronous=NORMAL. A commit
// appends its frames to the -wal file with write() before sqlite3_step returns,
// so the bytes sit in the kernel's page cache and a kill -9 of the game right
// after a successful Set cannot lose them; the next open replays the WAL. The
// WAL is checksummed, so a power cut or OS crash still leaves a consistent file,
// at worst without the last few commits since the last checkpoint. FULL would add
// an fsync to every commit (milliseconds on real disks) and buys only that
// power-cut case, which settings do not need. If the file system refuses WAL we
// stay in rollback-journal mode and use synchronous=FULL there, because NORMAL
// in that mode can corrupt the file on a power cut on some file systems.
#include "engine/settings/settings_store.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cstring>

namespace kb::settings {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key BLOB NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";

// Decodes the value column of a row of the given kind; false when the row does
// not hold what that kind stores (a file edited or damaged outside the game).
bool Decode(sqlite3_stmt* stmt, int col, Kind kind, Value* out) {
    int type = sqlite3_column_type(stmt, col);
    switch (kind) {
        case Kind::Int: {
            if (type != SQLITE_INTEGER) return false;
            sqlite3_int64 v = sqlite3_column_int64(stmt, col);
            if (v < INT_MIN || v > INT_MAX) return false;
            *out = static_cast<int>(v);
            return true;
        }
        case Kind::Float: {
            if (type != SQLITE_INTEGER) return false;
            sqlite3_int64 v = sqlite3_column_int64(stmt, col);
            if (v < 0 || v > static_cast<sqlite3_int64>(UINT32_MAX)) return false;
            *out = std::bit_cast<float>(static_cast<uint32_t>(v));
            return true;
        }
        case Kind::Text: {
            if (type != SQLITE_BLOB && type != SQLITE_TEXT) return false;
            const void* p = sqlite3_column_blob(stmt, col);
            int n = sqlite3_column_bytes(stmt, col);
            *out = n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n))
                         : std::string();
            return true;
        }
    }
    return false;
}

bool ValidKind(sqlite3_int64 k) {
    return k >= 0 && k <= static_cast<int>(Kind::Text);
}

}  // namespace

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Text:
            return "string";
    }
    return "unknown";
}

Kind KindOf(const Value& value) {
    return static_cast<Kind>(value.index());
}

Store::~Store() {
    Close();
}

bool Store::Fail(const char* what) {
    error_ = what;
    if (db_ != nullptr && sqlite3_errcode(db_) != SQLITE_OK) {
        error_ += ": ";
        error_ += sqlite3_errmsg(db_);
        int code = sqlite3_errcode(db_) & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged_ = true;
    }
    return false;
}

bool Store::Exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error_ = msg != nullptr ? msg : sqlite3_errmsg(db_);
    sqlite3_free(msg);
    return false;
}

bool Store::Open(const std::string& path) {
    return Setup(path, false);
}

bool Store::OpenInMemory() {
    return Setup(":memory:", true);
}

bool Store::Setup(const std::string& path, bool memory) {
    Close();
    error_.clear();
    damaged_ = false;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (memory) flags |= SQLITE_OPEN_MEMORY;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        error_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        damaged_ = (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    inMemory_ = memory;
    sqlite3_extended_result_codes(db_, 1);
    // The file comes from outside: its schema may not run functions or change
    // the file behind the statements' backs.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Another game instance may hold the write lock for a moment.
    sqlite3_busy_timeout(db_, 2000);

    // The file is checked before anything is written into it (switching the
    // journal mode below writes its header): a file that is not a sound
    // database of ours fails here as damaged and stays exactly as it was.
    if (!memory && !CheckFile()) {
        std::string why = error_;
        bool damaged = damaged_;
        Close();
        error_ = why;
        damaged_ = damaged;
        return false;
    }

    // journal_mode answers with the mode actually in force.
    bool ok = true;
    journalMode_.clear();
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK ||
        sqlite3_step(mode) != SQLITE_ROW) {
        ok = Fail("cannot read the database");
    } else if (const unsigned char* m = sqlite3_column_text(mode, 0)) {
        journalMode_ = reinterpret_cast<const char*>(m);
    }
    sqlite3_finalize(mode);

    ok =
        ok && Exec(journalMode_ == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    if (ok && !Exec(kCreateTable)) {
        // A table or view of that name that is not ours; a full disk is not damage.
        int code = sqlite3_errcode(db_) & 0xff;
        damaged_ = code == SQLITE_ERROR || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        ok = false;
    }

    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&put_,
         "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&get_, "SELECT kind, value FROM settings WHERE key = ?1"},
        {&has_, "SELECT 1 FROM settings WHERE key = ?1"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM settings"},
        {&all_, "SELECT key, kind, value FROM settings ORDER BY key"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& s : statements) {
        if (!ok) break;
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) !=
            SQLITE_OK) {
            ok = Fail("the settings table has an unexpected shape");
            damaged_ = true;
        }
    }
    if (!ok) {
        std::string why = error_;
        bool damaged = damaged_;
        Close();
        error_ = why;
        damaged_ = damaged;
    }
    return ok;
}

void Store::Close() {
    if (db_ == nullptr) return;
    if (inBatch_) Rollback();
    for (sqlite3_stmt** s :
         {&put_, &get_, &has_, &delete_, &deleteAll_, &all_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    // The last connection to close checkpoints the WAL into the main file.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    inBatch_ = false;
    batchFailed_ = false;
    inMemory_ = false;
}

bool Store::CheckFile() {
    sqlite3_stmt* check = nullptr;
    std::string first;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(check)) == SQLITE_ROW)
            if (first.empty() && sqlite3_column_text(check, 0) != nullptr)
                first = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
    int code = rc & 0xff;
    if (rc != SQLITE_DONE) {
        // Busy, full or out of reach is not the file's fault, and it is left
        // alone; anything else (not a database, a format or schema it cannot
        // read) is the file's.
        error_ = std::string("cannot read the database: ") + sqlite3_errmsg(db_);
        const bool surroundings = code == SQLITE_BUSY || code == SQLITE_LOCKED ||
                                  code == SQLITE_IOERR || code == SQLITE_CANTOPEN ||
                                  code == SQLITE_FULL || code == SQLITE_NOMEM ||
                                  code == SQLITE_PERM || code == SQLITE_READONLY ||
                                  code == SQLITE_AUTH || code == SQLITE_INTERRUPT;
        damaged_ = !surroundings;
        return false;
    }
    if (first != "ok") {
        error_ = "it failed its check (" + first + ")";
        damaged_ = true;
        return false;
    }
    std::string why;
    if (!SchemaIsOurs(why)) {
        error_ = why;
        damaged_ = true;
        return false;
    }
    return true;
}

bool Store::SchemaIsOurs(std::string& why) {
    if (db_ == nullptr) return Fail("no settings database is open");
    // What a file of ours holds: the one table, as this build creates it.
    sqlite3* fresh = nullptr;
    std::string want;
    if (sqlite3_open_v2(":memory:", &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(fresh, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(fresh, "SELECT sql FROM sqlite_schema", -1, &q, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW && sqlite3_column_text(q, 0) != nullptr)
            want = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        sqlite3_finalize(q);
    }
    sqlite3_close_v2(fresh);
    sqlite3_stmt* q = nullptr;
    int others = -1;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema WHERE sql IS NOT ?1", -1, &q,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_text(q, 1, want.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        others = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    if (want.empty() || others != 0) {
        why = others < 0 ? std::string("its schema cannot be read: ") + sqlite3_errmsg(db_)
                         : "it holds tables, views or triggers that are not the game's";
        return false;
    }
    return true;
}

bool Store::IsReadOnly() const {
    return db_ != nullptr && sqlite3_db_readonly(db_, "main") == 1;
}

bool Store::Run(sqlite3_stmt* stmt) {
    int rc;
    do {
        rc = sqlite3_step(stmt);
    } while (rc == SQLITE_ROW);
    bool ok = rc == SQLITE_DONE;
    if (!ok) Fail("write failed");
    sqlite3_reset(stmt);
    // Blobs are bound without copying; drop the pointers before the caller's
    // strings go away.
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool Store::BindKey(sqlite3_stmt* stmt, const std::string& key) {
    // data() is never null, so an empty key binds as a zero-length blob, not NULL.
    if (sqlite3_bind_blob64(stmt, 1, key.data(), key.size(), SQLITE_STATIC) == SQLITE_OK) {
        return true;
    }
    Fail("key cannot be stored");
    sqlite3_clear_bindings(stmt);
    return false;
}

bool Store::Write(sqlite3_stmt* stmt) {
    if (inBatch_ && batchFailed_) {
        // SQLite may already have rolled the batch back; running this write now
        // would commit it on its own.
        sqlite3_clear_bindings(stmt);
        error_ = "an earlier write in this batch failed";
        return false;
    }
    bool ok = Run(stmt);
    if (!ok && inBatch_) batchFailed_ = true;
    return ok;
}

bool Store::Put(const std::string& key, Kind kind, int64_t number, const std::string* text) {
    if (db_ == nullptr) return Fail("no settings database is open");
    if (!BindKey(put_, key)) {
        if (inBatch_) batchFailed_ = true;
        return false;
    }
    int rc = sqlite3_bind_int(put_, 2, static_cast<int>(kind));
    if (rc == SQLITE_OK) {
        rc = text != nullptr
                 ? sqlite3_bind_blob64(put_, 3, text->data(), text->size(), SQLITE_STATIC)
                 : sqlite3_bind_int64(put_, 3, number);
    }
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(put_);
        error_ = std::string("value cannot be stored: ") + sqlite3_errstr(rc);
        if (inBatch_) batchFailed_ = true;
        return false;
    }
    return Write(put_);
}

bool Store::PutInt(const std::string& key, int value) {
    return Put(key, Kind::Int, value, nullptr);
}

bool Store::PutFloat(const std::string& key, float value) {
    return Put(key, Kind::Float, std::bit_cast<uint32_t>(value), nullptr);
}

bool Store::PutText(const std::string& key, const std::string& value) {
    return Put(key, Kind::Text, 0, &value);
}

Read Store::Get(const std::string& key, Kind kind, Value* out, Kind* storedKind) {
    if (db_ == nullptr) {
        Fail("no settings database is open");
        return Read::Failed;
    }
    if (!BindKey(get_, key)) return Read::Failed;
    Read result;
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_DONE) {
        result = Read::Absent;
    } else if (rc != SQLITE_ROW) {
        Fail("read failed");
        result = Read::Failed;
    } else {
        sqlite3_int64 k = sqlite3_column_int64(get_, 0);
        if (!ValidKind(k) || sqlite3_column_type(get_, 0) != SQLITE_INTEGER) {
            error_ = "stored row is malformed";
            result = Read::Failed;
        } else if (static_cast<Kind>(k) != kind) {
            if (storedKind != nullptr) *storedKind = static_cast<Kind>(k);
            result = Read::WrongType;
        } else if (!Decode(get_, 1, kind, out)) {
            error_ = "stored value is malformed";
            result = Read::Failed;
        } else {
            result = Read::Found;
        }
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

Read Store::Has(const std::string& key) {
    if (db_ == nullptr) {
        Fail("no settings database is open");
        return Read::Failed;
    }
    if (!BindKey(has_, key)) return Read::Failed;
    int rc = sqlite3_step(has_);
    Read result = rc == SQLITE_ROW ? Read::Found : rc == SQLITE_DONE ? Read::Absent : Read::Failed;
    if (result == Read::Failed) Fail("read failed");
    sqlite3_reset(has_);
    sqlite3_clear_bindings(has_);
    return result;
}

bool Store::Delete(const std::string& key) {
    if (db_ == nullptr) return Fail("no settings database is open");
    if (!BindKey(delete_, key)) {
        if (inBatch_) batchFailed_ = true;
        return false;
    }
    return Write(delete_);
}

bool Store::DeleteAll() {
    if (db_ == nullptr) return Fail("no settings database is open");
    return Write(deleteAll_);
}

bool Store::ForEach(const std::function<void(const std::string&, const Value&)>& fn) {
    if (db_ == nullptr) return Fail("no settings database is open");
    int rc;
    std::string key;
    Value value;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        sqlite3_int64 k = sqlite3_column_int64(all_, 1);
        if (sqlite3_column_type(all_, 0) != SQLITE_BLOB || !ValidKind(k)) continue;
        if (!Decode(all_, 2, static_cast<Kind>(k), &value)) continue;
        const void* p = sqlite3_column_blob(all_, 0);
        int n = sqlite3_column_bytes(all_, 0);
        key.assign(n > 0 ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
        fn(key, value);
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) Fail("read failed");
    sqlite3_reset(all_);
    return ok;
}

bool Store::Begin() {
    if (db_ == nullptr) return Fail("no settings database is open");
    if (inBatch_) {
        error_ = "a batch is already open";
        return false;
    }
    if (!Run(begin_)) return false;
    inBatch_ = true;
    batchFailed_ = false;
    return true;
}

bool Store::Commit() {
    if (db_ == nullptr) return Fail("no settings database is open");
    if (!inBatch_) {
        error_ = "no batch is open";
        return false;
    }
    if (batchFailed_) {
        Rollback();
        error_ = "a write in the batch failed, so none of it was saved";
        return false;
    }
    bool ok = Run(commit_);
    if (!ok) {
        std::string why = error_;
        // A failed COMMIT can leave the transaction open; end it so the next
        // write is not silently folded into it.
        if (sqlite3_get_autocommit(db_) == 0) Run(rollback_);
        error_ = why;
    }
    inBatch_ = false;
    batchFailed_ = false;
    return ok;
}

void Store::Rollback() {
    if (db_ != nullptr && inBatch_ && sqlite3_get_autocommit(db_) == 0) Run(rollback_);
    inBatch_ = false;
    batchFailed_ = false;
}

bool Store::LimitPagesForTest(int64_t extraPages) {
    if (db_ == nullptr) return Fail("no settings database is open");
    sqlite3_stmt* count = nullptr;
    int64_t pages = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        pages = sqlite3_column_int64(count, 0);
    }
    sqlite3_finalize(count);
    int64_t limit = extraPages < 0 ? 1073741823 : pages + extraPages;
    std::string sql = "PRAGMA max_page_count=" + std::to_string(limit);
    return Exec(sql.c_str());
}

std::string Store::IntegrityCheck() {
    if (db_ == nullptr) return "no settings database is open";
    sqlite3_stmt* check = nullptr;
    std::string report;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
        report = sqlite3_errmsg(db_);
    } else {
        int rc;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            if (!report.empty()) report += "\n";
            const unsigned char* line = sqlite3_column_text(check, 0);
            report += line != nullptr ? reinterpret_cast<const char*>(line) : "";
        }
        if (rc != SQLITE_DONE)
            report += std::string(report.empty() ? "" : "\n") + sqlite3_errmsg(db_);
    }
    sqlite3_finalize(check);
    return report;
}

bool ReadRows(const std::string& path, std::vector<std::pair<std::string, Value>>& rows,
              std::string& err) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* all = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(db, 200);
        rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings ORDER BY key", -1, &all,
                                nullptr);
    }
    if (rc != SQLITE_OK) {
        err = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return false;
    }
    Value value;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        sqlite3_int64 k = sqlite3_column_int64(all, 1);
        if (sqlite3_column_type(all, 0) != SQLITE_BLOB || !ValidKind(k)) continue;
        if (!Decode(all, 2, static_cast<Kind>(k), &value)) continue;
        const void* p = sqlite3_column_blob(all, 0);
        int n = sqlite3_column_bytes(all, 0);
        rows.emplace_back(
            std::string(n > 0 ? static_cast<const char*>(p) : "", static_cast<size_t>(n)), value);
    }
    if (rc != SQLITE_DONE) err = sqlite3_errmsg(db);
    sqlite3_finalize(all);
    sqlite3_close_v2(db);
    return true;
}

}  // namespace kb::settings
