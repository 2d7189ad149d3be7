// The static kb::Settings calls: one process-wide Store behind one lock, and the
// log lines that tell an engineer why a call did not do what it says.
#include "platform/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/settings/settings_internal.h"
#include "engine/settings/settings_log.h"
#include "engine/settings/settings_store.h"

namespace kb {

namespace {

namespace fs = std::filesystem;
using settings::Kind;
using settings::Read;
using settings::Store;
using settings::Value;

std::recursive_mutex& Mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

Store& TheStore() {
    static Store store;
    return store;
}

// A key as it appears in a log line: quoted, control bytes escaped, cut after
// 64 bytes (on a UTF-8 boundary) so a megabyte key does not flood the log.
std::string Quote(const std::string& key) {
    constexpr size_t kMax = 64;
    size_t n = std::min(key.size(), kMax);
    while (n > 0 && n < key.size() && (static_cast<unsigned char>(key[n]) & 0xC0) == 0x80) --n;
    std::string out = "'";
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '\'') {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "'";
    if (n < key.size()) out += "... (" + std::to_string(key.size()) + " bytes)";
    return out;
}

std::string Call(const char* op, const std::string& key) {
    return std::string("Settings: ") + op + "(" + Quote(key) + ")";
}

bool Report(const char* op, const std::string& key, const Store& store) {
    std::string line = Call(op, key) + " failed: " + store.error();
    if (store.IsOpen()) line += "; the previous value is kept";
    settings::LogLine(line);
    return false;
}

// Reads `key` as `kind`; on anything but a hit, says why the default is used
// (silence only for a key that is simply absent).
bool Fetch(const char* op, const std::string& key, Kind kind, Value* out) {
    Store& store = TheStore();
    Kind stored = kind;
    switch (store.Get(key, kind, out, &stored)) {
        case Read::Found:
            return true;
        case Read::Absent:
            return false;
        case Read::WrongType:
            settings::LogLine(Call(op, key) + " returned the default: the key holds " +
                              (stored == Kind::Int ? "an " : "a ") + settings::KindName(stored));
            return false;
        case Read::Failed:
            settings::LogLine(Call(op, key) + " returned the default: " + store.error());
            return false;
    }
    return false;
}

// JSON number for a float in its shortest round-trip form: the float's shortest
// decimal, read back as the double nearest to it, which the JSON writer then
// prints with the same digits.
nlohmann::json FloatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    char buf[32];
    auto printed = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, printed.ptr, d);
    return d;
}

}  // namespace

namespace {

std::string& Notice() {
    static std::string notice;
    return notice;
}

void Tell(const std::string& text) {
    settings::LogLine("Settings: " + text);
    Notice() = text;
}

// A name beside `path` that says the file was damaged and when it was found.
fs::path AsideName(const fs::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path base = path;
    base += std::string(".damaged-") + stamp;
    fs::path name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) {
        name = base;
        name += "-" + std::to_string(n);
    }
    return name;
}

// Moves the file (or whatever stands in its place) and its log aside, whole.
bool SetAside(const fs::path& path, fs::path& aside, std::string& err) {
    aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        err = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = path, to = aside;
        from += suffix;
        to += suffix;
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, to, ec);
    }
    return true;
}

// Reads what can be read from a file kept aside, from a scratch copy so that
// SQLite may replay its log without touching the kept file; read-only from
// the file itself when no copy can be made (a full disk).
std::vector<std::pair<std::string, Value>> Salvage(const fs::path& aside) {
    std::vector<std::pair<std::string, Value>> rows;
    std::string err;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(aside, ec))) return rows;
    fs::path scratch = aside;
    scratch += ".reading";
    bool copied = fs::copy_file(aside, scratch, fs::copy_options::overwrite_existing, ec);
    fs::path wal = aside, scratchWal = scratch;
    wal += "-wal";
    scratchWal += "-wal";
    if (copied && fs::exists(wal, ec))
        copied = fs::copy_file(wal, scratchWal, fs::copy_options::overwrite_existing, ec);
    if (!copied || !settings::ReadRows(scratch.string(), rows, err)) {
        rows.clear();
        settings::ReadRows(aside.string(), rows, err);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path p = scratch;
        p += suffix;
        fs::remove(p, ec);
    }
    return rows;
}

bool PutAll(Store& store, const std::vector<std::pair<std::string, Value>>& rows) {
    if (rows.empty()) return true;
    if (!store.Begin()) return false;
    for (const auto& [key, value] : rows) {
        switch (settings::KindOf(value)) {
            case Kind::Int:
                store.PutInt(key, std::get<int>(value));
                break;
            case Kind::Float:
                store.PutFloat(key, std::get<float>(value));
                break;
            case Kind::Text:
                store.PutText(key, std::get<std::string>(value));
                break;
        }
    }
    return store.Commit();
}

// The run goes on with values kept in memory; nothing reaches the file.
bool RunInMemory(Store& store, const std::vector<std::pair<std::string, Value>>& rows) {
    if (!store.OpenInMemory()) {
        settings::LogLine("Settings: cannot keep settings in memory: " + store.error());
        return false;
    }
    PutAll(store, rows);
    return true;
}

// The file at `path` cannot be used as a database: keep it aside, carry over
// what it still holds into a fresh file, and tell the player.
bool Recover(Store& store, const fs::path& path, std::string why) {
    fs::path aside;
    std::string err;
    if (!SetAside(path, aside, err)) {
        Tell("the stored settings in '" + path.string() + "' are damaged (" + why +
             ") and could not be moved aside (" + err +
             "); they are left as they are and nothing is saved this time");
        return RunInMemory(store, {});
    }
    auto rows = Salvage(aside);
    const std::string kept = "kept as '" + aside.filename().string() + "'";
    const std::string read = rows.empty() ? "nothing in it could be read"
                                          : std::to_string(rows.size()) + " values carried over";
    if (!store.Open(path.string()) || !PutAll(store, rows)) {
        std::string fresh = store.error();
        Tell("the stored settings were damaged (" + why + "), " + kept +
             "; a new file cannot be written (" + fresh + "), so nothing is saved this time; " +
             read);
        return RunInMemory(store, rows);
    }
    Tell("the stored settings were damaged (" + why + "), " + kept +
         "; the game goes on with a new file, " + read);
    return true;
}

}  // namespace

std::string Settings::TakeNotice() {
    std::lock_guard lock(Mutex());
    return std::exchange(Notice(), std::string());
}

bool Settings::Open(const std::string& dataDir) {
    std::lock_guard lock(Mutex());
    Store& store = TheStore();
    store.Close();
    if (dataDir.empty()) {
        settings::LogLine("Settings: cannot open the settings database: no data folder given");
        return false;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!ec && !fs::is_directory(dataDir, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        settings::LogLine("Settings: cannot use data folder '" + dataDir + "': " + ec.message());
        return false;
    }
    const fs::path path = settings::DatabasePath(dataDir);
    // Something other than a file where the file goes: a folder, a link to
    // nothing or to something that is no file.
    fs::file_status own = fs::symlink_status(path, ec);
    if (fs::exists(own)) {
        fs::file_status target = fs::status(path, ec);
        if (!fs::is_regular_file(target))
            return Recover(store, path, fs::is_symlink(own) ? "a link to no file" : "not a file");
    }
    if (!store.Open(path.string())) {
        if (store.damaged()) return Recover(store, path, store.error());
        // Busy (another copy of the game), full or out of reach: the file itself
        // may be sound, so it is left alone.
        std::string why = store.error();
        std::vector<std::pair<std::string, Value>> rows;
        std::string err;
        settings::ReadRows(path.string(), rows, err);
        Tell("the stored settings in '" + path.string() + "' cannot be written (" + why +
             "); the game goes on, but changes made now are not saved");
        return RunInMemory(store, rows);
    }
    if (store.IsReadOnly()) {
        settings::LogLine("Settings: '" + path.string() +
                          "' is read-only; changes will not be saved");
    }
    if (store.journalMode() != "wal") {
        settings::LogLine("Settings: '" + path.string() +
                          "' cannot use a write-ahead log here; using the " + store.journalMode() +
                          " journal with full syncs");
    }
    return true;
}

void Settings::Close() {
    std::lock_guard lock(Mutex());
    TheStore().Close();
}

bool Settings::IsOpen() {
    std::lock_guard lock(Mutex());
    return TheStore().IsOpen();
}

std::string Settings::DefaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "kerbside").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    if (home.empty()) return "";
    return (fs::path(home) / ".local" / "share" / "kerbside").string();
}

bool Settings::SetInt(const std::string& key, int value) {
    std::lock_guard lock(Mutex());
    return TheStore().PutInt(key, value) || Report("SetInt", key, TheStore());
}

bool Settings::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(Mutex());
    return TheStore().PutFloat(key, value) || Report("SetFloat", key, TheStore());
}

bool Settings::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(Mutex());
    return TheStore().PutText(key, value) || Report("SetString", key, TheStore());
}

int Settings::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(Mutex());
    Value v;
    return Fetch("GetInt", key, Kind::Int, &v) ? std::get<int>(v) : defaultValue;
}

float Settings::GetFloat(const std::string& key, float defaultValue) {
    std::lock_guard lock(Mutex());
    Value v;
    return Fetch("GetFloat", key, Kind::Float, &v) ? std::get<float>(v) : defaultValue;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(Mutex());
    Value v;
    if (!Fetch("GetString", key, Kind::Text, &v)) return defaultValue;
    return std::move(std::get<std::string>(v));
}

bool Settings::HasKey(const std::string& key) {
    std::lock_guard lock(Mutex());
    Store& store = TheStore();
    switch (store.Has(key)) {
        case Read::Found:
            return true;
        case Read::Failed:
            settings::LogLine(Call("HasKey", key) + " answered no: " + store.error());
            return false;
        default:
            return false;
    }
}

bool Settings::DeleteKey(const std::string& key) {
    std::lock_guard lock(Mutex());
    return TheStore().Delete(key) || Report("DeleteKey", key, TheStore());
}

bool Settings::DeleteAll() {
    std::lock_guard lock(Mutex());
    Store& store = TheStore();
    if (store.DeleteAll()) return true;
    settings::LogLine("Settings: DeleteAll() failed: " + store.error() +
                      (store.IsOpen() ? "; nothing was deleted" : ""));
    return false;
}

std::string Settings::DumpJson() {
    std::lock_guard lock(Mutex());
    Store& store = TheStore();
    nlohmann::json doc = nlohmann::json::object();
    if (!store.IsOpen()) {
        settings::LogLine("Settings: DumpJson() found no settings database open");
        return doc.dump();
    }
    bool ok = store.ForEach([&doc](const std::string& key, const Value& value) {
        switch (settings::KindOf(value)) {
            case Kind::Int:
                doc[key] = std::get<int>(value);
                break;
            case Kind::Float:
                doc[key] = FloatJson(std::get<float>(value));
                break;
            case Kind::Text:
                doc[key] = std::get<std::string>(value);
                break;
        }
    });
    if (!ok) settings::LogLine("Settings: DumpJson() stopped early: " + store.error());
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace settings {

Batch::Batch() : lock_(Mutex()) {
    open_ = TheStore().Begin();
    if (!open_) LogLine("Settings: cannot begin a batch: " + TheStore().error());
}

Batch::~Batch() {
    if (open_) TheStore().Rollback();
}

bool Batch::Commit() {
    if (!open_) return false;
    open_ = false;
    if (TheStore().Commit()) return true;
    LogLine("Settings: batch not saved: " + TheStore().error());
    return false;
}

bool LimitPagesForTest(int64_t extraPages) {
    std::lock_guard lock(Mutex());
    return TheStore().LimitPagesForTest(extraPages);
}

std::string IntegrityCheck() {
    std::lock_guard lock(Mutex());
    return TheStore().IntegrityCheck();
}

std::string JournalMode() {
    std::lock_guard lock(Mutex());
    return TheStore().IsOpen() ? TheStore().journalMode() : "";
}

std::string DatabasePath(const std::string& dataDir) {
    return (fs::path(dataDir) / "settings.sqlite3").string();
}

}  // namespace settings

}  // namespace kb
