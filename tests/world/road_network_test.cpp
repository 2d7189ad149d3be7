// The road network: which networks and routes are accepted, and where the
// right-hand lane of a route runs (straight, through right and left turns,
// its kerb side and its headings).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "world/RoadNetwork.h"

namespace {

using kb::LanePath;
using kb::RoadJunction;
using kb::RoadLink;
using kb::RoadNetwork;
using kb::Vec3;

// Lays routes over one small hand-made network and compares the lanes with positions worked out on
// paper. Crossing supplies the network, MakeRoute turns a list of junction ids into a LanePath,
// and the path is then asked for points, headings and kerbs by distance along it. Build and
// MakeRoute also get bad input: they have to return false, name the faulty element and leave their
// target unchanged. Headings are in degrees, with 0 along +z and 90 along +x.
constexpr float kPi = 3.14159265f;

// A plus-shaped crossing at B with arms 100 m long, and a short spur from C.
//          D(-100,100)   B(0,100)   C(100,100) - E, 3 m back at a sharp right
//                          |
//                        A(0,0)
RoadNetwork Crossing() {
    RoadNetwork net;
    std::string err;
    // F, not in the sketch, lies straight on past B over a 14 m road. D-B is listed towards B, so
    // a route from B to D runs against the order of its ends.
    bool ok = net.Build({{"A", {0, 0, 0}},
                         {"B", {0, 0, 100}},
                         {"C", {100, 0, 100}},
                         {"D", {-100, 0, 100}},
                         {"E", {97.7f, 0, 98.07f}},
                         {"F", {0, 0, 200}}},
                        {{"A", "B", 10, "asphalt"},
                         {"B", "C", 10, "asphalt"},
                         {"D", "B", 10, "asphalt"},
                         {"C", "E", 10, "asphalt"},
                         {"B", "F", 14, "asphalt"}},
                        err);
    EXPECT_TRUE(ok) << err;
    return net;
}

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(RoadNetworkTest, BadNetworksAreRefusedNamingTheElementAndLeaveTheOldOne) {
    struct Case {
        const char* name;
        std::vector<RoadJunction> junctions;
        std::vector<RoadLink> roads;
        const char* why;
    };
    const std::vector<RoadJunction> two = {{"A", {0, 0, 0}}, {"B", {0, 0, 50}}};
    // The "twice" case swaps the ends, so a pair of junctions takes one road whatever its
    // direction. In "one spot" the ends are 0.2 m apart on the ground and 3 m in height, and are
    // still refused: height does not keep them apart.
    const Case cases[] = {
        {"duplicate id", {{"A", {0, 0, 0}}, {"A", {0, 0, 50}}}, {}, "junctions[1]: junction 'A'"},
        {"empty id", {{"", {0, 0, 0}}}, {}, "junctions[0]: a junction needs an id"},
        {"not finite", {{"A", {NAN, 0, 0}}}, {}, "junctions[0]: 'A' has no finite position"},
        {"unknown end", two, {{"A", "Q", 10, "asphalt"}}, "roads[0]: no junction 'Q'"},
        {"to itself", two, {{"A", "A", 10, "asphalt"}}, "roads[0]: a road from 'A' to itself"},
        {"too narrow", two, {{"A", "B", 0.5f, "asphalt"}}, "roads[0]: width"},
        {"too wide", two, {{"A", "B", 60, "asphalt"}}, "roads[0]: width"},
        {"twice",
         two,
         {{"A", "B", 10, "asphalt"}, {"B", "A", 8, "dirt"}},
         "roads[1]: a second road between 'B' and 'A'"},
        {"one spot",
         {{"A", {0, 0, 0}}, {"B", {0.2f, 3, 0}}},
         {{"A", "B", 10, "asphalt"}},
         "roads[0]: 'A' and 'B' lie on one spot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadNetwork net = Crossing();
        std::string err;
        EXPECT_FALSE(net.Build(c.junctions, c.roads, err));
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        // No case lists a C, so finding it shows that the network still holds Crossing's data.
        EXPECT_NE(net.FindJunction("C"), nullptr);  // the old network stays
        EXPECT_NE(net.RoadBetween("B", "C"), nullptr);
    }
}

TEST(RoadNetworkTest, BadRoutesAreRefusedNamingTheElementAndLeaveThePath) {
    struct Case {
        std::vector<std::string> route;
        const char* why;
    };
    // The index is that of the element at fault: for A, B, A it is the middle junction, where the
    // route would reverse. B, C, E arrives at C heading 90 and leaves at about 230, a right turn
    // of 140 degrees with only 3 m of road to fit it in.
    const Case cases[] = {
        {{}, "route: a route needs at least two junctions"},
        {{"A"}, "route: a route needs at least two junctions"},
        {{"A", "Z"}, "route[1]: no junction 'Z'"},
        {{"A", "C"}, "route[1]: no road from 'A' to 'C'"},
        {{"A", "B", "B"}, "route[2]: no road from 'B' to 'B'"},
        {{"A", "B", "A"}, "route[1]: the route turns back on itself at 'B'"},
        {{"B", "C", "E"}, "route[1]: the turn at 'C' is too tight for its lane"},
    };
    RoadNetwork net = Crossing();
    LanePath before;
    std::string err;
    ASSERT_TRUE(net.MakeRoute({"A", "B"}, before, err)) << err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LanePath path = before;
        EXPECT_FALSE(net.MakeRoute(c.route, path, err));
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_FLOAT_EQ(path.length(), 100.f);
    }
}

TEST(RoadNetworkTest, AStraightRouteKeepsToTheRightInEitherDirection) {
    struct Case {
        std::vector<std::string> route;
        float laneX;
        float heading;
        float kerbX;
    };
    // The lane runs a quarter of the width from the centre line and the kerb half of it: 2.5 m and
    // 5 m on a 10 m road. Going from B to A the right-hand side is -x, hence the negative signs.
    const Case cases[] = {
        {{"A", "B"}, 2.5f, 0, 5},
        {{"B", "A"}, -2.5f, 180, -5},
    };
    RoadNetwork net = Crossing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route[0]);
        LanePath path;
        std::string err;
        ASSERT_TRUE(net.MakeRoute(c.route, path, err)) << err;
        EXPECT_FLOAT_EQ(path.length(), 100.f);
        for (float d : {0.f, 30.f, 100.f}) {
            kb::LanePose p = path.At(d);
            EXPECT_NEAR(p.position.x, c.laneX, 1e-4f);
            EXPECT_NEAR(p.heading, c.heading, 1e-3f);
            EXPECT_NEAR(path.KerbPointAt(d).x, c.kerbX, 1e-4f);
            // The second argument pushes the point further out from the kerb, away from the road:
            // 5 becomes 7 and -5 becomes -7.
            EXPECT_NEAR(path.KerbPointAt(d, 2).x, c.kerbX + (c.kerbX > 0 ? 2.f : -2.f), 1e-4f);
        }
        // Distances beyond the ends answer the ends.
        ExpectNear(path.PointAt(-10), path.PointAt(0));
        ExpectNear(path.PointAt(1e6f), path.PointAt(100));
    }
}

TEST(RoadNetworkTest, TurnsRunOnArcsTighterToTheRightThanToTheLeft) {
    struct Case {
        const char* name;
        std::vector<std::string> route;
        float endHeading;
        float laneRadius;  // corner radius 12.5 m less or plus the 2.5 m lane offset
        Vec3 end;
    };
    // The ends are the junctions moved 2.5 m to the right of travel: towards -z when heading 90,
    // giving 97.5, and towards +z when heading 270, giving 102.5.
    const Case cases[] = {
        {"right", {"A", "B", "C"}, 90, 10, {100, 0, 97.5f}},
        {"left", {"A", "B", "D"}, 270, 15, {-100, 0, 102.5f}},
    };
    RoadNetwork net = Crossing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanePath path;
        std::string err;
        ASSERT_TRUE(net.MakeRoute(c.route, path, err)) << err;
        // Two straights of 100 - 12.5 m and a quarter circle; the samples lie on
        // the circle, so the polyline is a hair shorter than the arc.
        float expected = 2 * 87.5f + kPi / 2 * c.laneRadius;
        EXPECT_NEAR(path.length(), expected, 0.05f);
        ExpectNear(path.PointAt(path.length()), c.end);
        EXPECT_NEAR(path.HeadingAt(path.length()), c.endHeading, 1e-3f);
        EXPECT_NEAR(path.HeadingAt(50), 0, 1e-3f);
        // Half way round the corner the bus faces diagonally.
        float mid = 87.5f + kPi / 4 * c.laneRadius;
        float h = path.HeadingAt(mid);
        // A left turn counts down from 360, so halfway to 270 is 315.
        EXPECT_NEAR(h, c.endHeading == 90 ? 45.f : 315.f, 1.5f);
        // The path is continuous and turns steadily: no step between samples
        // far longer than the sampling, no heading jump.
        float prevH = path.HeadingAt(0);
        kb::Vec3 prevP = path.PointAt(0);
        for (float d = 0.5f; d <= path.length(); d += 0.5f) {
            kb::Vec3 p = path.PointAt(d);
            EXPECT_LT(kb::Distance(p, prevP), 0.51f);
            // remainder folds the difference into -180 to 180, so going from 0 to 357 on the left
            // turn counts as 3 degrees. On the 10 m arc half a metre turns the bus by about 2.9
            // degrees, well under the limit.
            float step = std::fabs(std::remainder(path.HeadingAt(d) - prevH, 360.f));
            EXPECT_LT(step, 8.f) << d;
            prevP = p;
            prevH = path.HeadingAt(d);
        }
        // The kerb lies to the right of the lane, a quarter of the width out.
        kb::LanePose p = path.At(mid);
        EXPECT_NEAR(kb::Distance(path.KerbPointAt(mid), p.position), 2.5f, 1e-3f);
        // The distance alone would also accept a kerb on the left; the projection on p.right has
        // to be nearly the full 2.5 m.
        EXPECT_GT(kb::Dot(path.KerbPointAt(mid) - p.position, p.right), 2.4f);
    }
}

TEST(RoadNetworkTest, TheLaneFollowsTheWidthOfEachRoad) {
    RoadNetwork net = Crossing();
    LanePath path;
    std::string err;
    ASSERT_TRUE(net.MakeRoute({"A", "B", "F"}, path, err)) << err;
    EXPECT_NEAR(path.PointAt(10).x, 2.5f, 1e-4f);                  // 10 m road
    // Measured 10 m before the end, well past B: a quarter of 14 m is 3.5 and half is 7.
    EXPECT_NEAR(path.PointAt(path.length() - 10).x, 3.5f, 1e-4f);  // 14 m road
    EXPECT_NEAR(path.KerbPointAt(path.length() - 10).x, 7.f, 1e-4f);
}

TEST(RoadNetworkTest, NearestFindsTheDistanceAlongAndTheSideOfAPoint) {
    RoadNetwork net = Crossing();
    LanePath path;
    std::string err;
    ASSERT_TRUE(net.MakeRoute({"A", "B", "C"}, path, err)) << err;
    // The right turn takes up about 87.5 to 103.2 m, so 95 tests the arc and the others the two
    // straights.
    for (float d : {5.f, 60.f, 95.f, 150.f, 185.f}) {
        SCOPED_TRACE(d);
        kb::LanePose p = path.At(d);
        float lateral = 0;
        // The 7 m of added height must change neither result. The lateral value is positive to the
        // right of the lane and negative to the left.
        float back = path.Nearest(p.position + p.right * 1.5f + Vec3{0, 7, 0}, &lateral);
        EXPECT_NEAR(back, d, 0.05f);
        EXPECT_NEAR(lateral, 1.5f, 0.05f);
        path.Nearest(p.position - p.right * 2, &lateral);
        EXPECT_NEAR(lateral, -2.f, 0.05f);
    }
}

TEST(RoadNetworkTest, RoadsAtAJunctionAndHeadingsOfDirections) {
    RoadNetwork net = Crossing();
    // Roads count at either end: D-B is listed from D but belongs to B too. An unknown id gives an
    // empty list.
    EXPECT_EQ(net.RoadsAt("B").size(), 4u);
    EXPECT_EQ(net.RoadsAt("E").size(), 1u);
    EXPECT_TRUE(net.RoadsAt("nowhere").empty());
    EXPECT_NEAR(kb::HeadingOf({1, 0, 0}), 90, 1e-4f);
    EXPECT_NEAR(kb::HeadingOf({0, 0, -1}), 180, 1e-4f);
    EXPECT_NEAR(kb::HeadingOf({-1, 0, 0}), 270, 1e-4f);
    // A body turned by the heading drives along the path's forward.
    for (float h : {0.f, 37.f, 90.f, 200.f, 300.f}) {
        ExpectNear(kb::Quat::Euler(0, h, 0) * Vec3::forward(), kb::ForwardOf(h), 1e-5f);
        ExpectNear(kb::Quat::Euler(0, h, 0) * Vec3::right(), kb::RightOf(h), 1e-5f);
    }
}

}  // namespace
