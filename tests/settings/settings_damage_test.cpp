// A settings file that cannot be used as it is never stops the game and never
// loses what it held: a damaged one is checked when it is opened, kept aside
// under a name that says so (never written into), the readable values carry
// over into a fresh file, and the player is told once. A file that is busy or
// cannot grow leaves the game running on values it keeps in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/settings/settings_internal.h"
#include "settings_fixture.h"

namespace kb::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The files of the folder whose names say they were kept aside as damaged.
std::vector<fs::path> KeptAside(const std::string& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("damaged") != std::string::npos &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            out.push_back(e.path());
    return out;
}

// A database with many keys, closed so everything is in the main file.
void WriteMany(const std::string& dir, int n) {
    ASSERT_TRUE(Settings::Open(dir));
    settings::Batch batch;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(Settings::SetString("key" + std::to_string(1000 + i), std::string(200, 'v')));
    ASSERT_TRUE(batch.Commit());
    Settings::Close();
}

void Overwrite(const fs::path& p, size_t at, size_t n) {
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f << std::string(n, '\xA5');
}

TEST(SettingsDamageTest, AnUnusableFileIsKeptAsideAndTheGameStarts) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir, const fs::path& db)> make;
        bool rowsCarryOver;  // some of what was stored is read back
        bool keptAsFile;     // the thing kept aside is the damaged file itself
    };
    const Case cases[] = {
        {"garbage",
         [](const std::string&, const fs::path& db) {
             std::ofstream(db) << std::string(4096, '#');
         },
         false, true},
        {"truncated",
         [](const std::string& dir, const fs::path& db) {
             WriteMany(dir, 300);
             fs::resize_file(db, fs::file_size(db) / 2);
         },
         false, true},
        {"a damaged page",
         [](const std::string& dir, const fs::path& db) {
             WriteMany(dir, 300);
             Overwrite(db, fs::file_size(db) - 3000, 1500);
         },
         true, true},
        {"a damaged header",
         [](const std::string& dir, const fs::path& db) {
             WriteMany(dir, 30);
             Overwrite(db, 0, 16);
         },
         false, true},
        {"a folder", [](const std::string&, const fs::path& db) { fs::create_directories(db); },
         false, false},
        {"a dangling link",
         [](const std::string& dir, const fs::path& db) {
             fs::create_symlink(dir + "/nowhere", db);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = MakeTempDir();
        const fs::path db = settings::DatabasePath(dir);
        c.make(dir, db);
        const bool wasFile = fs::is_regular_file(fs::symlink_status(db));
        const std::string before = wasFile ? ReadAll(db) : "";
        Settings::TakeNotice();

        LogCapture log;
        ASSERT_TRUE(Settings::Open(dir));
        log.Lines();
        // Kept aside whole, under a name that says so.
        auto aside = KeptAside(dir);
        ASSERT_EQ(aside.size(), 1u);
        if (c.keptAsFile) {
            EXPECT_EQ(ReadAll(aside[0]), before);
        }
        // A fresh, sound file in its place that takes writes.
        EXPECT_EQ(settings::IntegrityCheck(), "ok");
        EXPECT_TRUE(Settings::SetInt("after", 5));
        EXPECT_EQ(Settings::GetInt("after"), 5);
        if (c.rowsCarryOver) {
            EXPECT_EQ(Settings::GetString("key1000"), std::string(200, 'v'));
        }
        // The player is told once.
        EXPECT_NE(Settings::TakeNotice(), "");
        EXPECT_EQ(Settings::TakeNotice(), "");
        // Never written into: the kept copy is as it was after the game ran.
        Settings::Close();
        if (c.keptAsFile) {
            EXPECT_EQ(ReadAll(aside[0]), before);
        }
        // The next start is an ordinary one.
        ASSERT_TRUE(Settings::Open(dir));
        EXPECT_EQ(Settings::GetInt("after"), 5);
        EXPECT_EQ(Settings::TakeNotice(), "");
        EXPECT_EQ(KeptAside(dir).size(), 1u);
        Settings::Close();
        fs::remove_all(dir);
    }
}

TEST(SettingsDamageTest, ABusyFileIsLeftAloneAndTheGameRunsOnValuesInMemory) {
    const std::string dir = MakeTempDir();
    WriteMany(dir, 3);
    const fs::path db = settings::DatabasePath(dir);
    // Another program holds the file's write lock and keeps it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    Settings::TakeNotice();
    LogCapture log;
    ASSERT_TRUE(Settings::Open(dir));
    log.Lines();
    EXPECT_TRUE(Settings::SetInt("session", 1));
    EXPECT_EQ(Settings::GetInt("session"), 1);
    EXPECT_NE(Settings::TakeNotice(), "");
    EXPECT_TRUE(KeptAside(dir).empty());
    Settings::Close();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // What was stored is all still there; the session's value was never written.
    ASSERT_TRUE(Settings::Open(dir));
    EXPECT_EQ(Settings::GetString("key1000"), std::string(200, 'v'));
    EXPECT_FALSE(Settings::HasKey("session"));
    Settings::Close();
    fs::remove_all(dir);
}

TEST(SettingsDamageTest, AFileThatCannotGrowStillLetsTheGameStart) {
    // No file may grow past 16 KiB in the child, as on a disk that is nearly full.
    const std::string dir = MakeTempDir();
    Settings::Close();
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &lim);
        if (!Settings::Open(dir)) _exit(3);
        // Small values fit or live in memory; a large one cannot be stored, and says so.
        if (!Settings::SetInt("small", 1) || Settings::GetInt("small") != 1) _exit(4);
        Settings::SetString("large", std::string(1 << 20, 'x'));
        if (Settings::GetInt("small") != 1) _exit(5);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kb::test
