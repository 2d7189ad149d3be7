// One fixed step of the physics world, for two world sizes: a crowd of dynamic
// bodies with triggers, and a city block as the levels build it (the bus, static
// scenery, route triggers and moving kinematic traffic).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "platform/physics.h"

using namespace kb;

namespace {

constexpr float kDt = 0.02f;

GameObject* Place(const char* name, Vec3 p) {
    GameObject* g = GameObject::Create(name);
    g->transform()->setPosition(p);
    return g;
}

BoxCollider* Box(GameObject* g, Vec3 size, bool trigger = false) {
    auto* b = g->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

// 200 dynamic bodies resting in a grid on the ground, 50 triggers among them.
// With the argument 1 every body is kept awake (the worst case: nothing sleeps).
void BM_Step_200Bodies50Triggers(benchmark::State& state) {
    const bool keepAwake = state.range(0) != 0;
    std::vector<Rigidbody*> bodies;
    Engine engine;
    engine.ResetActiveScene("Bench");
    engine.clock().fixedDeltaTime = kDt;
    Box(Place("Ground", {0, -0.5f, 0}), {400, 1, 400});
    for (int i = 0; i < 200; ++i) {
        float x = static_cast<float>(i % 20) * 3.f - 30, z = static_cast<float>(i / 20) * 3.f - 15;
        GameObject* g = Place("Body", {x, 0.5f + static_cast<float>(i % 3) * 0.01f, z});
        if (i % 2)
            Box(g, {1, 1, 1});
        else
            g->AddComponent<SphereCollider>()->radius = 0.5f;
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = 10;
        bodies.push_back(rb);
    }
    for (int i = 0; i < 50; ++i) {
        float x = static_cast<float>(i % 10) * 6.f - 30, z = static_cast<float>(i / 10) * 6.f - 15;
        Box(Place("Trigger", {x, 1, z}), {2.5f, 2, 2.5f}, true);
    }
    engine.Frame(kDt);  // builds the world
    for (auto _ : state) {
        if (keepAwake)
            for (Rigidbody* rb : bodies) rb->WakeUp();
        engine.Frame(kDt);
    }
}
BENCHMARK(BM_Step_200Bodies50Triggers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The bus driving through a block: 200 static colliders, 100 triggers, 30
// kinematic cars moved along the streets every step.
void BM_Step_CityBlock(benchmark::State& state) {
    Engine engine;
    engine.ResetActiveScene("Bench");
    engine.clock().fixedDeltaTime = kDt;
    Box(Place("Road", {0, -0.5f, 0}), {2000, 1, 2000});
    for (int i = 0; i < 199; ++i) {
        float x = static_cast<float>(i % 20) * 40.f - 400,
              z = static_cast<float>(i / 20) * 40.f - 200;
        Box(Place("Building", {x + 15, 5, z + 15}), {10, 10, 10});
    }
    for (int i = 0; i < 100; ++i) {
        float x = static_cast<float>(i % 10) * 40.f - 200,
              z = static_cast<float>(i / 10) * 40.f - 200;
        Box(Place("Waypoint", {x, 1, z}), {4, 2, 4}, true);
    }
    GameObject* bus = Place("Bus", {0, 0, -300});
    bus->setTag("Player");
    auto* body = Box(bus, {2.5f, 3, 12});
    body->center = {0, 1.5f, 0};
    auto* rb = bus->AddComponent<Rigidbody>();
    rb->mass = 12000;
    std::vector<Rigidbody*> cars;
    for (int i = 0; i < 30; ++i) {
        GameObject* car = Place("TrafficCar", {static_cast<float>(i) * 12.f - 180, 0.8f, 0});
        Box(car, {2, 1.5f, 4});
        auto* k = car->AddComponent<Rigidbody>();
        k->isKinematic = true;
        cars.push_back(k);
    }
    engine.Frame(kDt);
    rb->setVelocity({0, 0, 15});
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (size_t i = 0; i < cars.size(); ++i) {
            Vec3 p = cars[i]->transform()->position();
            cars[i]->MovePosition(
                {p.x, p.y,
                 std::fmod(static_cast<float>(step) * 0.2f + static_cast<float>(i), 400.f) - 200});
        }
        rb->AddForce({0, 0, 6000});
        engine.Frame(kDt);
    }
}
BENCHMARK(BM_Step_CityBlock)->Unit(benchmark::kMicrosecond);

// A wheel's ray (half a metre down onto the road) in the city block: the
// vehicle casts one per wheel every step.
void BM_WheelRay(benchmark::State& state) {
    Engine engine;
    engine.ResetActiveScene("Bench");
    engine.clock().fixedDeltaTime = kDt;
    Box(Place("Road", {0, -0.5f, 0}), {2000, 1, 2000});
    for (int i = 0; i < 199; ++i) {
        float x = static_cast<float>(i % 20) * 40.f - 400,
              z = static_cast<float>(i / 20) * 40.f - 200;
        Box(Place("Building", {x + 15, 5, z + 15}), {10, 10, 10});
    }
    for (int i = 0; i < 100; ++i) {
        float x = static_cast<float>(i % 10) * 40.f - 200,
              z = static_cast<float>(i / 10) * 40.f - 200;
        Box(Place("Waypoint", {x, 1, z}), {4, 2, 4}, true);
    }
    engine.Frame(kDt);
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        x = x > 300 ? -300 : x + 0.7f;
        bool got =
            Physics::Raycast({x, 0.4f, 3}, {0, -1, 0}, hit, 0.5f, Physics::kDefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_WheelRay);

}  // namespace
