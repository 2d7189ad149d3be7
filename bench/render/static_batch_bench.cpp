// The city's static batches: planned from nothing (the frame after a level's
// world is built), the per-frame check when nothing changed, and the frame
// after one object of the scenery is hidden (one cell replanned). Day and
// night: at night the lamps part the batches.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "frontends/sdl/render/frame_plan.h"
#include "frontends/sdl/render/mesh_library.h"
#include "platform/assets.h"
#include "platform/render.h"
#include "world/WorldBuilder.h"

namespace {

// Owns what a plan needs and sets the teardown order. The engine sits in a unique_ptr so the
// destructor can end it at a chosen point instead of with the other members. A null `env` means
// the template did not load, so each benchmark tests it before touching the plan.
struct City {
    std::unique_ptr<kb::Engine> engine;
    kb::GameObject* env = nullptr;
    kb::MeshLibrary meshes;
    kb::FramePlan plan;

    explicit City(int weather) {
        engine = std::make_unique<kb::Engine>(kb::EngineConfig{KB_CONTENT_SOURCE, 1});
        engine->ResetActiveScene("Bench");
        auto* tmpl = kb::Resources::Load<kb::GameObject>("prefabs/env/city");
        if (!tmpl) return;
        kb::GameObject* holder = kb::GameObject::Create("EnvHolder");
        // The holder is inactive while the copy is made, which delays the builder's wake until the
        // weather has been set. Instantiating under an active parent would build the world with
        // the template's own weather.
        holder->SetActive(false);
        env = kb::Instantiate(tmpl, holder->transform());
        if (auto* b = env->GetComponent<kb::WorldBuilder>()) b->weather = weather;
        holder->SetActive(true);
        // Combining has to follow the activation, because the scenery pieces exist only once the
        // builder has woken.
        kb::StaticBatching::Combine(env);
    }
    ~City() {
        // The plan is emptied while the engine still lives, and the shared materials go last,
        // after the engine.
        plan.Clear();
        engine.reset();
        kb::Materials::Clear();
    }
};

void Report(benchmark::State& state, const City& city) {
    state.counters["batches"] = static_cast<double>(city.plan.batches().batches().size());
}

void BM_PlanCityFromScratch(benchmark::State& state) {
    // Set before the city is constructed, so that building and gathering both run at the same
    // level.
    kb::QualitySettings::SetQualityLevel(0);
    City city(static_cast<int>(state.range(0)));
    if (!city.env) {
        state.SkipWithError("no city");
        return;
    }
    city.plan.Gather(city.meshes);  // the meshes made once, as in a game
    for (auto _ : state) {
        // Dropping the batches makes the next Gather plan the whole city again, while
        // `city.meshes` stays filled, so mesh creation is not timed.
        city.plan.batches().Clear();
        city.plan.Gather(city.meshes);
    }
    Report(state, city);
}
BENCHMARK(BM_PlanCityFromScratch)->Arg(0)->Arg(1)->ArgName("night")->Unit(benchmark::kMillisecond);

void BM_GatherUnchangedCity(benchmark::State& state) {
    kb::QualitySettings::SetQualityLevel(0);
    City city(static_cast<int>(state.range(0)));
    if (!city.env) {
        state.SkipWithError("no city");
        return;
    }
    // This untimed first call does the planning; the loop then measures only the check that finds
    // nothing to do.
    city.plan.Gather(city.meshes);
    for (auto _ : state) city.plan.Gather(city.meshes);
    Report(state, city);
}
BENCHMARK(BM_GatherUnchangedCity)->Arg(0)->Arg(1)->ArgName("night")->Unit(benchmark::kMicrosecond);

void BM_GatherAfterHidingOneObject(benchmark::State& state) {
    kb::QualitySettings::SetQualityLevel(0);
    City city(static_cast<int>(state.range(0)));
    if (!city.env) {
        state.SkipWithError("no city");
        return;
    }
    auto renderers = city.env->GetComponentsInChildren<kb::MeshRenderer>();
    kb::GameObject* hidden = renderers[renderers.size() / 2]->gameObject();
    city.plan.Gather(city.meshes);
    bool shown = true;
    for (auto _ : state) {
        // The first pass hides the object, the second shows it again, and so on. Each timed Gather
        // therefore meets a change, and the result averages the hiding and showing cases.
        shown = !shown;
        hidden->SetActive(shown);
        city.plan.Gather(city.meshes);
    }
    Report(state, city);
}
BENCHMARK(BM_GatherAfterHidingOneObject)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("night")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
