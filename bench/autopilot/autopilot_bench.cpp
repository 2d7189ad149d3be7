// The autopilot plays the first open-world level headless, as
// `kerbside --headless --play 0:0 --autopilot` does: from the bus standing at
// its spawn point to the complete panel's counted reward (the mission panel,
// the engine, the stop with its passengers, the terminal). Reported as
// simulated seconds per real second ("sim_s_per_s"); the level's load is not
// timed. Run it on one core: taskset -c 0 autopilot_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "core/Toolbox.h"
#include "engine/core/engine.h"
#include "level/Autopilot.h"
#include "level/GameplayController.h"
#include "platform/input.h"
#include "platform/launch.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr float kStep = 1.f / 30.f;

struct Run {
    fs::path data;
    std::unique_ptr<kb::Engine> engine;
    kb::MemoryLogSink quiet;  // the game's log kept off the report while it lives
    kb::Autopilot pilot;
    int hook = -1;
    Run() {
        std::random_device rd;
        data = fs::temp_directory_path() / ("kb-autopilot-bench-" + std::to_string(rd()));
        kb::Settings::Open(data.string());
        kb::Settings::SetString("Prefs", R"({"userConsent":true})");
        kb::Launch::play = {0, 0, -1};
        const char* dir = std::getenv("KB_CONTENT_DIR");  // another content tree to time
        engine = std::make_unique<kb::Engine>(
            kb::EngineConfig{dir && *dir ? dir : KB_CONTENT_SOURCE, 1});
        engine->LoadBuildList();
        engine->SetInputPoller([] { kb::Input::SetTouches({}); });
        pilot.log = [](const std::string&) {};
        hook = engine->AddInputHook([this] { pilot.Drive(); });
        kb::SceneManager::LoadScene(0);
    }
    ~Run() {
        engine->RemoveInputHook(hook);
        engine.reset();
        kb::Settings::Close();
        kb::Input::Reset();
        fs::remove_all(data);
    }
    bool Placed() {
        for (int i = 0; i < 900; ++i) {
            engine->Frame(kStep);
            kb::GameplayController* gc = kb::Toolbox::GameplayController();
            if (gc && gc->vehiclePlaced()) return true;
        }
        return false;
    }
};

void BM_AutopilotFirstLevel(benchmark::State& state) {
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>();
        bool placed = run->Placed();
        double from = run->engine->clock().time;
        state.ResumeTiming();
        if (!placed) {
            state.SkipWithError("the bus was never placed");
            break;
        }
        for (int i = 0; i < 30 * 600 && !run->pilot.finished(); ++i) run->engine->Frame(kStep);
        state.PauseTiming();
        if (run->pilot.outcome() != "complete") {
            state.SkipWithError(
                ("the autopilot ended with '" + run->pilot.outcome() + "'").c_str());
            break;
        }
        simulated += run->engine->clock().time - from;
        run.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["sim_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutopilotFirstLevel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
