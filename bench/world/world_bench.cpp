// Cost of the worlds: building the city and the off-road world from their
// descriptions when the environment arrives (pieces, colliders and the
// navigation mesh; target well under 200 ms for the city), and one fixed
// step with the city's colliders while a bus-sized body drives down a street
// (target under 100 microseconds).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "platform/assets.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "world/WorldBuilder.h"

namespace {

std::string Content() {
    if (const char* src = std::getenv("KB_SOURCE_DIR")) return std::string(src) + "/content";
    return KB_CONTENT_SOURCE;
}

void BuildWorld(benchmark::State& state, const std::string& resource) {
    kb::Engine engine(kb::EngineConfig{Content(), 1});
    engine.ResetActiveScene("Bench");
    auto* tmpl = kb::Resources::Load<kb::GameObject>(resource);
    if (!tmpl) return state.SkipWithError("no world template");
    int renderers = 0;
    for (auto _ : state) {
        kb::GameObject* env = kb::Instantiate(tmpl);  // wakes: builds everything
        state.PauseTiming();
        renderers = env->GetComponent<kb::WorldBuilder>()->stats().renderers;
        kb::Object::Destroy(env);
        engine.Frame(0.02f);
        state.ResumeTiming();
    }
    state.counters["renderers"] = renderers;
    kb::NavMesh::SetActive(nullptr);
}

void BM_BuildCity(benchmark::State& state) {
    BuildWorld(state, "prefabs/env/city");
}
BENCHMARK(BM_BuildCity)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BuildOffroad(benchmark::State& state) {
    BuildWorld(state, "prefabs/env/offroad");
}
BENCHMARK(BM_BuildOffroad)->Unit(benchmark::kMillisecond)->Iterations(10);

// A 12 t box on the city's ground, kept at 15 m/s along the main avenue.
void BM_StepWithCityColliders(benchmark::State& state) {
    kb::Engine engine(kb::EngineConfig{Content(), 1});
    engine.ResetActiveScene("Bench");
    auto* tmpl = kb::Resources::Load<kb::GameObject>("prefabs/env/city");
    if (!tmpl) return state.SkipWithError("no city template");
    kb::Instantiate(tmpl);
    kb::GameObject* bus = kb::GameObject::Create("Bus");
    bus->setTag("Player");
    bus->transform()->setPosition({10, 1.6f, 243.5f});
    bus->transform()->setEulerAngles({0, 90, 0});
    bus->AddComponent<kb::BoxCollider>()->size = {2.5f, 3, 12};
    auto* rb = bus->AddComponent<kb::Rigidbody>();
    rb->mass = 12000;
    rb->constraints = kb::RigidbodyConstraints::FreezeRotation;
    engine.clock().fixedDeltaTime = 0.02f;
    engine.Frame(0.02f);
    for (auto _ : state) {
        // Back to the start of the avenue before it reaches the far end.
        if (rb->position().x > 560) rb->setPosition({10, 1.6f, 243.5f});
        rb->setVelocity({15, rb->velocity().y, 0});
        engine.Frame(0.02f);  // one fixed step
    }
    kb::NavMesh::SetActive(nullptr);
}
BENCHMARK(BM_StepWithCityColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
