// The driving camera's frame on a street: a bus with its body, a row of
// buildings either side, and the rig behind it, with and without the wall
// test, so the cost of keeping out of walls shows on its own.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "platform/camera.h"
#include "platform/physics.h"

namespace {

struct Street {
    kb::Engine engine;
    kb::FollowCamera* follow = nullptr;
    kb::GameObject* bus = nullptr;
    Street() {
        engine.ResetActiveScene("Bench");
        bus = kb::GameObject::Create("Bus");
        bus->setTag("Player");
        bus->AddComponent<kb::Rigidbody>()->isKinematic = true;
        auto* body = bus->AddComponent<kb::BoxCollider>();
        body->center = {0, 1.8f, 0};
        body->size = {2.5f, 3, 12};
        for (int i = 0; i < 200; ++i) {
            kb::GameObject* b = kb::GameObject::Create("Building");
            b->transform()->setPosition({(i % 2 ? 14.f : -14.f), 10, -1000.f + 10.f * (i / 2)});
            b->AddComponent<kb::BoxCollider>()->size = {12, 20, 9};
        }
        kb::GameObject* rig = kb::GameObject::Create("Vehiclecamera");
        kb::GameObject* cam = kb::GameObject::Create("Camera");
        cam->transform()->SetParent(rig->transform(), false);
        cam->AddComponent<kb::Camera>();
        follow = rig->AddComponent<kb::FollowCamera>();
        follow->distance = 13;
        follow->height = 4;
        engine.RunFor(0.5f, 0.02f);
    }
};

void BM_FollowCameraLateUpdate(benchmark::State& state) {
    Street s;
    s.follow->avoidObstacles = state.range(0) != 0;
    float z = 0;
    for (auto _ : state) {
        z += 0.3f;  // driving on, about 50 km/h at 60 frames a second
        if (z > 800) z = 0;
        s.bus->transform()->setPosition({0, 0, z});
        s.follow->LateUpdate();
        benchmark::DoNotOptimize(s.follow->shownDistance());
    }
}
BENCHMARK(BM_FollowCameraLateUpdate)->Arg(0)->Arg(1);

}  // namespace
