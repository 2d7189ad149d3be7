// A window with the test street, to look at the renderer and the interface:
//
//   kb_render_demo [--night] [--rain] [--snow] [--quality 0|1|2] [--scale F]
//                  [--size WxH] [--fps] [--seconds S] [--screenshot T FILE]...
//                  [--aniso 0|1|2] [--no-hud] [--no-minimap] [--empty] [--no-aa]
//                  [--no-static]
//
// --scale renders the 3D view at that fraction of the window (the frame-rate
// watcher's lower resolution). --no-static draws the street object by object
// instead of from static batches. Under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>

#include "engine/core/engine.h"
#include "frontends/sdl/window/window_frontend.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "tests/sdl_render/demo/test_scene.h"

int main(int argc, char** argv) {
    kb::TestSceneOptions scene;
    kb::WindowOptions win;
    int quality = 2;
    int aniso = -1;
    bool noAa = false;
    bool empty = false;  // only a camera and the sky: the frame's fixed cost
    float scale = 1;
    double seconds = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--night")
            scene.night = true;
        else if (a == "--rain")
            scene.rain = true;
        else if (a == "--snow")
            scene.snow = true;
        else if (a == "--no-hud")
            scene.hud = false;
        else if (a == "--fps")
            win.showFps = true;
        else if (a == "--quality")
            quality = std::atoi(next());
        else if (a == "--no-minimap")
            scene.minimap = false;
        else if (a == "--no-static")
            scene.staticScenery = false;
        else if (a == "--empty")
            empty = true;
        else if (a == "--no-aa")
            noAa = true;
        else if (a == "--aniso")
            aniso = std::atoi(next());
        else if (a == "--scale")
            scale = static_cast<float>(std::atof(next()));
        else if (a == "--seconds")
            seconds = std::atof(next());
        else if (a == "--size") {
            if (std::sscanf(next(), "%dx%d", &win.width, &win.height) != 2) {
                std::fprintf(stderr, "--size wants WxH\n");
                return 1;
            }
        } else if (a == "--screenshot") {
            double t = std::atof(next());
            win.screenshots.push_back({t, next()});
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 1;
        }
    }
    kb::StdoutLogSink sink;
    kb::Debug::AddSink(&sink);
    kb::Engine engine;
    engine.ResetActiveScene("RenderDemo");
    kb::QualitySettings::SetQualityLevel(noAa ? 0 : quality);
    if (noAa) kb::QualitySettings::SetQualityLevel(quality, false);  // keeps level 0's none
    kb::QualitySettings::vSyncCount = 0;
    if (aniso >= 0)
        kb::QualitySettings::anisotropicFiltering = static_cast<kb::AnisotropicFiltering>(aniso);
    if (empty) {
        kb::Material* sky = kb::Materials::Create("Demo/Sky", "Sky");
        sky->SetColor("_SkyTint", {0.22f, 0.45f, 0.85f, 1});
        kb::RenderSettings::skybox = sky;
        auto* cam = kb::GameObject::Create("Camera");
        cam->setTag("MainCamera");
        cam->AddComponent<kb::Camera>();
    } else {
        kb::BuildTestScene(scene);
    }
    double lastShot = 0;
    for (auto& s : win.screenshots) lastShot = std::max(lastShot, s.first);
    if (seconds < 0 && !win.screenshots.empty()) seconds = lastShot + 0.05;
    // Measured on the wall clock: the game's clock is clamped per frame, so on
    // slow frames it runs behind real time.
    using Clock = std::chrono::steady_clock;
    // Processor time of every thread of the process (the rasteriser's too):
    // steadier than frame times on a shared machine.
    auto cpuSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    double cpuFrom = 0;
    long frames = 0;
    double measureFrom = -1;
    Clock::time_point wallFrom;
    int code = kb::RunWindowed(engine, win, [&](kb::Engine& e) {
        // Frame rate over the run after the first second (shaders and
        // textures are made in the first frames).
        if (e.clock().unscaledTime >= 1 && measureFrom < 0) {
            measureFrom = e.clock().unscaledTime;
            wallFrom = Clock::now();
            cpuFrom = cpuSeconds();
        }
        if (measureFrom >= 0) ++frames;
        if (scale < 1)
            kb::Screen::SetResolution(static_cast<int>(kb::Screen::windowWidth() * scale),
                                      static_cast<int>(kb::Screen::windowHeight() * scale), false);
        return seconds < 0 || e.clock().unscaledTime < seconds;
    });
    double span = std::chrono::duration<double>(Clock::now() - wallFrom).count();
    double cpu = cpuSeconds() - cpuFrom;
    if (measureFrom >= 0 && frames > 1 && span > 0)
        std::printf(
            "frames %ld in %.2f s: %.2f ms per frame, %.2f ms of processor time per "
            "frame, %.1f fps\n",
            frames, span, span * 1000.0 / static_cast<double>(frames),
            cpu * 1000.0 / static_cast<double>(frames), static_cast<double>(frames) / span);
    kb::Debug::RemoveSink(&sink);
    return code;
}
