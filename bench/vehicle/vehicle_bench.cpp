// One vehicle fixed step: the controller's own work (four wheel rays, the
// gearbox, fuel, forces), and a whole frame with the physics step.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace {

// Brings a bus to a running state before timing begins. The inputs are static and outlive the
// scene, so the destructor resets them; otherwise the next benchmark would start with the throttle
// held.
struct Scene {
    kb::Engine engine;
    kb::VehicleController* bus = nullptr;
    Scene() {
        engine.ResetActiveScene("Bench");
        engine.clock().fixedDeltaTime = 0.02f;
        auto* ground = kb::GameObject::Create("Ground")->AddComponent<kb::MeshCollider>();
        // Two triangles form the ground square. Both index orders, 0-2-1 and 0-3-2, give a normal
        // along +y by the cross product of their edges, so reordering them would turn the surface
        // over.
        ground->SetMesh({{-1e5f, 0, -1e5f}, {1e5f, 0, -1e5f}, {1e5f, 0, 1e5f}, {-1e5f, 0, 1e5f}},
                        {0, 2, 1, 0, 3, 2});
        bus = kb::VehicleController::CreateCityBus();
        bus->transform()->setPosition({0, 0.1f, 0});
        engine.RunFor(1, 0.02f);
        bus->StartEngine();
        kb::VehicleInputSource::values.throttle = 1;
        kb::VehicleInputSource::values.steer = 0.2f;
        engine.RunFor(2, 0.02f);
    }
    ~Scene() { kb::VehicleInputSource::Reset(); }
};

void BM_VehicleControllerStep(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // Called directly, with no Frame in the loop, so the physics world does not advance
        // between calls.
        s.bus->FixedUpdate();
        benchmark::DoNotOptimize(s.bus->speed);
    }
}
BENCHMARK(BM_VehicleControllerStep);

void BM_VehicleFrameWithPhysicsStep(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // The frame time equals fixedDeltaTime, so a frame covers one fixed step.
        s.engine.Frame(0.02f);
        benchmark::DoNotOptimize(s.bus->speed);
    }
}
BENCHMARK(BM_VehicleFrameWithPhysicsStep);

}  // namespace
