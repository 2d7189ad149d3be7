// The fuel rule: each fixed step burns (rpm / 10000) x rate x step length,
// the tank stays within 0..capacity, an empty tank cuts the engine's feed and
// a refilled one restores it; the HUD notice carries the refuelling flag.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/vehicle.h"

namespace {

class FuelTest : public ::testing::Test {
  protected:
    kb::Engine engine;
    kb::VehicleController* bus = nullptr;
    void SetUp() override {
        engine.ResetActiveScene("T");
        // No Rigidbody: the fuel rule does not need one.
        bus = kb::GameObject::Create("Bus")->AddComponent<kb::VehicleController>();
    }
    void TearDown() override { kb::VehicleEvents::fuelConsumed = nullptr; }
};

TEST_F(FuelTest, OneStepBurnsAsTheRuleSays) {
    struct Case {
        const char* what;
        float rpm, rate, dt, contents, capacity;
        float expected;  // worked out by hand
        float feed;
    };
    const Case cases[] = {
        {"idle, default rate", 700, 0.5f, 0.02f, 500, 500, 499.9993f, 1},
        {"2000 rpm, rate 0.5", 2000, 0.5f, 0.02f, 100, 500, 99.998f, 1},
        {"top revs, rate 3, long step", 2500, 3, 0.05f, 40, 100, 39.9625f, 1},
        {"engine off burns nothing", 0, 0.5f, 0.02f, 40, 100, 40, 1},
        {"the last drop empties the tank and no further", 2500, 10, 0.02f, 0.03f, 500, 0, 0},
        {"contents above capacity are cut to it", 1000, 0.5f, 0.02f, 600, 500, 499.999f, 1},
        {"negative contents read as empty", 1000, 0.5f, 0.02f, -5, 500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus->engineRPM = c.rpm;
        bus->fuelConsumptionRate = c.rate;
        bus->fuelTank = c.contents;
        bus->fuelTankCapacity = c.capacity;
        bus->fuelInput = 1;
        bus->ConsumeFuel(c.dt);
        EXPECT_NEAR(bus->fuelTank, c.expected, 2e-4f);
        EXPECT_EQ(bus->fuelInput, c.feed);
    }
}

TEST_F(FuelTest, ASecondOfStepsAddsUpAndASwitchedOffVehicleBurnsNothing) {
    bus->engineRPM = 2000;
    bus->fuelConsumptionRate = 0.5f;
    bus->fuelTank = 100;
    for (int i = 0; i < 50; ++i) bus->ConsumeFuel(0.02f);
    EXPECT_NEAR(bus->fuelTank, 99.9f, 1e-3f);  // 2000/10000 x 0.5 x 1 s

    bus->useFuelConsumption = false;
    for (int i = 0; i < 50; ++i) bus->ConsumeFuel(0.02f);
    EXPECT_NEAR(bus->fuelTank, 99.9f, 1e-3f);
    EXPECT_EQ(bus->fuelInput, 1);
}

TEST_F(FuelTest, RefillAfterEmptyFeedsTheEngineAgain) {
    bus->engineRPM = 2500;
    bus->fuelConsumptionRate = 100;
    bus->fuelTank = 0.01f;
    bus->ConsumeFuel(0.02f);
    ASSERT_EQ(bus->fuelTank, 0);
    ASSERT_EQ(bus->fuelInput, 0);
    bus->fuelTankCapacity = 100;  // what a finished refill writes
    bus->fuelTank = 100;
    bus->fuelConsumptionRate = 0.5f;
    bus->ConsumeFuel(0.02f);
    EXPECT_EQ(bus->fuelInput, 1);
}

TEST_F(FuelTest, EachFixedStepNotifiesTheHudWithTheRefuellingFlag) {
    std::vector<bool> flags;
    kb::VehicleEvents::fuelConsumed = [&](kb::VehicleController& v, bool refueling) {
        EXPECT_EQ(&v, bus);
        flags.push_back(refueling);
    };
    engine.clock().fixedDeltaTime = 0.02f;
    engine.Frame(0.04f);  // two fixed steps
    bus->refueling = true;
    engine.Frame(0.02f);
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true}));
    bus->useFuelConsumption = false;
    engine.Frame(0.02f);
    EXPECT_EQ(flags.size(), 3u);
}

}  // namespace
