// The game starts over a settings file it cannot use as it is, tells the
// player once, keeps the file aside whole, and never writes into it.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/kerbside_run.h"

namespace {

namespace fs = std::filesystem;

TEST(DamagedSettingsRunTest, TheGameStartsTellsThePlayerOnceAndKeepsTheFileAside) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("kb-damaged-" + std::to_string(rd()));
    struct Case {
        const char* what;
        std::function<void(const fs::path& db)> make;
    };
    const Case cases[] = {
        {"garbage", [](const fs::path& db) { std::ofstream(db) << std::string(8192, '#'); }},
        {"a folder", [](const fs::path& db) { fs::create_directories(db / "inside"); }},
        {"a dangling link", [](const fs::path& db) { fs::create_symlink("nowhere", db); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(dir / "settings.sqlite3");
        const std::string args = "--headless --scene Demo --seconds 0.1 --content " +
                                 std::string(KB_CONTENT_SOURCE) + " --data-dir " + dir.string();
        kbtest::RunResult first = kbtest::RunKerbside(args + " --set Coins=int:7");
        ASSERT_EQ(first.status, 0) << first.out;
        EXPECT_NE(first.out.find("Settings: the stored settings were damaged"), std::string::npos)
            << first.out;
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find("settings.sqlite3.damaged-") == 0 &&
                e.path().filename().string().find("-wal") == std::string::npos &&
                e.path().filename().string().find("-shm") == std::string::npos)
                ++aside;
        EXPECT_EQ(aside, 1);
        // Told once: the next start is an ordinary one and has what was stored.
        kbtest::RunResult second = kbtest::RunKerbside(args + " --dump-settings");
        ASSERT_EQ(second.status, 0) << second.out;
        EXPECT_EQ(second.out.find("damaged"), std::string::npos) << second.out;
        EXPECT_NE(second.out.find("\"Coins\":7"), std::string::npos) << second.out;
    }
    fs::remove_all(dir);
}

}  // namespace
