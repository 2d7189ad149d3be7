// The bus on a flat road in the physics world: what the level relies on.
// Standing still with the engine off or the tank empty, 0-80 km/h in a
// sensible time, a top speed near 95 km/h, brakes, reverse, the stop's drag,
// steering, fuel burnt while driving, and the same drive giving the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace {

constexpr float kStep = 0.02f;

// A road, a bus resting on it, and helpers to drive it with the shared input
// the HUD would write.
struct Road {
    std::unique_ptr<kb::Engine> engine = std::make_unique<kb::Engine>();
    kb::VehicleController* bus = nullptr;
    kb::Rigidbody* rb = nullptr;

    enum class Ground { Mesh, LongBox };
    explicit Road(Ground kind = Ground::Mesh) {
        engine->ResetActiveScene("Road");
        engine->clock().fixedDeltaTime = kStep;
        kb::VehicleInputSource::provider = nullptr;
        kb::VehicleInputSource::Reset();
        kb::VehicleSettings::Reset();
        kb::GameObject* g = kb::GameObject::Create("Ground");
        if (kind == Ground::Mesh) {
            // A flat road as two triangles.
            g->AddComponent<kb::MeshCollider>()->SetMesh(
                {{-3000, 0, -3000}, {3000, 0, -3000}, {3000, 0, 3000}, {-3000, 0, 3000}},
                {0, 2, 1, 0, 3, 2});
        } else {
            // One long road box, as level geometry is often made.
            auto* box = g->AddComponent<kb::BoxCollider>();
            box->size = {12, 1, 4000};
            box->center = {0, -0.5f, 0};
        }
        bus = kb::VehicleController::CreateCityBus("Bus");
        bus->gameObject()->setTag("Player");
        rb = bus->rigidbody();
        bus->transform()->setPosition({0, 0.1f, -1500});
        engine->RunFor(1, kStep);  // settle on the springs
    }
    ~Road() { kb::VehicleInputSource::Reset(); }

    void Pedals(float throttle, float brake, float steer = 0) {
        kb::VehicleInputSource::values.throttle = throttle;
        kb::VehicleInputSource::values.brake = brake;
        kb::VehicleInputSource::values.steer = steer;
    }
    // Seconds until `done` holds, stepping frame by frame (-1 if not by `limit`).
    template <class F>
    float TimeUntil(F done, float limit) {
        for (float t = 0; t <= limit; t += kStep) {
            if (done()) return t;
            engine->Frame(kStep);
        }
        return -1;
    }
};

TEST(BusDrive, StandsStillWithTheEngineOffOrAnEmptyTank) {
    Road road;
    EXPECT_LT(road.bus->speed, 0.5f);
    kb::Vec3 start = road.bus->transform()->position();
    road.Pedals(1, 0);
    road.engine->RunFor(5, kStep);
    EXPECT_FALSE(road.bus->engineRunning);
    EXPECT_EQ(road.bus->direction, 0);
    EXPECT_LT(kb::Distance(road.bus->transform()->position(), start), 0.05f);

    road.bus->fuelTank = 0;
    road.bus->StartEngine();
    road.engine->RunFor(5, kStep);
    EXPECT_EQ(road.bus->fuelInput, 0);
    EXPECT_LT(kb::Distance(road.bus->transform()->position(), start), 0.05f);
    EXPECT_LT(road.bus->speed, 0.2f);
    // And it stayed upright on its wheels.
    EXPECT_GT(road.bus->transform()->up().y, 0.999f);
    for (const kb::WheelState& w : road.bus->wheelStates()) EXPECT_TRUE(w.grounded);
}

TEST(BusDrive, RestsAndRunsSmoothlyOnALongRoadBox) {
    Road road(Road::Ground::LongBox);
    kb::Vec3 start = road.bus->transform()->position();
    road.engine->RunFor(3, kStep);
    EXPECT_LT(kb::Distance(road.bus->transform()->position(), start), 0.02f);
    EXPECT_NEAR(start.y, -0.014f, 0.02f);  // on its springs, not bouncing above the road
    road.bus->StartEngine();
    road.Pedals(1, 0);
    float worstVertical = 0;
    for (int i = 0; i < 1000; ++i) {
        road.engine->Frame(kStep);
        worstVertical = std::max(worstVertical, std::fabs(road.rb->velocity().y));
    }
    EXPECT_GT(road.bus->speed, 80);
    EXPECT_LT(worstVertical, 0.05f);  // a flat road gives a flat ride
    for (const kb::WheelState& w : road.bus->wheelStates()) EXPECT_TRUE(w.grounded);
}

TEST(BusDrive, PlacingItAtASpawnPointDoesNotMakeItHop) {
    Road road;
    // As the level does: switched off, moved to the spawn point (a little low
    // on its springs, turned), switched on again.
    road.bus->gameObject()->SetActive(false);
    road.bus->transform()->setPosition({40, -0.08f, -1200});
    road.bus->transform()->setEulerAngles({0, 90, 0});
    road.bus->gameObject()->SetActive(true);
    float worstUp = 0;
    for (int i = 0; i < 100; ++i) {
        road.engine->Frame(kStep);
        worstUp = std::max(worstUp, road.rb->velocity().y);
    }
    EXPECT_LT(worstUp, 0.4f);
    EXPECT_LT(road.bus->speed, 0.2f);
    EXPECT_NEAR(road.bus->transform()->eulerAngles().y, 90, 0.5f);
    // A wheel's model sits on the road under its mount.
    kb::GameObject* model = kb::GameObject::Create("WheelModel");
    model->transform()->SetParent(road.bus->transform(), false);
    road.bus->wheels[0].model = model->transform();
    road.engine->Frame(kStep);
    const kb::WheelSetup& w = road.bus->wheels[0];
    EXPECT_NEAR(model->transform()->position().y, w.radius, 0.02f);
}

TEST(BusDrive, ReachesEightyInASensibleTimeAndTopsOutNearNinetyFive) {
    Road road;
    road.bus->StartEngine();
    road.Pedals(1, 0);
    float to80 = road.TimeUntil([&] { return road.bus->speed >= 80; }, 60);
    ASSERT_GT(to80, 0) << "never reached 80 km/h";
    EXPECT_GT(to80, 10);  // a 12 t bus, not a sports car
    EXPECT_LT(to80, 30);
    road.engine->RunFor(40, kStep);
    EXPECT_GT(road.bus->speed, 90);
    EXPECT_LT(road.bus->speed, 97);
    EXPECT_EQ(road.bus->direction, 1);
    EXPECT_EQ(road.bus->currentGear, static_cast<int>(road.bus->tuning.gearRatios.size()));
    EXPECT_LE(road.bus->engineRPM, road.bus->tuning.maxRpm);
    // It drove straight ahead along its own axis.
    EXPECT_NEAR(road.bus->transform()->position().x, 0, 0.5f);
    EXPECT_GT(road.bus->transform()->up().y, 0.99f);
}

TEST(BusDrive, BrakeStopsItAndHoldingTheBrakeThenReverses) {
    Road road;
    road.bus->StartEngine();
    road.Pedals(1, 0);
    ASSERT_GT(road.TimeUntil([&] { return road.bus->speed >= 80; }, 60), 0);
    float z0 = road.bus->transform()->position().z;
    road.Pedals(0, 1);
    float toStop = road.TimeUntil([&] { return road.bus->speed < 0.5f; }, 20);
    ASSERT_GT(toStop, 0);
    EXPECT_LT(toStop, 7);
    float stoppingDistance = road.bus->transform()->position().z - z0;
    EXPECT_LT(stoppingDistance, 90);
    EXPECT_GT(stoppingDistance, 20);  // no wall-like stop either

    road.engine->RunFor(4, kStep);  // brake still held: reverse
    EXPECT_EQ(road.bus->direction, -1);
    EXPECT_LT(kb::Dot(road.rb->velocity(), road.bus->transform()->forward()), -0.5f);
    EXPECT_LE(road.bus->speed, road.bus->tuning.maxReverseSpeed + 1);
    // Gas at a standstill goes forward again.
    road.Pedals(1, 0);
    road.engine->RunFor(6, kStep);
    EXPECT_EQ(road.bus->direction, 1);
    EXPECT_GT(kb::Dot(road.rb->velocity(), road.bus->transform()->forward()), 1);
}

TEST(BusDrive, HandbrakeStopsItWithoutSelectingReverse) {
    Road road;
    road.bus->StartEngine();
    road.Pedals(1, 0);
    ASSERT_GT(road.TimeUntil([&] { return road.bus->speed >= 40; }, 30), 0);
    road.Pedals(0, 0);
    kb::VehicleInputSource::values.handbrake = 1;
    float toStop = road.TimeUntil([&] { return road.bus->speed < 0.3f; }, 15);
    ASSERT_GT(toStop, 0);
    EXPECT_LT(toStop, 8);
    road.engine->RunFor(3, kStep);
    EXPECT_EQ(road.bus->direction, 1);
    EXPECT_LT(road.bus->speed, 0.3f);
}

TEST(BusDrive, TheStopsDragHaltsItWithinAboutASecond) {
    Road road;
    road.bus->StartEngine();
    road.Pedals(1, 0);
    ASSERT_GT(road.TimeUntil([&] { return road.bus->speed >= 70; }, 60), 0);
    // What a bus stop does: drag 50 and the controls cleared.
    road.rb->drag = 50;
    road.Pedals(0, 0);
    float halted = road.TimeUntil([&] { return road.bus->speed < 1; }, 5);
    ASSERT_GE(halted, 0);
    EXPECT_LE(halted, 1.2f);
    road.engine->RunFor(2, kStep);
    EXPECT_LT(road.bus->speed, 0.5f);
    // Released (drag 0.01) it drives off again.
    road.rb->drag = 0.01f;
    road.Pedals(1, 0);
    road.engine->RunFor(3, kStep);
    EXPECT_GT(road.bus->speed, 10);
}

TEST(BusDrive, SteeringTurnsItGentlyAndItStaysUpright) {
    Road road;
    road.bus->StartEngine();
    road.Pedals(1, 0);
    ASSERT_GT(road.TimeUntil([&] { return road.bus->speed >= 30; }, 30), 0);
    road.Pedals(0.3f, 0, 1);  // right button held
    float minUp = 1;
    for (int i = 0; i < 150; ++i) {
        road.engine->Frame(kStep);
        minUp = std::min(minUp, road.bus->transform()->up().y);
    }
    float yaw = road.bus->transform()->eulerAngles().y;
    EXPECT_GT(yaw, 20);  // turned right
    EXPECT_LT(yaw, 180);
    EXPECT_GT(minUp, 0.97f);  // no roll-over, hardly any lean
    for (const kb::WheelState& w : road.bus->wheelStates()) EXPECT_TRUE(w.grounded);
    // Steering at speed is narrower than at a standstill.
    EXPECT_LT(std::fabs(road.bus->steerAngle), road.bus->tuning.maxSteerAngle);
}

TEST(BusDrive, BurnsFuelByTheRuleWhileIdling) {
    Road road;
    road.bus->fuelTank = 100;
    road.bus->fuelTankCapacity = 100;
    road.bus->fuelConsumptionRate = 0.5f;
    road.bus->StartEngine();
    road.engine->RunFor(1, kStep);  // revs up to idle
    float before = road.bus->fuelTank;
    ASSERT_NEAR(road.bus->engineRPM, road.bus->tuning.idleRpm, 5);
    road.engine->RunFor(10, kStep);
    // 700 rpm / 10000 x 0.5 x 10 s = 0.35
    EXPECT_NEAR(before - road.bus->fuelTank, 0.35f, 0.005f);
}

std::vector<kb::Vec3> ScriptedDrive() {
    Road road;
    road.bus->StartEngine();
    std::vector<kb::Vec3> trace;
    const struct {
        float seconds, throttle, brake, steer;
    } script[] = {{6, 1, 0, 0}, {3, 1, 0, 1}, {2, 0.5f, 0, -1}, {3, 0, 1, 0}, {3, 0, 1, 0.5f}};
    for (const auto& s : script) {
        road.Pedals(s.throttle, s.brake, s.steer);
        for (int i = 0; i < static_cast<int>(s.seconds / kStep); ++i) {
            road.engine->Frame(kStep);
            trace.push_back(road.bus->transform()->position());
        }
    }
    return trace;
}

TEST(BusDrive, TheSameScriptedDriveGivesTheSameBits) {
    std::vector<kb::Vec3> a = ScriptedDrive();
    std::vector<kb::Vec3> b = ScriptedDrive();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "diverged at frame " << i;
    EXPECT_GT(kb::Distance(a.front(), a.back()), 20);  // it did drive somewhere
}

}  // namespace
