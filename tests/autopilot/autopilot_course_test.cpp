// The autopilot's plan of a road, without a level: how fast it may take each
// stretch of a lane with corners, and its swerve round a hurdle.
#include <gtest/gtest.h>

#include <cmath>

#include "level/AutopilotCourse.h"

namespace {

using kb::AutopilotCourse;
using kb::AutopilotLimits;
using kb::LanePath;
using kb::RoadJunction;
using kb::RoadLink;
using kb::RoadNetwork;
using kb::Vec3;

// A straight 200 m, a right turn, 200 m more, a left turn and 200 m.
LanePath Zigzag() {
    RoadNetwork net;
    std::string err;
    EXPECT_TRUE(net.Build(
        {{"A", {0, 0, 0}}, {"B", {0, 0, 200}}, {"C", {200, 0, 200}}, {"D", {200, 0, 400}}},
        {{"A", "B"}, {"B", "C"}, {"C", "D"}}, err))
        << err;
    LanePath lane;
    EXPECT_TRUE(net.MakeRoute({"A", "B", "C", "D"}, lane, err)) << err;
    return lane;
}

TEST(AutopilotCourseTest, CornersAreTakenSlowlyAndEveryCornerCanBeBrakedForFromTheStraight) {
    AutopilotLimits lim;
    AutopilotCourse c(Zigzag(), {}, lim);
    ASSERT_GT(c.length(), 550);
    float corner = 1e9f, straight = 0;
    for (float d = 0; d < c.length(); d += 1) {
        float v = c.CornerSpeed(d);
        ASSERT_LE(v, lim.cruise + 1e-4f) << "never over the cruise at " << d;
        ASSERT_GE(v, 1.5f) << "never a standstill at " << d;
        // From one metre to the next no faster drop than braking allows.
        float next = c.CornerSpeed(d + 1);
        ASSERT_GE(next * next, v * v - 2 * lim.brakeDecel * 1.01f - 1e-3f) << "at " << d;
        corner = std::min(corner, v);
        straight = std::max(straight, v);
    }
    EXPECT_FLOAT_EQ(straight, lim.cruise) << "the straights at the cruise";
    EXPECT_LT(corner, 6) << "a right-angle corner of a town lane well under 22 km/h";
    EXPECT_FLOAT_EQ(c.CornerSpeed(60), lim.cruise) << "far from the corners";
}

TEST(AutopilotCourseTest, TheSteeringLimitSlowsTighterCurvesMore) {
    AutopilotCourse c(Zigzag(), {}, AutopilotLimits{});
    struct Case {
        float radius;
    };
    float last = 0;
    for (Case k : {Case{10}, Case{15}, Case{25}, Case{60}}) {
        SCOPED_TRACE(k.radius);
        float v = c.SpeedForCurvature(1 / k.radius);
        EXPECT_GT(v, last) << "a wider curve is taken faster";
        // The steered angle the curve needs fits what the bus allows at v.
        float need = std::atan(6.0f / k.radius) * 57.2958f;
        float allowed = 36 - 29 * std::min(1.f, v * 3.6f / 80);
        EXPECT_LE(need, allowed + 1e-3f);
        EXPECT_LE(v * v / k.radius, 1.8f + 1e-3f) << "within the lateral acceleration";
        last = v;
    }
}

TEST(AutopilotCourseTest, AHurdleIsPassedOnTheOtherLaneWithASmoothSwerve) {
    AutopilotCourse c(Zigzag(), {100}, AutopilotLimits{});
    EXPECT_EQ(c.SwerveAt(20), 0);
    EXPECT_EQ(c.SwerveAt(160), 0);
    for (float d = 90; d <= 110; d += 1)
        EXPECT_FLOAT_EQ(c.SwerveAt(d), AutopilotCourse::kSwerve) << "fully out beside it, " << d;
    float last = c.SwerveAt(0);
    for (float d = 0; d < 200; d += 0.5f) {
        float s = c.SwerveAt(d);
        EXPECT_LE(std::fabs(s - last), 0.35f) << "no jump at " << d;
        last = s;
    }
    Vec3 p = c.LineAt(100), centre = c.lane().PointAt(100);
    EXPECT_NEAR(kb::Distance(p, centre), 4, 1e-3) << "the line is moved sideways";
    float lateral = 0;
    c.Progress(p, 100, &lateral);
    EXPECT_NEAR(lateral, AutopilotCourse::kSwerve, 1e-3) << "to the left of the lane";
}

TEST(AutopilotCourseTest, ProgressIsFoundNearTheHintEvenWhereTheRouteComesBackClose) {
    // Out and back along two parallel roads 40 m apart: a point of either leg
    // is found on its own leg from a hint near it.
    RoadNetwork net;
    std::string err;
    ASSERT_TRUE(
        net.Build({{"A", {0, 0, 0}}, {"B", {0, 0, 300}}, {"C", {40, 0, 300}}, {"D", {40, 0, 0}}},
                  {{"A", "B"}, {"B", "C"}, {"C", "D"}}, err))
        << err;
    LanePath lane;
    ASSERT_TRUE(net.MakeRoute({"A", "B", "C", "D"}, lane, err)) << err;
    AutopilotCourse c(lane, {}, AutopilotLimits{});
    Vec3 onFirst = lane.PointAt(100);
    float far = lane.length() - 100;
    EXPECT_NEAR(c.Progress(onFirst, 95), 100, 0.5);
    Vec3 onLast = lane.PointAt(far);
    EXPECT_NEAR(c.Progress(onLast, far - 10), far, 0.5);
}

}  // namespace
