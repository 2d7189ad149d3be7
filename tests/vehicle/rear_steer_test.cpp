// A steered rear axle: its wheels take the steering angle times their
// steerRatio, so a negative ratio turns them against the front wheels, and a
// long bus whose rear axle follows that way turns on a smaller circle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace {

constexpr float kStep = 0.02f;

struct Yard {
    std::unique_ptr<kb::Engine> engine = std::make_unique<kb::Engine>();
    kb::VehicleController* bus = nullptr;

    explicit Yard(float rearRatio) {
        engine->ResetActiveScene("Yard");
        engine->clock().fixedDeltaTime = kStep;
        kb::VehicleInputSource::provider = nullptr;
        kb::VehicleInputSource::Reset();
        kb::VehicleSettings::Reset();
        kb::GameObject::Create("Ground")->AddComponent<kb::MeshCollider>()->SetMesh(
            {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}}, {0, 2, 1, 0, 3, 2});
        bus = kb::VehicleController::CreateCityBus("Bus");
        bus->wheels = kb::VehicleController::CityBusWheels();
        for (kb::WheelSetup& w : bus->wheels) {
            if (w.position.z > 0) continue;
            w.steer = rearRatio != 0;
            w.steerRatio = rearRatio;
        }
        bus->transform()->setPosition({0, 0.05f, 0});
        engine->RunFor(1, kStep);
    }
    ~Yard() { kb::VehicleInputSource::Reset(); }

    // Degrees turned in `seconds` at walking pace with full right lock.
    float TurnAtWalkingPace(float seconds) {
        bus->StartEngine();
        float start = bus->transform()->eulerAngles().y, turned = 0, last = start;
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            kb::VehicleInputSource::values.throttle = bus->speed < 10 ? 0.5f : 0.f;
            kb::VehicleInputSource::values.steer = 1;
            engine->Frame(kStep);
            float yaw = bus->transform()->eulerAngles().y;
            turned += std::fmod(yaw - last + 540.f, 360.f) - 180.f;
            last = yaw;
        }
        return turned;
    }
};

TEST(RearSteer, RearWheelsTakeTheirShareOfTheSteeringAngle) {
    struct Case {
        float ratio;
        bool steers;
    } cases[] = {{0, false}, {1, true}, {-0.5f, true}};
    for (Case c : cases) {
        SCOPED_TRACE(c.ratio);
        Yard yard(c.ratio);
        yard.bus->StartEngine();
        kb::VehicleInputSource::values.steer = 1;
        yard.engine->RunFor(1, kStep);
        float front = yard.bus->wheelStates()[0].steerAngle;
        ASSERT_GT(front, 10);
        for (size_t i = 2; i < 4; ++i) {
            float expected = c.steers ? front * c.ratio : 0.f;
            EXPECT_NEAR(yard.bus->wheelStates()[i].steerAngle, expected, 1e-3f);
        }
    }
}

TEST(RearSteer, ARearAxleTurningAgainstTheFrontTightensTheTurn) {
    float fixedRear = Yard(0).TurnAtWalkingPace(8);
    float counterSteered = Yard(-0.5f).TurnAtWalkingPace(8);
    ASSERT_GT(fixedRear, 20);  // it turned right at all
    EXPECT_GT(counterSteered, fixedRear * 1.2f);
}

}  // namespace
