// Cars among cars: a car keeps its distance from the one ahead on its lane
// and waits behind it, cars on crossing lanes take a junction's zone one at
// a time in the order they reach it, never touching, and a car held in a
// junction does not hold the others there for ever.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "traffic_fixture.h"
#include "world/TrafficFootprint.h"
#include "world/TrafficJunction.h"

namespace {

using kbtest::TrafficTest;
namespace ps = kb::PedestrianSystem;

// The footprint test itself, on rectangles whose answer is plain.
struct OverlapCase {
    const char* name;
    ps::Footprint a, b;
    bool overlap;
};

ps::Footprint Rect(kb::Vec3 c, float headingDegrees, float halfWidth = 1, float halfLength = 2) {
    ps::Footprint f;
    f.centre = c;
    f.forward = kb::Quat::Euler(0, headingDegrees, 0) * kb::Vec3{0, 0, 1};
    f.halfWidth = halfWidth;
    f.halfLength = halfLength;
    return f;
}

TEST(TrafficFootprint, OverlapIsExactForRectanglesAtAnyAngle) {
    const std::vector<OverlapCase> cases = {
        {"nose to tail, apart", Rect({0, 0, 0}, 0), Rect({0, 0, 4.1f}, 0), false},
        {"nose to tail, touching", Rect({0, 0, 0}, 0), Rect({0, 0, 3.9f}, 0), true},
        {"side by side, apart", Rect({0, 0, 0}, 0), Rect({2.1f, 0, 0}, 0), false},
        {"side by side, touching", Rect({0, 0, 0}, 0), Rect({1.9f, 0, 0}, 0), true},
        {"across, nose into the side", Rect({0, 0, 0}, 0), Rect({0, 0, 2.9f}, 90), true},
        {"across, clear of the nose", Rect({0, 0, 0}, 0), Rect({0, 0, 3.1f}, 90), false},
        // A square turned 45 degrees off a corner: the boxes round them
        // overlap, the squares do not; moved in, its corner pokes in.
        {"turned, off the corner", Rect({0, 0, 0}, 0, 1, 1), Rect({1.9f, 0, 1.9f}, 45, 1, 1),
         false},
        {"turned, corner in", Rect({0, 0, 0}, 0, 1, 1), Rect({2.3f, 0, 0}, 45, 1, 1), true},
        {"turned, corner short", Rect({0, 0, 0}, 0, 1, 1), Rect({2.5f, 0, 0}, 45, 1, 1), false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ps::Overlap(c.a, c.b), c.overlap);
        EXPECT_EQ(ps::Overlap(c.b, c.a), c.overlap) << "either way round";
    }
}

class TrafficSpacingTest : public TrafficTest {
  protected:
    // A straight lane of two points, the car made at its first point.
    ps::TrafficVehicle* CarOn(kb::Vec3 from, kb::Vec3 to) {
        auto* end = MakeWaypoint<ps::TrafficWaypoint>(to, "Trafficwaypoint");
        auto* start = MakeWaypoint<ps::TrafficWaypoint>(from, "Trafficwaypoint", end);
        start->transform()->setRotation(kb::Quat::LookRotation(to - from));  // as lanes are laid
        kb::GameObject* g = start->Instatiate_Traffic();
        return g ? g->GetComponent<ps::TrafficVehicle>() : nullptr;
    }
    ps::TrafficJunction* Junction(kb::Vec3 at, float radius) {
        auto* g = kb::GameObject::Create("Junction");
        g->transform()->setPosition(at);
        auto* j = g->AddComponent<ps::TrafficJunction>();
        j->radius = radius;
        return j;
    }
    // Every pair of live cars apart, else the names of the first pair that touch.
    static std::string Touching() {
        const auto& cars = ps::TrafficVehicle::All();
        for (size_t i = 0; i < cars.size(); ++i)
            for (size_t k = i + 1; k < cars.size(); ++k)
                if (ps::Overlap(cars[i]->footprint(), cars[k]->footprint()))
                    return cars[i]->gameObject()->name() + " and " + cars[k]->gameObject()->name();
        return "";
    }
    // Steps while checking that no two cars touch.
    void Drive(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            Step();
            std::string t = Touching();
            ASSERT_EQ(t, "") << "touching at frame " << i;
        }
    }
};

// Gap between the back of `lead` and the front of `follow` on a lane along +z.
float Gap(const ps::TrafficVehicle* follow, const ps::TrafficVehicle* lead) {
    ps::Footprint f = follow->footprint(), l = lead->footprint();
    return (l.centre.z - l.halfLength) - (f.centre.z + f.halfLength);
}

struct LeadCase {
    const char* name;
    bool leadStopped;  // held as the bus holds it, or driving slowly
    float leadSpeed;
};

void PrintTo(const LeadCase& c, std::ostream* os) {
    *os << c.name;
}

class QueueTest : public TrafficSpacingTest, public ::testing::WithParamInterface<LeadCase> {};

TEST_P(QueueTest, ACarBehindAnotherKeepsItsDistanceAndNeverRunsIntoIt) {
    const LeadCase& c = GetParam();
    ps::TrafficVehicle* lead = CarOn({0, 0, 30}, {0, 0, 900});
    ps::TrafficVehicle* follow = CarOn({0, 0, 0}, {0, 0, 900});
    ASSERT_TRUE(lead && follow);
    ASSERT_GT(follow->Speed, c.leadSpeed);
    lead->Speed = c.leadSpeed;
    if (c.leadStopped) lead->StopVehicle();
    ASSERT_NO_FATAL_FAILURE(Drive(20));
    // Caught up and standing off: within a step of the gap it keeps.
    EXPECT_LT(Gap(follow, lead), follow->gap + 0.5f);
    EXPECT_GT(Gap(follow, lead), follow->gap - 0.5f);
    if (c.leadStopped) {
        EXPECT_GT(follow->waited, 5) << "it has stood behind the stopped car";
        kb::Vec3 at = follow->transform()->position();
        Step(50);
        EXPECT_NEAR(kb::Distance(follow->transform()->position(), at), 0, 1e-4f) << "it stands";
        // The car ahead goes on; so does the one behind, and keeps its distance.
        lead->MoveAgain();
        lead->Speed = follow->Speed;
        ASSERT_NO_FATAL_FAILURE(Drive(5));
        EXPECT_GT(follow->transform()->position().z, at.z + 10);
        EXPECT_EQ(follow->waited, 0);
    }
    EXPECT_EQ(follow->movementType, ps::TrafficMovement::RUN) << "held by traffic, not by the bus";
}

INSTANTIATE_TEST_SUITE_P(
    Leads, QueueTest, ::testing::Values(LeadCase{"Stopped", true, 0}, LeadCase{"Slower", false, 3}),
    [](const ::testing::TestParamInfo<LeadCase>& i) { return std::string(i.param.name); });

struct CrossingCase {
    const char* name;
    bool junction;        // a zone where the lanes cross, or headway alone
    float eastHeadStart;  // metres the car driving east starts nearer the crossing
};

void PrintTo(const CrossingCase& c, std::ostream* os) {
    *os << c.name;
}

class CrossingTest : public TrafficSpacingTest,
                     public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CrossingTest, CarsOnCrossingLanesNeverTouchAndBothGetThrough) {
    const CrossingCase& c = GetParam();
    ps::TrafficJunction* zone = c.junction ? Junction({0, 0, 0}, 8) : nullptr;
    // Both at the same speed, timed to meet in the middle unless one starts nearer.
    ps::TrafficVehicle* east = CarOn({-40 + c.eastHeadStart, 0, -1.5f}, {400, 0, -1.5f});
    ps::TrafficVehicle* north = CarOn({1.5f, 0, -40}, {1.5f, 0, 400});
    ASSERT_TRUE(east && north);
    east->Speed = north->Speed = 9;
    float eastIn = -1, northIn = -1;  // when each one's centre reached the middle
    for (int i = 0; i < 50 * 14; ++i) {
        Step();
        ASSERT_EQ(Touching(), "") << "at frame " << i;
        float t = static_cast<float>(i) * 0.02f;
        if (eastIn < 0 && east->transform()->position().x > 0) eastIn = t;
        if (northIn < 0 && north->transform()->position().z > 0) northIn = t;
    }
    EXPECT_GT(east->transform()->position().x, 30) << "the eastbound car got through";
    EXPECT_GT(north->transform()->position().z, 30) << "the northbound car got through";
    if (c.junction) {
        EXPECT_EQ(zone->holder.get(), nullptr) << "both have left the zone";
        if (c.eastHeadStart > 0) {
            EXPECT_LT(eastIn, northIn) << "the first to arrive goes first";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crossings, CrossingTest,
                         ::testing::Values(CrossingCase{"Junction", true, 0},
                                           CrossingCase{"JunctionEastFirst", true, 4},
                                           CrossingCase{"HeadwayAlone", false, 0}),
                         [](const ::testing::TestParamInfo<CrossingCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(TrafficSpacingTest, ACarHeldInAJunctionHoldsTheOthersThereOnlySoLong) {
    ps::TrafficJunction* zone = Junction({0, 0, 0}, 8);
    // The northbound car goes in first and is held by the bus on the far
    // side of the middle, out of the eastbound car's way.
    ps::TrafficVehicle* north = CarOn({1.5f, 0, -14}, {1.5f, 0, 400});
    ps::TrafficVehicle* east = CarOn({-30, 0, -1.5f}, {400, 0, -1.5f});
    ASSERT_TRUE(north && east);
    north->Speed = east->Speed = 9;
    while (north->transform()->position().z < 4) Step();
    north->StopVehicle();
    EXPECT_EQ(zone->holder.get(), north);
    ASSERT_NO_FATAL_FAILURE(Drive(4));
    EXPECT_LT(east->transform()->position().x, -8) << "it gives way at the zone's edge";
    EXPECT_GT(east->waited, 0);
    ASSERT_NO_FATAL_FAILURE(Drive(east->maxWait + 2));
    EXPECT_GT(east->transform()->position().x, 8) << "after its wait it went through";
}

}  // namespace
