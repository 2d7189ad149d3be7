// A side mode's scene played in-process: a copy of the real content and build
// list whose menu scene is a bare marker (the modes only need a scene of that
// name to go back to, and the menu's own content is not theirs to depend on),
// the stored settings in a temporary folder, a fixed frame step. Scenes are
// loaded by name as the mode list loads them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace kbtest {

namespace fs = std::filesystem;

class ModeTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.f / 30;

    static void SetUpTestSuite() {
        std::random_device rd;
        content_ = fs::temp_directory_path() / ("kb-modes-content-" + std::to_string(rd()));
        fs::copy(KB_CONTENT_SOURCE, content_, fs::copy_options::recursive);
        std::ofstream(content_ / "scenes" / "menu.json")
            << R"({"objects":[{"name":"MenuMarker"}]})";
    }
    static void TearDownTestSuite() { fs::remove_all(content_); }

    ModeTest() {
        std::random_device rd;
        data_ = fs::temp_directory_path() / ("kb-modes-" + std::to_string(rd()));
        kb::Settings::Open(data_.string());
        engine_ = std::make_unique<kb::Engine>(kb::EngineConfig{content_.string(), 7});
        engine_->LoadBuildList();
        engine_->ResetActiveScene("Menu");
        kb::Input::Reset();
        // Input of a frame is set in its input step, after the edges of the
        // last frame were cleared.
        engine_->SetInputPoller([this] {
            if (input_) input_();
            input_ = nullptr;
        });
        kb::Time::setTimeScale(1);
    }
    ~ModeTest() override {
        engine_.reset();
        kb::Input::Reset();
        kb::Settings::Close();
        fs::remove_all(data_);
    }

    // Loads the scene by name; it is built at the end of this frame and its
    // objects start on the next one, so a test may change them in between.
    void Load(const std::string& name) {
        ASSERT_TRUE(kb::SceneManager::LoadScene(name));
        engine_->Frame(kDt);
        ASSERT_EQ(SceneName(), name);
    }
    std::string SceneName() const { return engine_->activeScene()->name(); }
    void Frame() { engine_->Frame(kDt); }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kDt) engine_->Frame(kDt);
    }
    // Frames until `done` holds (true) or `seconds` of unscaled time passed (false).
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            if (done()) return true;
            engine_->Frame(kDt);
        }
        return done();
    }
    // The button goes down in the next frame and up in the one after.
    void Tap(const std::string& button) {
        input_ = [button] { kb::Input::SetButton(button, true); };
        Frame();
        input_ = [button] { kb::Input::SetButton(button, false); };
    }
    // What the next frame's input step does.
    void OnNextInput(std::function<void()> fn) { input_ = std::move(fn); }
    size_t ObjectCount() const { return engine_->activeScene()->allObjects().size(); }

    static inline fs::path content_;
    std::function<void()> input_;
    fs::path data_;
    std::unique_ptr<kb::Engine> engine_;
};

}  // namespace kbtest
