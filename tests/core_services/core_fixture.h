// Shared pieces of the core-services tests: an engine over the game's own
// content folder, a fresh settings database per test, and the log lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/DB.h"
#include "core/Prefs_Data.h"
#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace kbtest {

inline std::string SourceDir() {
    const char* s = std::getenv("KB_SOURCE_DIR");
    return s ? s : ".";
}

// The shared test data folder; next to the source tree unless said otherwise.
// The parsing cases of the JSON test suite, kept in the repository (with their
// licence) so that the test runs the same on every machine.
inline std::string JsonSuiteDir() {
    return SourceDir() + "/tests/data/JSONTestSuite/test_parsing";
}

inline std::string MakeTempDir(const std::string& tag) {
    std::string pattern = ::testing::TempDir() + "kb_" + tag + "_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

// A mode of `n` levels whose unlocked levels are given as a string, "1101".
inline kb::GameData Mode(const std::string& name, const std::string& unlocked, bool open = true) {
    kb::GameData m;
    m.Name = name;
    for (char c : unlocked) m.levelUnlocked.push_back(c == '1');
    m.levelstar.assign(unlocked.size(), 0);
    m.modeunlocked = open;
    return m;
}

class CoreTest : public ::testing::Test {
  protected:
    CoreTest() : engine(kb::EngineConfig{SourceDir() + "/content", 1}) {
        engine.ResetActiveScene("T");
        engine.clock().fixedDeltaTime = 0.02f;
    }
    void SetUp() override {
        dataDir = MakeTempDir("core");
        ASSERT_FALSE(dataDir.empty());
        ASSERT_TRUE(kb::Settings::Open(dataDir));
    }
    void TearDown() override {
        kb::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // A saved-state service on a fresh object; its start-up runs at once.
    kb::DB* MakeDB(const std::string& defaults = "data/default_prefs") {
        auto* go = kb::GameObject::Create("Registry");
        go->SetActive(false);
        auto* db = go->AddComponent<kb::DB>();
        db->defaultPrefsResource = defaults;
        go->SetActive(true);
        return db;
    }
    std::string Stored() { return kb::Settings::GetString(kb::DB::PrefsKey); }

    kb::Engine engine;
    kb::MemoryLogSink log;
    std::string dataDir;
};

}  // namespace kbtest
