// Cost of the city's life: one whole frame of simulation (game logic, the
// physics step with its trigger events, the movers, the spawner zone) while
// a bus-sized body drives round the city with the driving camera rig behind
// it, with the traffic and pedestrians at their limits, against the same
// drive with the traffic switched off. Headless: no drawing is counted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "platform/assets.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "world/PedestrianSystemManager.h"
#include "world/WorldBuilder.h"

namespace {

namespace ps = kb::PedestrianSystem;

std::string Content() {
    if (const char* src = std::getenv("KB_SOURCE_DIR")) return std::string(src) + "/content";
    return KB_CONTENT_SOURCE;
}

void DriveFrame(benchmark::State& state, bool traffic) {
    kb::Engine engine(kb::EngineConfig{Content(), 1});
    engine.ResetActiveScene("Bench");
    auto* tmpl = kb::Resources::Load<kb::GameObject>("prefabs/env/city");
    auto* rig = kb::Resources::Load<kb::GameObject>("prefabs/level/camera_rig");
    if (!tmpl || !rig) return state.SkipWithError("no city or camera rig");
    kb::GameObject* env = kb::Instantiate(tmpl);
    auto* manager = env->GetComponentInChildren<ps::PedestrianSystemManager>();
    if (!manager) return state.SkipWithError("no traffic in the city");
    if (!traffic) manager->maxSpawnLimit = manager->maxSpawnLimitraffic = 0;
    kb::RoadNetwork net;
    kb::LanePath loop;
    std::string err;
    if (!env->GetComponent<kb::WorldBuilder>()->Network(net, err) ||
        !net.MakeRoute({"A1", "B1", "C1", "D1", "E1", "F1", "F2", "F3", "F4", "E4", "D4", "C4",
                        "B4", "A4", "A3", "A2", "A1", "B1"},
                       loop, err))
        return state.SkipWithError(err.c_str());
    kb::GameObject* bus = kb::GameObject::Create("Bus");
    bus->setTag("Player");
    auto* rb = bus->AddComponent<kb::Rigidbody>();
    rb->isKinematic = true;
    auto* box = bus->AddComponent<kb::BoxCollider>();
    box->center = {0, 1.6f, 0};
    box->size = {2.5f, 3.2f, 12};
    kb::Instantiate(rig);
    float d = 0;
    auto drive = [&] {
        d += 11 * 0.02f;
        if (d > loop.length() - 130) d -= loop.length() - 260;
        kb::LanePose p = loop.At(d);
        bus->transform()->setPosition(p.position);
        bus->transform()->setRotation(kb::Quat::Euler(0, p.heading, 0));
        engine.Frame(0.02f);
    };
    for (int i = 0; i < 50 * 20; ++i) drive();  // the city fills up
    int movers = 0;
    for (auto _ : state) {
        drive();
        state.PauseTiming();
        movers += manager->curPedestiansSpawned + manager->curTrafficSpawned;
        state.ResumeTiming();
    }
    state.counters["movers"] = benchmark::Counter(movers, benchmark::Counter::kAvgIterations);
    kb::NavMesh::SetActive(nullptr);
}

void BM_CityFrameWithTraffic(benchmark::State& state) {
    DriveFrame(state, true);
}
BENCHMARK(BM_CityFrameWithTraffic)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_CityFrameWithoutTraffic(benchmark::State& state) {
    DriveFrame(state, false);
}
BENCHMARK(BM_CityFrameWithoutTraffic)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
