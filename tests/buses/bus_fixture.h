// One bus prefab from the shipped content on a flat road, in a headless
// engine, driven through the shared input the HUD would write.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "platform/assets.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace kbtest {

constexpr float kStep = 0.02f;

// What each bus promises: its top speed range (km/h) and the most metres it
// takes to stop from 50 km/h.
struct BusCase {
    int index;
    const char* name;
    float minTop, maxTop;
    float stop50;
};

inline const BusCase kBuses[] = {
    {0, "city bus", 84, 94, 26}, {1, "double-decker", 74, 82, 28}, {2, "coach", 96, 105, 28},
    {3, "minibus", 84, 92, 22},  {4, "articulated", 76, 84, 28},   {5, "school bus", 82, 90, 26},
};

inline std::string PrintCase(const ::testing::TestParamInfo<BusCase>& i) {
    std::string s = i.param.name;
    for (char& c : s)
        if (c == ' ' || c == '-') c = '_';
    return s;
}

struct BusOnRoad {
    std::unique_ptr<kb::Engine> engine;
    kb::GameObject* bus = nullptr;
    kb::VehicleController* vc = nullptr;
    kb::Rigidbody* rb = nullptr;

    explicit BusOnRoad(int index) {
        engine = std::make_unique<kb::Engine>(kb::EngineConfig{KB_CONTENT_SOURCE, 1});
        engine->ResetActiveScene("Road");
        engine->clock().fixedDeltaTime = kStep;
        kb::VehicleInputSource::provider = nullptr;
        kb::VehicleInputSource::Reset();
        kb::VehicleSettings::Reset();
        kb::GameObject* g = kb::GameObject::Create("Ground");
        g->AddComponent<kb::MeshCollider>()->SetMesh(
            {{-3000, 0, -3000}, {3000, 0, -3000}, {3000, 0, 3000}, {-3000, 0, 3000}},
            {0, 2, 1, 0, 3, 2});
        auto* tmpl =
            kb::Resources::Load<kb::GameObject>("prefabs/vehicles/" + std::to_string(index));
        if (!tmpl) return;
        bus = kb::Instantiate(tmpl);
        bus->transform()->setPosition({0, 0.05f, -1500});
        vc = bus->GetComponent<kb::VehicleController>();
        rb = bus->GetComponent<kb::Rigidbody>();
        engine->RunFor(2, kStep);  // settle on the springs
    }
    ~BusOnRoad() { kb::VehicleInputSource::Reset(); }
    bool ready() const { return bus && vc && rb; }

    void Pedals(float throttle, float brake, float steer = 0) {
        kb::VehicleInputSource::values.throttle = throttle;
        kb::VehicleInputSource::values.brake = brake;
        kb::VehicleInputSource::values.steer = steer;
    }
    // Seconds until `done` holds, frame by frame (-1 if not within `limit`).
    template <class F>
    float TimeUntil(F done, float limit) {
        for (float t = 0; t <= limit; t += kStep) {
            if (done()) return t;
            engine->Frame(kStep);
        }
        return -1;
    }
    kb::Vec3 position() const { return bus->transform()->position(); }
};

}  // namespace kbtest
