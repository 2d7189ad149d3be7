// The automatic gearbox and engine on their own, pushing a point mass along a
// line: gear order on the way up and down, reverse at a standstill, and the
// cases where the engine must give no drive.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vehicle.h"

namespace {

// A 12 t mass on a straight road with the bus's resistances, driven by the
// drivetrain's wheel force and stopped by its brake output.
struct PointBus {
    kb::VehicleTuning tuning;
    kb::Drivetrain dt;
    float v = 0;  // m/s forward
    const float mass = 12000, step = 0.02f;
    std::vector<int> gearsSeen;

    kb::Drivetrain::Output Step(float throttle, float brake, bool engine = true, float fuel = 1,
                                float boost = 0) {
        auto out = dt.Step(tuning, engine, fuel, throttle, brake, boost, v, step);
        float f = out.wheelForce - tuning.airDrag * v * std::fabs(v);
        float braking = out.brake * tuning.brakeForce + tuning.rollingResistance * mass * 9.81f;
        float nv = v + f / mass * step;
        // Brakes slow the mass but never push it the other way.
        float dv = braking / mass * step;
        if (nv > 0)
            nv = std::max(0.f, nv - dv);
        else if (nv < 0)
            nv = std::min(0.f, nv + dv);
        v = nv;
        if (gearsSeen.empty() || gearsSeen.back() != dt.gear) gearsSeen.push_back(dt.gear);
        return out;
    }
    void Run(float seconds, float throttle, float brake) {
        for (int i = 0; i < static_cast<int>(seconds / step); ++i) Step(throttle, brake);
    }
};

TEST(Drivetrain, ShiftsUpInOrderUnderFullThrottleAndDownAgainWhenBraking) {
    PointBus bus;
    float maxRpm = 0;
    for (int i = 0; i < 3000; ++i) {
        bus.Step(1, 0);
        maxRpm = std::max(maxRpm, bus.dt.rpm);
    }
    EXPECT_EQ(bus.gearsSeen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_LE(maxRpm, bus.tuning.maxRpm);
    EXPECT_NEAR(bus.v * 3.6f, bus.tuning.maxSpeed, 3.f);  // the governor holds it near the top

    bus.gearsSeen.clear();
    bus.Run(20, 0, 1);
    // Down through every gear, then reverse once stopped with the brake held.
    EXPECT_EQ(bus.gearsSeen, (std::vector<int>{4, 3, 2, 1, -1}));
    EXPECT_LT(bus.v, 0);
    EXPECT_GE(bus.v * 3.6f, -bus.tuning.maxReverseSpeed - 1);
}

const float kEngineBrake = kb::VehicleTuning{}.engineBrakeForce / kb::VehicleTuning{}.brakeForce;

TEST(Drivetrain, PedalsAtAStandstillChooseTheDirection) {
    struct Case {
        const char* what;
        int startGear;
        float v, throttle, brake;
        int gear;
        int forceSign;  // of the wheel force
        float brakeOut;
    };
    const Case cases[] = {
        {"gas from rest drives forward", 1, 0, 1, 0, 1, 1, 0},
        {"brake at rest engages reverse and drives back", 1, 0, 0, 1, -1, -1, 0},
        {"brake while rolling only brakes", 2, 8, 0, 1, 2, 0, 1},
        {"both pedals at rest stay in gear and brake", 1, 0, 1, 1, 1, 1, 1},
        {"in reverse the gas brakes while moving", -1, -3, 1, 0, -1, 0, 1},
        {"in reverse gas at rest goes back to first", -1, 0, 1, 0, 1, 1, 0},
        {"in reverse the brake pedal drives back", -1, -1, 0, 1, -1, -1, 0},
        {"coasting in gear, the engine holds back", 3, 12, 0, 0, 3, 0, kEngineBrake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kb::VehicleTuning t;
        kb::Drivetrain d;
        d.gear = c.startGear;
        d.rpm = t.idleRpm;
        auto out = d.Step(t, true, 1, c.throttle, c.brake, 0, c.v, 0.02f);
        EXPECT_EQ(d.gear, c.gear);
        int sign = out.wheelForce > 0 ? 1 : (out.wheelForce < 0 ? -1 : 0);
        EXPECT_EQ(sign, c.forceSign);
        EXPECT_FLOAT_EQ(out.brake, c.brakeOut);
    }
}

TEST(Drivetrain, NoDriveWithoutEngineFuelOrWhileChangingGear) {
    kb::VehicleTuning t;
    {
        kb::Drivetrain d;
        d.gear = 3;
        d.rpm = 1800;
        kb::Drivetrain::Output out{};
        for (int i = 0; i < 200; ++i) out = d.Step(t, false, 1, 1, 0, 0, 10, 0.02f);
        EXPECT_EQ(d.gear, 0);  // neutral
        EXPECT_EQ(out.wheelForce, 0);
        EXPECT_EQ(out.brake, 1);  // parked
        EXPECT_EQ(d.rpm, 0);      // revs die away
    }
    {
        kb::Drivetrain d;
        auto out = d.Step(t, true, 0, 1, 0, 0, 0, 0.02f);
        EXPECT_EQ(d.gear, 1);
        EXPECT_EQ(out.wheelForce, 0);  // an empty tank gives no drive
    }
    {
        kb::Drivetrain d;
        d.gear = 1;
        // Fast enough in first that it must change up: the change takes
        // shiftTime without drive, then the drive comes back in second.
        float v =
            t.upshiftRpm / (t.gearRatios[0] * t.finalDrive) / 60.f * 2 * 3.14159f * 0.5f + 0.5f;
        auto out = d.Step(t, true, 1, 1, 0, 0, v, 0.02f);
        EXPECT_EQ(d.gear, 2);
        EXPECT_EQ(out.wheelForce, 0);
        int steps = 0;
        while (out.wheelForce == 0 && steps < 100) {
            out = d.Step(t, true, 1, 1, 0, 0, v, 0.02f);
            ++steps;
        }
        EXPECT_NEAR(steps * 0.02f, t.shiftTime, 0.021f);
        EXPECT_GT(out.wheelForce, 0);
    }
}

TEST(Drivetrain, GovernorAndBoost) {
    kb::VehicleTuning t;
    kb::Drivetrain d;
    d.gear = 4;
    d.rpm = 2400;
    float atLimit = t.maxSpeed / 3.6f;
    EXPECT_EQ(d.Step(t, true, 1, 1, 0, 0, atLimit, 0.02f).wheelForce, 0);
    // Boost lifts the limit and adds torque below it.
    EXPECT_GT(d.Step(t, true, 1, 1, 0, 2, atLimit, 0.02f).wheelForce, 0);
    kb::Drivetrain a, b;
    a.gear = b.gear = 2;
    a.rpm = b.rpm = 1500;
    float plain = a.Step(t, true, 1, 1, 0, 0, 8, 0.02f).wheelForce;
    float boosted = b.Step(t, true, 1, 1, 0, 2, 8, 0.02f).wheelForce;
    EXPECT_NEAR(boosted / plain, t.boostTorqueFactor, 1e-4f);
    // Reverse has its own, lower limit.
    kb::Drivetrain r;
    r.gear = -1;
    EXPECT_EQ(r.Step(t, true, 1, 0, 1, 0, -t.maxReverseSpeed / 3.6f, 0.02f).wheelForce, 0);
}

}  // namespace
