// Each of the six buses, as shipped, on a flat road: it rests level on its
// wheels, holds still with the engine off, tops out within its own range,
// stops firmly from 50 km/h, stays upright in a hard turn, and the buses
// differ the way the garage says they do.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/buses/bus_fixture.h"

namespace {

using kbtest::BusCase;
using kbtest::BusOnRoad;
using kbtest::kStep;

class EachBus : public ::testing::TestWithParam<BusCase> {};

TEST_P(EachBus, RestsLevelOnItsWheelsWhereTheModelDrawsThem) {
    BusOnRoad road(GetParam().index);
    ASSERT_TRUE(road.ready()) << "prefab without Rigidbody or VehicleController";
    road.engine->RunFor(2, kStep);
    EXPECT_LT(road.vc->speed, 0.2f);
    EXPECT_NEAR(road.position().y, 0, 0.05f);  // the origin is the ground line
    EXPECT_GT(road.bus->transform()->up().y, 0.9995f);
    ASSERT_FALSE(road.vc->wheels.empty());
    for (size_t i = 0; i < road.vc->wheels.size(); ++i) {
        const kb::WheelSetup& w = road.vc->wheels[i];
        SCOPED_TRACE(w.name);
        EXPECT_TRUE(road.vc->wheelStates()[i].grounded);
        ASSERT_NE(w.model.get(), nullptr) << "wheel model not referenced";
        EXPECT_NEAR(w.model->position().y, w.radius, 0.04f);  // on the road, not in it
    }
    // The body box clears the road; the wheels carry the bus.
    auto* box = road.bus->GetComponent<kb::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->boundsMin().y, 0.2f);
}

TEST_P(EachBus, WithTheEngineOffTheGasGivesNoDrive) {
    BusOnRoad road(GetParam().index);
    ASSERT_TRUE(road.ready());
    kb::Vec3 start = road.position();
    road.Pedals(1, 0);
    road.engine->RunFor(5, kStep);
    EXPECT_FALSE(road.vc->engineRunning);
    EXPECT_EQ(road.vc->direction, 0);
    EXPECT_LT(kb::Distance(road.position(), start), 0.05f);
}

// Full throttle from rest for 20 s: the bus is at its top speed by then, and
// that top speed is the bus's own.
float TopSpeedAfterTwentySeconds(BusOnRoad& road, float* fastest = nullptr) {
    road.vc->StartEngine();
    road.Pedals(1, 0);
    float top = 0;
    for (int i = 0; i < static_cast<int>(20 / kStep); ++i) {
        road.engine->Frame(kStep);
        top = std::max(top, road.vc->speed);
    }
    if (fastest) *fastest = top;
    return road.vc->speed;
}

TEST_P(EachBus, FullThrottleForTwentySecondsReachesItsOwnTopSpeed) {
    const BusCase& c = GetParam();
    BusOnRoad road(c.index);
    ASSERT_TRUE(road.ready());
    float fastest = 0;
    float end = TopSpeedAfterTwentySeconds(road, &fastest);
    EXPECT_GE(end, c.minTop);
    EXPECT_LE(fastest, c.maxTop);
    EXPECT_NEAR(road.position().x, 0, 0.5f);  // straight ahead
    EXPECT_GT(road.bus->transform()->up().y, 0.99f);
}

TEST_P(EachBus, BrakesFromFiftyToAStandstillWithinItsDistance) {
    const BusCase& c = GetParam();
    BusOnRoad road(c.index);
    ASSERT_TRUE(road.ready());
    road.vc->StartEngine();
    road.Pedals(1, 0);
    ASSERT_GT(road.TimeUntil([&] { return road.vc->speed >= 50; }, 30), 0) << "never reached 50";
    kb::Vec3 from = road.position();
    road.Pedals(0, 1);
    float t = road.TimeUntil([&] { return road.vc->speed < 0.5f; }, 15);
    ASSERT_GT(t, 0) << "did not stop";
    float metres = kb::Distance(road.position(), from);
    EXPECT_LT(metres, c.stop50);
    EXPECT_GT(metres, 10);                    // firm, not a wall: about 0.6 g at most
    EXPECT_NEAR(road.position().x, 0, 0.3f);  // and in a straight line
    EXPECT_GT(road.bus->transform()->up().y, 0.99f);
}

TEST_P(EachBus, StaysUprightWithFullLockAtFifty) {
    BusOnRoad road(GetParam().index);
    ASSERT_TRUE(road.ready());
    road.vc->StartEngine();
    road.Pedals(1, 0);
    ASSERT_GT(road.TimeUntil([&] { return road.vc->speed >= 50; }, 30), 0);
    road.Pedals(0.5f, 0, 1);
    float minUp = 1;
    for (int i = 0; i < static_cast<int>(5 / kStep); ++i) {
        road.engine->Frame(kStep);
        minUp = std::min(minUp, road.bus->transform()->up().y);
    }
    EXPECT_GT(minUp, 0.95f);                                // leans, never tips
    EXPECT_GT(road.bus->transform()->eulerAngles().y, 20);  // it did turn
}

INSTANTIATE_TEST_SUITE_P(Buses, EachBus, ::testing::ValuesIn(kbtest::kBuses), kbtest::PrintCase);

// The turning circle at walking pace with full lock: the speed held near
// 12 km/h, the radius from the heading's rate of turn.
float TurningRadius(int index) {
    BusOnRoad road(index);
    if (!road.ready()) return -1;
    road.vc->StartEngine();
    float lastYaw = 0, radius = 0;
    for (int i = 0; i < static_cast<int>(14 / kStep); ++i) {
        float steer = i * kStep > 4 ? 1.f : 0.f;
        road.Pedals(road.vc->speed < 12 ? 0.5f : 0.f, 0, steer);
        road.engine->Frame(kStep);
        float yaw = road.bus->transform()->eulerAngles().y;
        if (i * kStep > 10) {
            float d = std::fmod(yaw - lastYaw + 540.f, 360.f) - 180.f;
            float rate = d * kb::kDeg2Rad / kStep;
            if (std::fabs(rate) > 1e-4f) radius = (road.vc->speed / 3.6f) / std::fabs(rate);
        }
        lastYaw = yaw;
    }
    return radius;
}

TEST(Buses, TheMinibusTurnsTighterThanTheArticulatedBus) {
    float minibus = TurningRadius(3), articulated = TurningRadius(4);
    ASSERT_GT(minibus, 0);
    ASSERT_GT(articulated, 0);
    EXPECT_LT(minibus * 1.5f, articulated);
    EXPECT_LT(minibus, 9);       // about a street's width
    EXPECT_GT(articulated, 11);  // needs a junction's room
}

// One engine at a time: each measurement builds its own road.
float TopSpeedOf(int index) {
    BusOnRoad road(index);
    return road.ready() ? TopSpeedAfterTwentySeconds(road) : -1;
}

float SecondsToFifty(int index) {
    BusOnRoad road(index);
    if (!road.ready()) return -1;
    road.vc->StartEngine();
    road.Pedals(1, 0);
    return road.TimeUntil([&] { return road.vc->speed >= 50; }, 30);
}

TEST(Buses, TheCoachIsFasterThanTheMinibusWhichIsQuickerOffTheMark) {
    float coach = TopSpeedOf(2), minibus = TopSpeedOf(3);
    ASSERT_GT(coach, 0);
    ASSERT_GT(minibus, 0);
    EXPECT_GT(coach, minibus + 5);

    float mini = SecondsToFifty(3);
    ASSERT_GT(mini, 0);
    for (int other : {0, 1, 2, 4, 5}) {
        float t = SecondsToFifty(other);
        ASSERT_GT(t, 0) << "bus " << other << " never reached 50";
        EXPECT_LT(mini + 0.5f, t) << "bus " << other;
    }
}

}  // namespace
