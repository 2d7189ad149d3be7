// A GL window shared by the drawing tests of this folder, and small pixel
// helpers. Tests skip themselves when no GL 3.3 context can be made (no
// display and no offscreen driver); under `xvfb-run -a` they run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "frontends/sdl/window/frame_drawer.h"
#include "frontends/sdl/window/gl_window.h"
#include "platform/math.h"

namespace kbtest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

class Frame {
  public:
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
    // x from the left, y from the TOP.
    Rgb At(int x, int y) const;
    // Mean colour of a box (x, y from the top-left corner, inclusive sizes).
    Rgb Mean(int x, int y, int w, int h) const;
    double MeanLuma() const;
    // Fraction of the box's pixels for which `pred` holds.
    template <class F>
    double Fraction(int x, int y, int w, int h, F pred) const {
        int n = 0, hit = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i, ++n)
                if (pred(At(i, j))) ++hit;
        return n ? static_cast<double>(hit) / n : 0;
    }
};

class GlTest : public ::testing::Test {
  protected:
    static constexpr int kW = 640, kH = 360;
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    // One frame of game logic, then the drawing, read back.
    Frame Render(float dt = 0.02f);

    static std::unique_ptr<kb::GlWindow> window_;
    static std::unique_ptr<kb::FrameDrawer> drawer_;
    static std::string skipReason_;
    std::unique_ptr<kb::Engine> engine_;
    int shot_ = 0;
};

}  // namespace kbtest
