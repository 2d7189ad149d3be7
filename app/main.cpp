// kerbside: the game. With a display it opens the window; with --headless (or
// with no display at all) it runs the same game on a fixed frame step with
// scripted input, for tests, demos and soak runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/app_options.h"
#include "app/run_input.h"
#include "engine/ads/ad_network_session.h"
#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "frontends/headless/headless_loop.h"
#include "frontends/headless/script.h"
#include "platform/launch.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KB_LSAN 1
#endif

#if defined(KB_HAVE_SDL) && __has_include("frontends/sdl/window/window_frontend.h")
#include "frontends/sdl/device/sdl_device.h"
#include "frontends/sdl/window/window_frontend.h"
#define KB_WINDOWED 1
#endif

namespace {

namespace fs = std::filesystem;

// ./content when run from the source tree, else the one beside the build tree.
std::string FindContentDir(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("KB_CONTENT_DIR"); env && *env) return env;
    if (fs::is_directory("content")) return "content";
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path p = exe.parent_path(); !ec && !p.empty() && p != p.root_path();
         p = p.parent_path())
        if (fs::is_regular_file(p / "content" / "scenes" / "build_list.json"))
            return (p / "content").string();
    return "content";
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool HaveDisplay() {
    auto set = [](const char* v) {
        const char* s = std::getenv(v);
        return s && *s;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// Script actions on the interface: a tap on an element by path, and a finger
// held down and lifted (the hold-to-drive buttons).
void RegisterUiActions() {
    auto byPath = [](bool (*act)(const std::string&)) {
        return [act](const kb::json& a, std::string& err) {
            if (!a.contains("path") || !a["path"].is_string()) {
                err = "needs a text \"path\"";
                return false;
            }
            std::string path = a["path"].get<std::string>();
            if (act(path)) return true;
            err = "could not press \"" + path + "\"";
            return false;
        };
    };
    kb::Script::RegisterAction("click", byPath(&kb::UI::Click));
    kb::Script::RegisterAction("pointer_down", byPath(&kb::UI::PointerDown));
    kb::Script::RegisterAction("pointer_up", byPath(&kb::UI::PointerUp));
    kb::Script::RegisterAction("ads", &kb::RunAdScriptAction);
    // {"do": "wait", "ad": "up"} waits for a full-screen ad to show, "none" for
    // the screen to be free of one (what a player waits for before a tap).
    kb::Script::RegisterCondition("ad", {[](const kb::json& v) -> std::string {
                                             return v == "up" || v == "none" ? ""
                                                                             : "\"up\" or \"none\"";
                                         },
                                         [](const kb::json& v) {
                                             kb::SimAdNetwork* net = kb::SimAdNetwork::current();
                                             const bool up = net && net->State().fullScreen.up;
                                             return up == (v == "up");
                                         }});
}

void ApplySets(const kb::AppOptions& o) {
    for (const auto& s : o.sets) {
        bool ok = s.type == kb::SettingOverride::Type::Int ? kb::Settings::SetInt(s.key, s.i)
                  : s.type == kb::SettingOverride::Type::Float
                      ? kb::Settings::SetFloat(s.key, s.f)
                      : kb::Settings::SetString(s.key, s.s);
        if (!ok) kb::Debug::Log("Could not store the setting \"" + s.key + "\"");
    }
}

int Run(int argc, char** argv) {
    std::string err;
    auto parsed = kb::ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc), err);
    if (!parsed) {
        std::fprintf(stderr, "kerbside: %s\n%s", err.c_str(), kb::AppUsage());
        return 2;
    }
    kb::AppOptions opts = *parsed;
    if (opts.help) {
        std::fputs(kb::AppUsage(), stdout);
        return 0;
    }

    kb::StdoutLogSink stdoutSink;
    kb::Debug::AddSink(&stdoutSink);
    std::unique_ptr<kb::FileLogSink> fileSink;
    if (!opts.logFile.empty()) {
        fileSink = std::make_unique<kb::FileLogSink>(opts.logFile);
        if (!fileSink->ok()) {
            std::fprintf(stderr, "kerbside: cannot write the log file \"%s\"\n",
                         opts.logFile.c_str());
            return 2;
        }
        kb::Debug::AddSink(fileSink.get());
    }
    kb::Debug::SetTrace(opts.trace);

    std::string dataDir = opts.dataDir.empty() ? kb::Settings::DefaultDataDir() : opts.dataDir;
    if (dataDir.empty() || !kb::Settings::Open(dataDir)) {
        std::fprintf(stderr,
                     "kerbside: cannot open the stored settings in \"%s\"; use --data-dir\n",
                     dataDir.c_str());
        return 1;
    }
    // A settings file that was damaged, or cannot be written this time, does not
    // stop the game: it starts on what could be read, and the player is told once.
    const std::string settingsNotice = kb::Settings::TakeNotice();
    if (!settingsNotice.empty()) kb::Debug::Log("Settings: " + settingsNotice);
    ApplySets(opts);
    kb::Launch::play = {opts.playMode, opts.playLevel, opts.playVehicle};
    if (opts.quality >= 0) kb::QualitySettings::SetQualityLevel(opts.quality, true);
    kb::Launch::quality = opts.quality;

    RegisterUiActions();
    kb::Script::SetScreenSizeSource([] { return kb::UI::screenSize(); });
    int status = 0;
    {
        kb::Engine engine(kb::EngineConfig{FindContentDir(opts.contentDir), opts.seed});
        // The simulated ad network lives inside the engine's lifetime: its
        // threads are joined before the engine goes.
        // Headless runs (tests, soak runs) play timed scripts: unless a
        // preset is asked for, their full-screen ads end at once and hold
        // nothing up.
        // The demo shows them as a phone does (the game standing still behind
        // them): its script waits for each screen and for each ad to go.
        std::string adsPreset = opts.adsPreset;
        if (adsPreset.empty() && opts.demo) adsPreset = "phone";
        if (adsPreset.empty() && (opts.headless || !HaveDisplay())) adsPreset = "headless";
        kb::AdNetworkSession ads;
        if (!ads.Start(engine, adsPreset, err)) {
            std::fprintf(stderr, "kerbside: ads: %s\n", err.c_str());
            return 2;
        }
        kb::Script script;
        bool haveScript = opts.demo || !opts.scriptFile.empty();
        if (haveScript) {
            std::string text;
            bool read = opts.demo ? kb::ReadContentFile("scripts/demo.json", text, err)
                                  : ReadFile(opts.scriptFile, text);
            if (!read) {
                std::fprintf(stderr, "kerbside: cannot read the script \"%s\"\n",
                             opts.demo ? "scripts/demo.json" : opts.scriptFile.c_str());
                return 2;
            }
            if (!script.Parse(text, err)) {
                std::fprintf(stderr, "kerbside: script: %s\n", err.c_str());
                return 2;
            }
        }
        if (!engine.LoadBuildList()) {
            std::fprintf(stderr, "kerbside: no build list in \"%s\"\n",
                         engine.contentDir().c_str());
            return 1;
        }
        bool loaded = opts.scene.empty() ? kb::SceneManager::LoadScene(0)
                                         : kb::SceneManager::LoadScene(opts.scene);
        if (!loaded) {
            std::fprintf(stderr, "kerbside: no scene \"%s\" in the build list\n",
                         opts.scene.empty() ? "0" : opts.scene.c_str());
            return 1;
        }

        bool windowed = !opts.headless;
#ifndef KB_WINDOWED
        if (windowed) kb::Debug::Log("This build has no window: running headless.");
        windowed = false;
#endif
        if (windowed && !HaveDisplay()) {
            kb::Debug::Log("No display found: running headless.");
            windowed = false;
        }
        // The autopilot, a recording or a replay: checked before any frame runs.
        kb::RunInput input;
        if (!input.Setup(opts, windowed, haveScript ? &script : nullptr, err)) {
            std::fprintf(stderr, "kerbside: %s\n", err.c_str());
            return 2;
        }
        if (!windowed) {
            kb::HeadlessOptions h;
            h.dt = opts.dt;
            h.seconds = opts.seconds;
            h.script = input.replaying() ? &input.replayRunner() : haveScript ? &script : nullptr;
            if (!haveScript && !opts.autopilot && opts.seconds < 0)
                h.seconds = 10;  // a bare headless run shows ten seconds
            h.busy = [&input] { return input.busy(); };
            if (input.replaying()) h.step = [&input](float& dt) { return input.NextStep(dt); };
            input.Install(engine);
            ads.GuardInput();  // last: it sees the frame's input whole
            status = kb::RunHeadless(engine, h);
            input.Remove(engine);
        }
#ifdef KB_WINDOWED
        else {
            kb::InstallSdlDevice("com.kerbside.game", "0.1.0");
            kb::WindowOptions w;
            // The window comes back at the size and mode the player left it in.
            w.width = std::clamp(kb::Settings::GetInt("WindowWidth", w.width), 320, 7680);
            w.height = std::clamp(kb::Settings::GetInt("WindowHeight", w.height), 240, 4320);
            w.fullscreen = kb::Settings::GetInt("FullScreen", 0) != 0;
            w.showFps = opts.showFps;
            w.notice = settingsNotice;
            w.screenshots = opts.screenshots;
            double endAt = opts.seconds;
#ifdef KB_LSAN
            // The GL driver is unloaded before exit and its allocations can no
            // longer be named or suppressed; what the window run allocates is
            // not leak-checked (headless runs and the tests still are).
            __lsan_disable();
#endif
            // The script plays in the input step, on top of the devices.
            bool scriptQuit = false;
            int hook = engine.AddInputHook([&] {
                if (haveScript && !script.RunDue(engine.clock().unscaledTime)) scriptQuit = true;
            });
            input.Install(engine);  // after the script: a recording holds what it pressed
            ads.GuardInput();       // last: it sees the frame's input whole
            if (input.replaying()) w.step = [&input](float& dt) { return input.NextStep(dt); };
            status = kb::RunWindowed(engine, w, [&](kb::Engine& e) {
                if (endAt >= 0 && e.clock().unscaledTime >= endAt) return false;
                return !scriptQuit;
            });
            input.Remove(engine);
            engine.RemoveInputHook(hook);
            if (status == 0 && input.replaying() && input.replayRunner().failures() > 0) status = 3;
            if (status == 0) {
                kb::Settings::SetInt("FullScreen", kb::Screen::fullScreen() ? 1 : 0);
                if (!kb::Screen::fullScreen()) {
                    kb::Settings::SetInt("WindowWidth", kb::Screen::windowWidth());
                    kb::Settings::SetInt("WindowHeight", kb::Screen::windowHeight());
                }
            }
            if (status == 0 && haveScript && script.failures() > 0) status = 3;
            kb::UninstallSdlDevice();
#ifdef KB_LSAN
            __lsan_enable();
#endif
        }
#endif
        if (!input.Finish(err)) {
            std::fprintf(stderr, "kerbside: %s\n", err.c_str());
            if (status == 0) status = 1;
        }
    }
    if (opts.dumpSettings) std::printf("%s\n", kb::Settings::DumpJson().c_str());
    kb::Settings::Close();
    kb::Debug::RemoveSink(&stdoutSink);
    if (fileSink) kb::Debug::RemoveSink(fileSink.get());
    return status;
}

}  // namespace

// Nothing may escape main: an exception that reaches here is a fault of ours,
// told as one line and a failed status rather than an abort without a word.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kerbside: stopped by an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "kerbside: stopped by an unexpected error\n");
    }
    return 1;
}
