// One finished frame: the 3D view from the engine's cameras, the interface over
// it, the optional frame-time box; and reading it back as a PNG.
#pragma once

#include <string>
#include <vector>

#include "frontends/sdl/render/scene_renderer.h"
#include "frontends/sdl/ui_draw/ui_renderer.h"

namespace kb {

class FrameDrawer {
  public:
    // Needs a current GL context. False with `err` when a shader does not build.
    bool Init(std::string& err);
    void Shutdown();

    // Tells Screen and the interface the window's drawable size. Call before
    // the frame's game logic, so layout and touches use this frame's size.
    static void SetWindowSize(int w, int h);
    // Draws into the default framebuffer; `overlay` lines go in the top-left box.
    void Render(int w, int h, const std::vector<std::string>& overlay = {});

    // The default framebuffer as RGB rows, top row first.
    static bool ReadPixels(int w, int h, std::vector<unsigned char>& rgb);
    // Reads the frame back and writes it as a PNG file; false with `err`.
    static bool WriteScreenshot(int w, int h, const std::string& path, std::string& err);

    SceneRenderer& scene() { return scene_; }
    UiRenderer& ui() { return ui_; }

  private:
    SceneRenderer scene_;
    UiRenderer ui_;
    bool ready_ = false;
};

}  // namespace kb
