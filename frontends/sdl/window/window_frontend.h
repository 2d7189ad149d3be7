// The windowed run loop: an SDL2 window with an OpenGL 3.3 core context, the
// desktop input devices and sound, frames on real time until the player quits.
//
// What must stay true:
// - Frames advance by the real time between them, clamped (a stall or a
//   dragged window never feeds the game one huge step), so game speed does not
//   depend on the frame rate.
// - Screenshots are taken at the first frame at or after each requested time
//   (unscaled seconds since the run started, so a paused game still gets
//   them), of the finished frame with its interface.
// - The window follows Screen's full-screen flag and QualitySettings' vertical
//   sync; the 3D view renders at Screen's size and fills the window.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace kb {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool showFps = false;
    std::vector<std::pair<double, std::string>> screenshots; /* game time, PNG path */
    // Shown in a corner for the first seconds (what the player must be told at
    // start, such as a damaged settings file kept aside).
    std::string notice;
    // When set, each frame's step comes from here instead of the clock (a
    // replay's recorded steps); false ends the run.
    std::function<bool(float& dt)> step;
};

// Opens the window, installs the input poller and render hook, runs frames
// until quit or until beforeFrame (called before each frame) returns false.
// Returns 0, or 2 when no window or GL 3.3 context could be made.
int RunWindowed(Engine& engine, const WindowOptions& opts,
                const std::function<bool(Engine&)>& beforeFrame);

}  // namespace kb
