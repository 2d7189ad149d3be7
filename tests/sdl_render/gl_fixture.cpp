/*
 * Opens one GL window and one frame drawer per test suite and gives each test a fresh engine and
 * scene on top of them. SetUpTestSuite must have run before SetUp, which skips the test when no
 * window came up. Render then runs one step of game logic, draws it at the window's drawable size
 * and copies the pixels into a Frame, whose helpers read colours back out of that copy.
 */
#include "tests/sdl_render/gl_fixture.h"

#include <cstdlib>

#include "platform/render.h"
#include "platform/ui.h"

namespace kbtest {

std::unique_ptr<kb::GlWindow> GlTest::window_;
std::unique_ptr<kb::FrameDrawer> GlTest::drawer_;
std::string GlTest::skipReason_;

Rgb Frame::At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Three bytes a pixel in packed rows: with a width of 640, pixel (2, 1) starts at byte (640 +
    // 2) * 3 = 1926.
    const unsigned char* p =
        &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return {p[0], p[1], p[2]};
}

Rgb Frame::Mean(int x, int y, int w, int h) const {
    // A box that hangs over the edge still counts all its w * h samples, as At repeats the nearest
    // edge pixel.
    long r = 0, g = 0, b = 0, n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i, ++n) {
            Rgb c = At(i, j);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    if (!n) return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

double Frame::MeanLuma() const {
    double s = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s += At(x, y).luma();
    return s / (static_cast<double>(width) * height);
}

void GlTest::SetUpTestSuite() {
    // A failed start is remembered in skipReason_, so later suites do not try again.
    if (window_ || !skipReason_.empty()) return;
    // Without a display, SDL's offscreen driver may still give a context.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto win = std::make_unique<kb::GlWindow>();
    kb::GlWindow::Options o;
    o.width = kW;
    o.height = kH;
    o.resizable = false;
    o.title = "Kerbside render test";
    std::string err;
    if (!win->Open(o, err)) {
        skipReason_ = "no GL 3.3 context: " + err;
        return;
    }
    auto drawer = std::make_unique<kb::FrameDrawer>();
    if (!drawer->Init(err)) {
        ADD_FAILURE() << "renderer did not start: " << err;
        skipReason_ = err;
        return;
    }
    drawer->ui().InstallTextMeasurer();
    // Handed over only when both are up: a window_ that is set tells SetUp that drawer_ can be
    // used too.
    window_ = std::move(win);
    drawer_ = std::move(drawer);
}

void GlTest::TearDownTestSuite() {
    kb::UI::SetTextMeasurer(nullptr);
    // The drawer goes first, while the window's GL context still exists.
    if (drawer_) drawer_->Shutdown();
    drawer_.reset();
    window_.reset();
}

void GlTest::SetUp() {
    if (!window_) GTEST_SKIP() << skipReason_;
    // A windowed run in an earlier test made its own context current.
    window_->MakeCurrent();
    drawer_->ui().InstallTextMeasurer();
    kb::Materials::Clear();
    kb::RenderSettings::Reset();
    kb::QualitySettings::Reset();
    kb::Screen::Reset();
    shot_ = 0;
    engine_ = std::make_unique<kb::Engine>();
    engine_->ResetActiveScene("RenderTest");
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    kb::FrameDrawer::SetWindowSize(w, h);
}

void GlTest::TearDown() {
    engine_.reset();
    kb::Materials::Clear();
}

Frame GlTest::Render(float dt) {
    Frame f;
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    kb::FrameDrawer::SetWindowSize(w, h);
    engine_->Frame(dt);
    drawer_->Render(w, h);
    f.width = w;
    f.height = h;
    // Read before Swap, after which the back buffer's contents are undefined.
    EXPECT_TRUE(kb::FrameDrawer::ReadPixels(w, h, f.rgb));
    // KB_RENDER_TEST_SHOTS=<folder> keeps every frame a test looked at, to view.
    if (const char* dir = std::getenv("KB_RENDER_TEST_SHOTS")) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string path = std::string(dir) + "/" + info->test_suite_name() + "." + info->name() +
                           "." + std::to_string(shot_++) + ".png";
        std::string err;
        kb::FrameDrawer::WriteScreenshot(w, h, path, err);
    }
    window_->Swap();
    return f;
}

}  // namespace kbtest
