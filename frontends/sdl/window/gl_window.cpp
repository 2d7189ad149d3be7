/*
 * Brings up an SDL window with an OpenGL context and takes both down again. Open builds in order:
 * video subsystem, window, context, version check. A failure once video is up goes through Close,
 * which releases whatever exists so far. The other methods use what Open left behind and do
 * nothing, or give zero or empty results, without it.
 */
#include "frontends/sdl/window/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace kb {

GlWindow::~GlWindow() {
    Close();
}

bool GlWindow::Open(const Options& o, std::string& err) {
    Close();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            err = std::string("no video: ") + SDL_GetError();
            return false;
        }
        // Set only when this call started video, so Close leaves it running for whoever else did.
        ownsVideo_ = true;
    }
    // SDL reads these attributes while creating the window and context, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                               h, flags);
    if (!window_) {
        err = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        err = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // epoxy gives ten times the major version plus the minor, so 3.3 is 33; it needs the context
    // to be current.
    if (epoxy_gl_version() < 33) {
        err = "the OpenGL driver offers only version " + std::to_string(epoxy_gl_version());
        Close();
        return false;
    }
    fullscreen_ = o.fullscreen;
    // Forgets any earlier count, so the first SetVSync reaches the new context even when it asks
    // for 0.
    vsync_ = -1;
    return true;
}

void GlWindow::Close() {
    // The context goes before its window, and the window before the video subsystem. Cleared
    // members make a second Close harmless.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void GlWindow::DrawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GlWindow::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GlWindow::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // The flag changes only on success, so a refused switch is tried again on the next call.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

void GlWindow::SetVSync(int count) {
    if (!window_ || count == vsync_) return;
    // Keeps the requested count, not the granted one, so a refused 2 falls back to 1 once instead
    // of on every frame.
    vsync_ = count;
    int interval = count <= 0 ? 0 : count;
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 1) SDL_GL_SetSwapInterval(1);
}

std::string GlWindow::glDescription() const {
    if (!context_) return "";
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(v ? v : "?") + " on " + (r ? r : "?");
}

}  // namespace kb
