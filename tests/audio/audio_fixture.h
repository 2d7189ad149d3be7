// Shared helpers for the sound tests: a throw-away content folder, an engine
// over it, and clips made in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "platform/audio.h"

namespace kbtest {

// Without KB_SOURCE_DIR the path is `./content`, which is found only when the tests run from the
// source folder.
inline std::string ShippedContent() {
    const char* src = std::getenv("KB_SOURCE_DIR");
    return std::string(src ? src : ".") + "/content";
}

class TempSounds {
  public:
    // The random number in the name keeps test processes running side by side out of each other's
    // folders.
    TempSounds() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("kb-sounds-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_ / "sounds");
    }
    // The error_code overload reports a failed removal without throwing, which matters because an
    // exception leaving a destructor ends the process.
    ~TempSounds() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Replaces a file that already exists. Binary mode keeps WAV bytes intact where text mode
    // would translate line ends.
    void Write(const std::string& rel, const std::string& bytes) const {
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string dir() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

// An engine with an empty scene and one source, listener settings reset.
class SourceTest : public ::testing::Test {
  protected:
    SourceTest() : engine(kb::EngineConfig{content.dir(), 1}) {
        engine.ResetActiveScene("T");
        kb::AudioListener::volume = 1;
        kb::AudioListener::pause = false;
        source = kb::GameObject::Create("speaker")->AddComponent<kb::AudioSource>();
    }
    // Volume and pause are static and outlive the fixture, so they are put back for tests that do
    // not use it.
    ~SourceTest() override {
        kb::AudioListener::volume = 1;
        kb::AudioListener::pause = false;
    }
    static std::unique_ptr<kb::AudioClip> Clip(const std::string& name, float seconds) {
        auto c = std::make_unique<kb::AudioClip>();
        c->setName(name);
        c->length = seconds;
        return c;
    }
    // Must stay declared before `engine`: members are built in this order, so the folder exists
    // when its path is passed on, and it is removed only after the engine is gone.
    TempSounds content;
    kb::Engine engine;
    kb::AudioSource* source = nullptr;
};

}  // namespace kbtest
