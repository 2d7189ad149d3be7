/*
 * Runs the engine in a window until something asks it to stop. Each pass measures the time since
 * the last one, brings the window in line with the game's settings, builds the overlay text and
 * hands one step to the engine, whose render hook draws through the FrameDrawer. Screenshots, the
 * buffer swap and the optional frame cap follow in that order. The hooks share the drawable size
 * and overlay with the loop by reference, so the loop updates these before each frame and removes
 * the hooks before returning.
 */
#include "frontends/sdl/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "frontends/sdl/window/frame_drawer.h"
#include "frontends/sdl/window/gl_window.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"

#if __has_include("frontends/sdl/input/sdl_input.h")
#include "frontends/sdl/input/sdl_input.h"
// Decided by whether the header exists at build time; without it PollMinimal supplies the input.
#define KB_SDL_INPUT 1
#endif
#if __has_include("frontends/sdl/audio/sdl_audio.h")
#include "frontends/sdl/audio/sdl_audio.h"
#define KB_SDL_AUDIO 1
#endif

namespace kb {

namespace {

constexpr double kMaxFrameStep = 0.1;  // seconds; longer gaps are taken as this

// Keys the window itself answers: F11 and Alt+Enter switch full screen.
void WindowKeys(const SDL_Event& e) {
    // Key repeats are skipped, otherwise holding F11 would keep flipping the mode.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (e.key.keysym.sym == SDLK_F11 || (alt && e.key.keysym.sym == SDLK_RETURN))
        Screen::setFullScreen(!Screen::fullScreen());
}

#ifndef KB_SDL_INPUT
// Without the desktop input module: quit, and the mouse as one touch.
void PollMinimal(Engine& engine, int drawableH, float pixelScale) {
    // Kept between calls, because a touch lasts over many frames and its phase depends on the
    // previous one.
    static bool down = false;
    static Vec2 last;
    std::vector<Touch> touches;
    SDL_Event e;
    bool moved = false, pressed = false, released = false;
    while (SDL_PollEvent(&e)) {
        WindowKeys(e);
        if (e.type == SDL_QUIT) engine.RequestQuit();
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) pressed = true;
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) released = true;
        if (e.type == SDL_MOUSEMOTION) moved = true;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)
            Input::SetButton("Back", true);
        if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_ESCAPE) Input::SetButton("Back", false);
    }
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    // Mouse positions come in window units from the top, touches are in drawable pixels from the
    // bottom. With a drawable 1440 high and scale 2, a mouse at (100, 50) becomes (200, 1340).
    Vec2 pos{static_cast<float>(mx) * pixelScale,
             static_cast<float>(drawableH) - static_cast<float>(my) * pixelScale};
    Touch t;
    t.fingerId = 0;
    t.position = pos;
    if (pressed && !down) {
        t.phase = Touch::Phase::Began;
        down = true;
        touches.push_back(t);
    } else if (down && released) {
        t.phase = Touch::Phase::Ended;
        down = false;
        touches.push_back(t);
    } else if (down) {
        // A motion event alone is not enough: a mouse that moved and came back to the same spot
        // counts as stationary.
        t.phase = moved && !(pos == last) ? Touch::Phase::Moved : Touch::Phase::Stationary;
        touches.push_back(t);
    }
    last = pos;
    Input::SetTouches(touches);
}
#endif

std::string FrameLine(double avgSeconds) {
    char buf[96];
    double ms = avgSeconds * 1000.0;
    std::snprintf(buf, sizeof buf, "%.1f ms  %.0f fps", ms, ms > 0 ? 1000.0 / ms : 0.0);
    return buf;
}

}  // namespace

// The hooks go in only after the window and drawer are ready, so the early returns with 2 leave
// none behind on the engine.
int RunWindowed(Engine& engine, const WindowOptions& opts,
                const std::function<bool(Engine&)>& beforeFrame) {
    GlWindow win;
    GlWindow::Options wo;
    wo.width = opts.width;
    wo.height = opts.height;
    wo.fullscreen = opts.fullscreen;
    std::string err;
    if (!win.Open(wo, err)) {
        Debug::Log("Window: " + err);
        return 2;
    }
    // The loop makes the window follow Screen, so Screen must start with the requested mode or the
    // first frame would undo it.
    Screen::setFullScreen(opts.fullscreen);
    Debug::Log("Window: OpenGL " + win.glDescription());
    FrameDrawer drawer;
    if (!drawer.Init(err)) {
        Debug::Log("Window: renderer: " + err);
        return 2;
    }
    drawer.ui().InstallTextMeasurer();

    // The render hook and the minimal input poller read these by reference and see each frame's
    // new values.
    int dw = 0, dh = 0;
    win.DrawableSize(dw, dh);
    FrameDrawer::SetWindowSize(dw, dh);

#ifdef KB_SDL_INPUT
    InitSdlInput();
    SetSdlEventObserver([](const SDL_Event& e) { WindowKeys(e); });
    engine.SetInputPoller([] { PollSdlInput(); });
#else
    engine.SetInputPoller([&] {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win.window(), &ww, &wh);
        PollMinimal(engine, dh, ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.f);
    });
#endif
#ifdef KB_SDL_AUDIO
    StartSdlAudio();
#endif

    std::vector<std::pair<double, std::string>> shots = opts.screenshots;
    // Sorting by time lets one index walk the list; shots with equal times keep the order they
    // were given in.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t nextShot = 0;
    double avgFrame = 1.0 / 60.0;
    // With --fps the frame times after a warm-up are kept, for the summary
    // line at exit that measurements quote.
    constexpr double kWarmUp = 3.0;
    // The start-up notice: long enough to read, in lines the corner holds.
    constexpr double kNoticeSeconds = 12.0;
    constexpr size_t kNoticeLine = 90;
    std::vector<double> frameTimes;
    std::vector<std::string> overlay;
    engine.SetRenderHook([&] {
        // Skips drawing while the drawable has no area.
        if (dw > 0 && dh > 0) drawer.Render(dw, dh, overlay);
    });

    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!engine.quitRequested()) {
        if (beforeFrame && !beforeFrame(engine)) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        // A moving average that gives the newest frame one tenth of the weight. The cap limits a
        // stall: after 5 s, an average of 0.0167 becomes about 0.115, not 0.515.
        avgFrame = avgFrame * 0.9 + std::min(dt, 1.0) * 0.1;
        // Stored before the clamp below, so the summary shows real stalls.
        if (opts.showFps && engine.clock().unscaledTime > kWarmUp) frameTimes.push_back(dt);
        dt = std::clamp(dt, 1e-4, kMaxFrameStep);

        // Window state the game may have changed last frame.
        win.SetFullscreen(Screen::fullScreen());
        win.SetVSync(QualitySettings::vSyncCount);
        // Read after the full-screen switch, so that a size already changed by it applies to this
        // frame.
        win.DrawableSize(dw, dh);
        FrameDrawer::SetWindowSize(dw, dh);
        overlay.clear();
        // The notice is cut every 90 bytes, even inside a word: 200 bytes give lines of 90, 90 and
        // 20.
        if (!opts.notice.empty() && engine.clock().unscaledTime < kNoticeSeconds)
            for (size_t at = 0; at < opts.notice.size(); at += kNoticeLine)
                overlay.push_back(opts.notice.substr(at, kNoticeLine));
        if (opts.showFps) {
            overlay.push_back(FrameLine(avgFrame));
            overlay.push_back(std::to_string(Screen::width()) + " x " +
                              std::to_string(Screen::height()) + "  quality " +
                              QualitySettings::current().name);
            // Read before this frame is drawn, so the numbers belong to an earlier one.
            const SceneRenderer::Stats& st = drawer.scene().stats();
            overlay.push_back(std::to_string(st.drawCalls) + " draws  " +
                              std::to_string(st.triangles) + " triangles  " +
                              std::to_string(st.lights) + " lamps");
        }

        // Replaces the step after the clamp, so a recorded step reaches the engine as it was
        // stored.
        if (opts.step) {
            float recorded = 0;
            if (!opts.step(recorded)) break;
            dt = recorded;
        }
        engine.Frame(static_cast<float>(dt));

        // Several shots can fall due in one frame, and all are written from it. A failed one is
        // logged and passed over, not retried.
        while (nextShot < shots.size() && engine.clock().unscaledTime >= shots[nextShot].first) {
            const std::string& path = shots[nextShot].second;
            if (FrameDrawer::WriteScreenshot(dw, dh, path, err))
                Debug::Log("Screenshot written: " + path);
            else
                Debug::Log("Screenshot failed: " + err);
            ++nextShot;
        }
        // Comes after the screenshots, because the back buffer's contents are undefined once
        // swapped.
        win.Swap();

        // A frame cap only matters without vertical sync.
        int cap = QualitySettings::targetFrameRate;
        if (cap > 0 && QualitySettings::vSyncCount == 0) {
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
            // With a cap of 60 and 10 ms spent, 6.7 ms remain and SDL_Delay gets 6, as it takes
            // whole milliseconds.
            double wait = 1.0 / cap - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    engine.NotifyQuit();
    if (opts.showFps && !frameTimes.empty()) {
        std::vector<double> sorted = frameTimes;
        std::sort(sorted.begin(), sorted.end());
        // For 200 frames this is entry 100, and the slowest tenth starts at entry 180. Both
        // indexes stay below the size even for a single frame.
        double median = sorted[sorted.size() / 2];
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "Frame times after %.0f s: %zu frames, median %.2f ms (%.1f fps), "
                      "slowest tenth from %.2f ms",
                      kWarmUp, sorted.size(), median * 1000.0, median > 0 ? 1.0 / median : 0.0,
                      sorted[sorted.size() * 9 / 10] * 1000.0);
        Debug::Log(buf);
    }

    // The hooks capture locals of this function by reference, so they must be gone before it
    // returns.
    engine.SetRenderHook(nullptr);
    engine.SetInputPoller(nullptr);
#ifdef KB_SDL_INPUT
    SetSdlEventObserver(nullptr);
    ShutdownSdlInput();
#endif
#ifdef KB_SDL_AUDIO
    StopSdlAudio();
#endif
    // The measurer was installed by the drawer's interface renderer, so it is removed before the
    // drawer shuts down. The drawer in turn goes before the window, while the GL context still
    // exists.
    UI::SetTextMeasurer(nullptr);
    drawer.Shutdown();
    win.Close();
    return 0;
}

}  // namespace kb
