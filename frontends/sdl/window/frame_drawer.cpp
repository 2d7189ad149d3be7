/*
 * Draws whole frames, the world first and then the interface, and reads them back for screenshots.
 * The interface borrows the scene's textures, so the scene starts first and stops last. `ready_`
 * is set once both have started; until then Render and Shutdown do nothing.
 */
#include "frontends/sdl/window/frame_drawer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

#include "platform/render.h"
#include "platform/ui.h"

namespace kb {

bool FrameDrawer::Init(std::string& err) {
    Shutdown();
    if (!scene_.Init(err)) return false;
    if (!ui_.Init(&scene_.textures(), err)) {
        // `ready_` is still false, so Shutdown would skip the scene; it is released here.
        scene_.Shutdown();
        return false;
    }
    ready_ = true;
    return true;
}

void FrameDrawer::Shutdown() {
    if (!ready_) return;
    ui_.Shutdown();
    scene_.Shutdown();
    ready_ = false;
}

void FrameDrawer::SetWindowSize(int w, int h) {
    // An empty size keeps the last valid one.
    if (w <= 0 || h <= 0) return;
    Screen::SetWindowSize(w, h);
    UI::SetScreenSize(w, h);
}

void FrameDrawer::Render(int w, int h, const std::vector<std::string>& overlay) {
    if (!ready_ || w <= 0 || h <= 0) return;
    // An interface over the whole window hides the world: only planned.
    const bool hidden = ui_.Collect(w, h);
    scene_.RenderWorld(w, h, hidden);
    ui_.Draw(w, h, scene_);
    if (!overlay.empty()) ui_.DrawOverlay(w, h, overlay);
}

bool FrameDrawer::ReadPixels(int w, int h, std::vector<unsigned char>& rgb) {
    if (w <= 0 || h <= 0) return false;
    std::vector<unsigned char> raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The default alignment of 4 would pad rows: 5 pixels take 15 bytes but would be written 16
    // apart, past the buffer's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows start at the bottom; images start at the top.
    rgb.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgb[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row],
                    row);
    return true;
}

bool FrameDrawer::WriteScreenshot(int w, int h, const std::string& path, std::string& err) {
    std::vector<unsigned char> rgb;
    if (!ReadPixels(w, h, rgb)) {
        err = "cannot read the frame back";
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        err = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace kb
