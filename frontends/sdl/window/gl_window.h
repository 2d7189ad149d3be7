// An SDL2 window with an OpenGL 3.3 core context made current (functions
// through libepoxy). Used by the windowed run, the render tests and the demo.
#pragma once

#include <string>

struct SDL_Window;

namespace kb {

class GlWindow {
  public:
    struct Options {
        int width = 1280, height = 720;
        bool fullscreen = false;
        bool hidden = false;  // tests draw into a window nobody sees
        bool resizable = true;
        std::string title = "Kerbside";
    };

    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Initialises SDL's video (once per process) and opens the window. False
    // with `err` when there is no display or no GL 3.3 context to be had.
    bool Open(const Options& opts, std::string& err);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Size of the drawable area in pixels (differs from the window's size on
    // high-density displays).
    void DrawableSize(int& w, int& h) const;
    // Makes this window's context the current one (after another window's).
    void MakeCurrent();
    void Swap();
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // 0 off, 1 every refresh, 2 every second refresh; falls back to on/off
    // when the driver refuses the count.
    void SetVSync(int count);
    SDL_Window* window() const { return window_; }
    std::string glDescription() const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool ownsVideo_ = false;
    int vsync_ = -1;
};

}  // namespace kb
