// Shared pieces of the settings tests: a fresh data folder per test, and a way
// to see the log lines the settings wrote.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings.h"

#if KB_SETTINGS_HAVE_DEBUG_LOG
#include "platform/log.h"
#endif

namespace kb::test {

inline std::string MakeTempDir() {
    std::string pattern = ::testing::TempDir() + "kb_settings_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    EXPECT_NE(made, nullptr) << "mkdtemp " << pattern;
    return made != nullptr ? std::string(made) : std::string();
}

// Collects the lines logged while it lives.
class LogCapture {
  public:
#if KB_SETTINGS_HAVE_DEBUG_LOG
    std::vector<std::string> Lines() {
        return sink_.lines;
    }

  private:
    MemoryLogSink sink_;
#else
    LogCapture() {
        ::testing::internal::CaptureStderr();
    }
    ~LogCapture() {
        if (!taken_) ::testing::internal::GetCapturedStderr();
    }
    // Ends the capture; call once.
    std::vector<std::string> Lines() {
        taken_ = true;
        std::string all = ::testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1) {
            lines.push_back(all.substr(start, nl - start));
        }
        if (start < all.size()) lines.push_back(all.substr(start));
        return lines;
    }

  private:
    bool taken_ = false;
#endif
};

// Each test gets its own empty data folder with the database open in it.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(Settings::Open(dir_));
    }
    void TearDown() override {
        Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
};

}  // namespace kb::test
