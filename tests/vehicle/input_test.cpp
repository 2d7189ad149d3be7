// Inputs reach the vehicle only through the shared source (or its own record)
// and only within their ranges; the tilt scheme steers by tilt; the on-screen
// wheel turns with the finger and springs back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "platform/vehicle.h"

namespace {

TEST(VehicleInput, ClampsEveryValueToItsRange) {
    struct Case {
        const char* what;
        kb::VehicleInput in;
        kb::VehicleInput out;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"in range stays",
         {0.5f, 0.25f, -0.5f, 0.1f, 2, 1, true},
         {0.5f, 0.25f, -0.5f, 0.1f, 2, 1, true}},
        {"above range", {3, 1.5f, 4, 9, 7, 2, false}, {1, 1, 1, 1, 2, 1, false}},
        {"below range", {-1, -2, -3, -4, -5, -6, false}, {0, 0, -1, -1, 0, 0, false}},
        {"not a number is rest", {nan, nan, nan, nan, nan, nan, false}, {0, 0, 0, 0, 0, 0, false}},
        {"infinities clamp",
         {INFINITY, -INFINITY, -INFINITY, INFINITY, INFINITY, INFINITY, false},
         {1, 0, -1, 1, 2, 1, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kb::VehicleInput got = c.in.Clamped();
        EXPECT_EQ(got.throttle, c.out.throttle);
        EXPECT_EQ(got.brake, c.out.brake);
        EXPECT_EQ(got.steer, c.out.steer);
        EXPECT_EQ(got.gyro, c.out.gyro);
        EXPECT_EQ(got.boost, c.out.boost);
        EXPECT_EQ(got.handbrake, c.out.handbrake);
        EXPECT_EQ(got.brakePressed, c.out.brakePressed);
    }
}

class SharedInputTest : public ::testing::Test {
  protected:
    kb::Engine engine;
    kb::VehicleController* bus = nullptr;
    void SetUp() override {
        engine.ResetActiveScene("T");
        kb::VehicleInputSource::Reset();
        kb::VehicleSettings::Reset();
        bus = kb::GameObject::Create("Bus")->AddComponent<kb::VehicleController>();
    }
    void TearDown() override {
        kb::VehicleInputSource::provider = nullptr;
        kb::VehicleInputSource::Reset();
        kb::VehicleSettings::Reset();
    }
};

TEST_F(SharedInputTest, ReadsTheSharedValuesEachStepClamped) {
    kb::VehicleInputSource::values.throttle = 1;
    kb::VehicleInputSource::values.brake = 5;  // a HUD bug must not become a 5x brake
    kb::VehicleInputSource::values.steer = -1;
    engine.Frame(0.02f);
    EXPECT_EQ(bus->inputs.throttle, 1);
    EXPECT_EQ(bus->inputs.brake, 1);
    EXPECT_EQ(bus->inputs.steer, -1);
    EXPECT_EQ(kb::VehicleInputSource::values.brake, 5);  // the source itself is the HUD's

    // A provider refreshes the values at each read, so nothing lags a frame.
    int calls = 0;
    kb::VehicleInputSource::provider = [&](kb::VehicleInput& in) {
        ++calls;
        in.throttle = 0.25f;
    };
    engine.Frame(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bus->inputs.throttle, 0.25f);

    // A vehicle on its own input ignores the shared one, still clamped.
    bus->useSharedInput = false;
    bus->inputs.throttle = 3;
    engine.Frame(0.02f);
    EXPECT_EQ(bus->inputs.throttle, 1);
}

TEST_F(SharedInputTest, SteeringFollowsTheSchemeAndEasesTowardsTheInput) {
    kb::VehicleInputSource::values.steer = 1;
    kb::VehicleInputSource::values.gyro = -0.5f;
    engine.Frame(0.02f);
    float afterOne = bus->steerInput;
    EXPECT_GT(afterOne, 0);
    EXPECT_LT(afterOne, 1);  // buttons do not snap the wheels over
    engine.RunFor(2, 0.02f);
    EXPECT_FLOAT_EQ(bus->steerInput, 1);
    EXPECT_FLOAT_EQ(bus->steerAngle, bus->tuning.maxSteerAngle);  // standing: full lock

    // The tilt scheme, with the on-screen controls on, steers by tilt.
    kb::VehicleSettings::mobileControllerEnabled = true;
    kb::VehicleSettings::mobileController = kb::MobileControlScheme::Gyro;
    engine.RunFor(2, 0.02f);
    EXPECT_FLOAT_EQ(bus->steerInput, -0.5f);
    // The wheel scheme writes its value into steer, which is what is used.
    kb::VehicleSettings::mobileController = kb::MobileControlScheme::SteeringWheel;
    engine.RunFor(2, 0.02f);
    EXPECT_FLOAT_EQ(bus->steerInput, 1);
}

TEST_F(SharedInputTest, EngineButtonTogglesAndEveryChangeIsReportedOnce) {
    std::vector<bool> seen;
    kb::VehicleEvents::engineToggled = [&](kb::VehicleController&, bool on) { seen.push_back(on); };
    EXPECT_TRUE(bus->CallOperation("KillOrStartEngine"));
    EXPECT_TRUE(bus->engineRunning);
    bus->StartEngine();  // already running: no notice
    bus->KillOrStartEngine();
    EXPECT_FALSE(bus->engineRunning);
    bus->KillEngine();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    kb::VehicleEvents::engineToggled = nullptr;
}

TEST(SpeedUnits, DisplayFollowsTheSetting) {
    kb::VehicleSettings::Reset();
    EXPECT_FLOAT_EQ(kb::VehicleSettings::ToDisplayUnits(100), 100);
    kb::VehicleSettings::units = kb::SpeedUnits::MPH;
    EXPECT_FLOAT_EQ(kb::VehicleSettings::ToDisplayUnits(100), 62);
    kb::VehicleSettings::Reset();
}

TEST(SteeringWheel, TurnsWithTheFingerWithinItsLockAndSpringsBack) {
    kb::SteeringWheel w;
    const kb::Vec2 c{100, 100};
    auto at = [&](float deg) {
        float r = deg * kb::kDeg2Rad;
        return kb::Vec2{c.x + 50 * std::cos(r), c.y + 50 * std::sin(r)};
    };
    w.Press(at(90), c);                                    // finger at the top
    for (float a = 90; a >= 0; a -= 10) w.Move(at(a), c);  // a quarter turn clockwise
    EXPECT_NEAR(w.angle(), 90, 1e-3f);
    EXPECT_NEAR(w.value(), 90.f / 270.f, 1e-4f);
    // Round past the bottom and on: crossing the +-180 line is seamless and
    // the wheel stops at its lock.
    for (float a = 0; a >= -400; a -= 10) w.Move(at(a), c);
    EXPECT_NEAR(w.angle(), 270, 1e-3f);
    EXPECT_NEAR(w.value(), 1, 1e-5f);
    // Turning back counter-clockwise from the lock moves it at once.
    w.Move(at(-390), c);
    EXPECT_NEAR(w.angle(), 260, 1e-3f);
    w.Release();
    w.Update(0.25f);
    EXPECT_NEAR(w.angle(), 260 - 135, 1e-3f);
    w.Update(1);
    EXPECT_EQ(w.angle(), 0);
    w.Move(at(0), c);  // moves after release are ignored
    EXPECT_EQ(w.angle(), 0);
}

}  // namespace
