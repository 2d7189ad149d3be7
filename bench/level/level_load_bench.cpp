// A real level headless: from the request of its scene to the bus standing at
// the spawn point (the scene, the city, the level object and the bus, with
// their colliders and navigation mesh), and one frame of that level with the
// bus driving on full throttle.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "engine/core/engine.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "menus/GameManager.h"
#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/vehicle.h"

namespace {

namespace fs = std::filesystem;

struct Run {
    fs::path data;
    std::unique_ptr<kb::Engine> engine;
    Run() {
        std::random_device rd;
        data = fs::temp_directory_path() / ("kb-level-bench-" + std::to_string(rd()));
        kb::Settings::Open(data.string());
        engine = std::make_unique<kb::Engine>(kb::EngineConfig{KB_CONTENT_SOURCE, 1});
        engine->LoadBuildList();
        engine->ResetActiveScene("Splash");
        kb::GameObject* reg = kb::GameObject::Create("Registry");
        reg->SetActive(false);
        reg->AddComponent<kb::Toolbox>();
        reg->AddComponent<kb::SoundsManager>();
        reg->AddComponent<kb::DB>();
        auto* gm = reg->AddComponent<kb::GameManager>();
        reg->SetActive(true);
        kb::Object::DontDestroyOnLoad(reg);
        gm->leveldata = kb::Resources::Load<kb::LevelsData>(kb::LevelsData::AddressOf(0, 0));
    }
    ~Run() {
        engine.reset();
        kb::Settings::Close();
        fs::remove_all(data);
    }
    // Frames of 1/30 s until the bus is placed; false when it never is.
    bool LoadDay() {
        if (!kb::SceneManager::LoadScene("Day")) return false;
        for (int i = 0; i < 300; ++i) {
            engine->Frame(1.f / 30.f);
            kb::GameplayController* gc = kb::Toolbox::GameplayController();
            if (gc && gc->vehiclePlaced()) return true;
        }
        return false;
    }
};

void BM_LevelLoadToBusPlaced(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>();
        state.ResumeTiming();
        if (!run->LoadDay()) {
            state.SkipWithError("the bus was never placed");
            break;
        }
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoadToBusPlaced)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LevelFrameDriving(benchmark::State& state) {
    Run run;
    if (!run.LoadDay()) {
        state.SkipWithError("the bus was never placed");
        return;
    }
    kb::GameplayController* gc = kb::Toolbox::GameplayController();
    gc->selectedvehicleController->StartEngine();
    kb::HUDListner::Throtle = 1;
    for (auto _ : state) run.engine->Frame(1.f / 60.f);
    kb::HUDListner::Throtle = 0;
}
BENCHMARK(BM_LevelFrameDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
