// The windowed run loop as the game's executable uses it: frames on real time
// until the caller says stop, screenshots at the asked times, hooks removed
// afterwards so the engine can go on headless.
#include <stb_image.h>

#include <filesystem>

#include "frontends/sdl/window/window_frontend.h"
#include "platform/render.h"
#include "tests/sdl_render/demo/test_scene.h"
#include "tests/sdl_render/gl_fixture.h"

namespace kbtest {
namespace {

namespace fs = std::filesystem;

class WindowRunTest : public GlTest {};

TEST_F(WindowRunTest, RunsFramesWritesScreenshotsAtTheirTimesAndStopsWhenAsked) {
    kb::BuildTestScene({});
    fs::path dir = fs::temp_directory_path() / "kb_window_run";
    fs::remove_all(dir);
    fs::create_directories(dir);
    kb::WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.showFps = true;
    // Out of order on purpose, and one past the end of the run (never taken).
    o.screenshots = {{0.25, (dir / "late.png").string()},
                     {0.0, (dir / "first.png").string()},
                     {99.0, (dir / "never.png").string()}};
    int calls = 0;
    double lastTime = -1;
    bool timeRises = true;
    int code = kb::RunWindowed(*engine_, o, [&](kb::Engine& e) {
        ++calls;
        if (e.clock().unscaledTime < lastTime) timeRises = false;
        lastTime = e.clock().unscaledTime;
        return e.clock().unscaledTime < 0.5;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(timeRises);
    EXPECT_GE(engine_->clock().frameCount, 2);
    EXPECT_EQ(calls, engine_->clock().frameCount + 1);  // the last call said stop
    for (const char* name : {"first.png", "late.png"}) {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load((dir / name).string().c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << name;
        EXPECT_EQ(w, kb::Screen::windowWidth()) << name;
        EXPECT_EQ(h, kb::Screen::windowHeight()) << name;
        stbi_image_free(px);
    }
    EXPECT_FALSE(fs::exists(dir / "never.png"));
    fs::remove_all(dir);
    // Afterwards the engine runs on without the window's hooks.
    int before = engine_->clock().frameCount;
    engine_->Frame(0.02f);
    EXPECT_EQ(engine_->clock().frameCount, before + 1);
}

TEST_F(WindowRunTest, StoppingBeforeTheFirstFrameRunsNone) {
    kb::WindowOptions o;
    o.width = 160;
    o.height = 90;
    int code = kb::RunWindowed(*engine_, o, [](kb::Engine&) { return false; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(engine_->clock().frameCount, 0);
}

}  // namespace
}  // namespace kbtest
