// A throw-away content folder for tests that load scenes, prefabs and assets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/engine.h"

namespace kbtest {

class TempContent {
  public:
    TempContent() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("kb-content-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const std::string& rel, const std::string& text) const {
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string dir() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

// An engine over a temporary content folder, with an empty active scene.
class ContentTest : public ::testing::Test {
  protected:
    ContentTest() : engine(kb::EngineConfig{content.dir(), 1}) { engine.ResetActiveScene("T"); }
    TempContent content;
    kb::Engine engine;
};

}  // namespace kbtest
