// Traffic and pedestrians: the random pick over a whole list, the spawner
// zone's distance band and limits, removal and replacement, the movers'
// chains, cars with missing wheels, and the halting zone in front of movers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/animation.h"
#include "platform/random.h"
#include "traffic_fixture.h"
#include "world/PlayerDetect.h"

namespace {

using kbtest::TrafficTest;
namespace ps = kb::PedestrianSystem;

TEST(TrafficPick, EveryEntryOfTheWholeListCanComeUpAndAnEmptyListGivesNone) {
    // A fixed seed makes the draws the same on each run, so the test cannot pass one time and fail
    // another.
    kb::Random::InitState(5);
    EXPECT_EQ(ps::PickIndex(0), -1);
    EXPECT_EQ(ps::PickIndex(-3), -1);
    for (int n : {1, 2, 3, 7}) {
        std::set<int> seen;
        // With seven entries and even odds, the chance that 400 draws miss a given one is
        // (6/7)^400, which is practically nothing.
        for (int i = 0; i < 400; ++i) {
            int k = ps::PickIndex(n);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, n);
            seen.insert(k);
        }
        // The bounds are checked above, so n different values means that each index from 0 to n -
        // 1 came up, the last one included.
        EXPECT_EQ(static_cast<int>(seen.size()), n) << "a list of " << n;
    }
}

TEST_F(TrafficTest, TemplatesComeFromTheWholeListAndAnEmptyListMakesNothing) {
    auto* w = MakeWaypoint<ps::Waypoint>({0, 0, 0}, "Waypoint");
    manager->pedestrians.clear();
    EXPECT_EQ(manager->Get_Pedestrian(), nullptr);
    EXPECT_EQ(w->Instatiate_Pedestrian(), nullptr);
    EXPECT_EQ(manager->curPedestiansSpawned, 0);
    manager->InstantiateAutoPedestrian();  // no waypoint objects: nothing, no fault
    EXPECT_EQ(manager->curPedestiansSpawned, 0);

    auto* a = kb::Resources::Load<kb::GameObject>("prefabs/traffic/car0");
    auto* b = kb::Resources::Load<kb::GameObject>("prefabs/traffic/car1");
    ASSERT_TRUE(a && b);
    manager->Traffic = {a, b};
    std::set<kb::GameObject*> seen;
    // Two templates and 100 draws: the set ends up equal to the list only if both come up and
    // nothing else does, null included.
    for (int i = 0; i < 100; ++i) seen.insert(manager->Get_Traffic());
    EXPECT_EQ(seen, (std::set<kb::GameObject*>{a, b}));
}

// A distance from the camera, which stands at the origin, and whether a waypoint there is to be
// used.
struct BandCase {
    float distance;
    bool used;
};

class TrafficBandTest : public TrafficTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(TrafficBandTest, AWaypointStartsAMoverOnlyStrictlyInsideTheDistanceBand) {
    const BandCase& c = GetParam();
    // The zone reaches well past the longest distance tried, 81 m, so each waypoint is inside it
    // and only the distance band decides.
    auto* spawner = MakeSpawner(200);
    auto* walk = MakeWaypoint<ps::Waypoint>({c.distance, 0, 0}, "Waypoint");
    // Put on another axis than the walk, at the same distance from the camera, so one step tests
    // both kinds of mover apart from each other.
    auto* lane = MakeWaypoint<ps::TrafficWaypoint>({0, 0, -c.distance}, "Trafficwaypoint");
    (void)walk;
    (void)lane;
    Step();
    EXPECT_EQ(manager->curPedestiansSpawned, c.used ? 1 : 0);
    EXPECT_EQ(manager->curTrafficSpawned, c.used ? 1 : 0);
    // A waypoint outside the band is not even listed, so it cannot serve for a later replacement
    // either.
    EXPECT_EQ(spawner->inTriggerWaypoints.size(), c.used ? 1u : 0u);
    EXPECT_EQ(spawner->inTriggerTrafficWaypoints.size(), c.used ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Distances, TrafficBandTest,
                         ::testing::Values(BandCase{59, false}, BandCase{60, false},
                                           BandCase{70, true}, BandCase{79.5f, true},
                                           BandCase{80, false}, BandCase{81, false}),
                         [](const auto& info) {
                             // Test names may not hold a dot, so the distance is given in tenths:
                             // 79.5 becomes 795 and 80 becomes 800.
                             return std::to_string(static_cast<int>(info.param.distance * 10));
                         });

TEST_F(TrafficTest, AtTheLimitAWaypointMakesNothingButIsStillListed) {
    auto* spawner = MakeSpawner(200);
    // The points lie at z 0, 5, 10 and 15; the furthest is about 71.6 m from the camera, so all
    // four are inside the band and only the limit can stop the fourth.
    for (int i = 0; i < 4; ++i) MakeWaypoint<ps::Waypoint>({70, 0, i * 5.f}, "Waypoint");
    Step();
    EXPECT_EQ(manager->curPedestiansSpawned, 3);
    EXPECT_EQ(spawner->inTriggerWaypoints.size(), 4u);
    EXPECT_EQ(kb::FindObjectsOfType<ps::Pedestrian>().size(), 3u);
}

TEST_F(TrafficTest, AMoverLeavingTheZoneIsRemovedOnceAndReplacedASecondLaterAtAnyListedPoint) {
    kb::Random::InitState(11);
    // Five metres wider than the distance of the two points, so they are inside the zone while a
    // walker sent to z 300 is far outside.
    auto* spawner = MakeSpawner(75);
    ps::Waypoint* listed[2] = {MakeWaypoint<ps::Waypoint>({70, 0, 0}, "Waypoint"),
                               MakeWaypoint<ps::Waypoint>({-70, 0, 0}, "Waypoint")};
    Step(3);  // made, and in the zone for a step or two
    ASSERT_EQ(manager->curPedestiansSpawned, 2);
    manager->maxSpawnLimit = 2;
    std::set<ps::Waypoint*> replacedAt;
    for (int round = 0; round < 12; ++round) {
        // Send one walker out of the zone, far from both listed points.
        auto walkers = kb::FindObjectsOfType<ps::Pedestrian>();
        ASSERT_FALSE(walkers.empty());
        // A Ref and not a plain pointer, because it is tested after the walker has been removed
        // and then has to read as empty.
        kb::Ref<ps::Pedestrian> out = walkers.front();
        // Without a target and idle, the walker stays where it is put and does not set off back
        // towards its chain.
        out->target = nullptr;
        out->movementType = ps::MovementType::IDLE;
        out->transform()->setPosition({0, 0, 300});
        Step();
        EXPECT_FALSE(out) << "removed";
        EXPECT_EQ(manager->curPedestiansSpawned, 1);
        Step(40);  // 0.8 s: not yet
        EXPECT_EQ(manager->curPedestiansSpawned, 1);
        // With the 40 steps before, this makes 55 steps or 1.1 s, just past the one second delay.
        Step(15);
        ASSERT_EQ(manager->curPedestiansSpawned, 2);
        for (ps::Pedestrian* p : kb::FindObjectsOfType<ps::Pedestrian>())
            for (ps::Waypoint* w : listed)
                if (!p->isDestroyed &&
                    kb::Distance(p->transform()->position(), w->transform()->position()) < 1)
                    replacedAt.insert(w);
        // The walkers have only 5 m to the zone's edge and the rounds last over 13 s together;
        // left walking, they could leave by themselves and upset the count.
        for (ps::Pedestrian* p : kb::FindObjectsOfType<ps::Pedestrian>())
            p->movementType = ps::MovementType::IDLE;
    }
    // The last listed point comes up as well as the first.
    EXPECT_EQ(replacedAt.size(), 2u);
    // Twelve removals and replacements have left the list of points as it was; it follows the
    // waypoints and not the movers.
    EXPECT_EQ(spawner->inTriggerWaypoints.size(), 2u);

    // With nothing listed a replacement makes nothing.
    spawner->inTriggerWaypoints.clear();
    spawner->inTriggerTrafficWaypoints.clear();
    spawner->InstantiatePediOnRandomInTriggerWaypoint();
    spawner->InstantiateTrafficOnRandomInTriggerWaypoint();
    EXPECT_EQ(manager->curPedestiansSpawned, 2);
    EXPECT_EQ(manager->curTrafficSpawned, 0);
}

TEST_F(TrafficTest, RemovingAMoverTwiceCountsItOnce) {
    auto* w = MakeWaypoint<ps::Waypoint>({0, 0, 0}, "Waypoint");
    auto* c = MakeWaypoint<ps::TrafficWaypoint>({10, 0, 0}, "Trafficwaypoint");
    auto* p = w->Instatiate_Pedestrian()->GetComponent<ps::Pedestrian>();
    auto* v = c->Instatiate_Traffic()->GetComponent<ps::TrafficVehicle>();
    ASSERT_EQ(manager->curPedestiansSpawned, 1);
    ASSERT_EQ(manager->curTrafficSpawned, 1);
    // Both passes run in the same frame with no step between them, so the second call reaches
    // movers that are already on their way out.
    for (int i = 0; i < 2; ++i) {
        p->DestroyPedestrian(manager);
        v->DestroyPedestrian(manager);
    }
    EXPECT_EQ(manager->curPedestiansSpawned, 0);
    EXPECT_EQ(manager->curTrafficSpawned, 0);
    Step();
    EXPECT_TRUE(kb::FindObjectsOfType<ps::Pedestrian>().empty());
}

TEST_F(TrafficTest, CarsFollowTheirChainAndKeepTheLastTargetWhilePedestriansWalkStraightOn) {
    // The last point has no next one. This is where the two kinds of mover differ: the car holds
    // on to it as its target, the pedestrian lets its target go.
    auto* c2 = MakeWaypoint<ps::TrafficWaypoint>({20, 0, 40}, "Trafficwaypoint");
    auto* c1 = MakeWaypoint<ps::TrafficWaypoint>({0, 0, 20}, "Trafficwaypoint", c2);
    auto* c0 = MakeWaypoint<ps::TrafficWaypoint>({0, 0, 0}, "Trafficwaypoint", c1);
    auto* p1 = MakeWaypoint<ps::Waypoint>({30, 0.15f, 10}, "Waypoint");
    auto* p0 = MakeWaypoint<ps::Waypoint>({30, 0.15f, 0}, "Waypoint", p1);
    kb::GameObject* car = c0->Instatiate_Traffic();
    kb::GameObject* walker = p0->Instatiate_Pedestrian();
    ASSERT_TRUE(car && walker);
    auto* v = car->GetComponent<ps::TrafficVehicle>();
    auto* p = walker->GetComponent<ps::Pedestrian>();
    ASSERT_TRUE(v && p);
    // A mover made at a point heads for the next one, not for the point it stands on.
    EXPECT_EQ(v->target.get(), c1->transform());
    EXPECT_EQ(p->target.get(), p1->transform());
    Step(50 * 8);
    EXPECT_EQ(v->target.get(), c2->transform()) << "the car keeps its last target";
    // It keeps turning towards it: circling near it, never far.
    EXPECT_LT(kb::Distance(car->transform()->position(), c2->transform()->position()), 12);
    EXPECT_EQ(p->target.get(), nullptr) << "the pedestrian's chain ended";
    float z = walker->transform()->position().z;
    Step(50);
    EXPECT_GT(walker->transform()->position().z, z + 1) << "it walks straight on";
    // Its x has hardly changed since the start, so it kept the heading of its last leg when the
    // target went.
    EXPECT_NEAR(walker->transform()->position().x, 30, 0.3f);
}

TEST_F(TrafficTest, ACarWithFewerThanFourWheelsDrivesAndSpinsTheWheelsItHas) {
    for (int wheels : {0, 2, 3}) {
        SCOPED_TRACE(wheels);
        auto* g = kb::GameObject::Create("Car");
        auto* v = g->AddComponent<ps::TrafficVehicle>();
        v->Speed = 10;
        std::vector<kb::GameObject*> made;
        for (int i = 0; i < wheels; ++i) {
            auto* w = kb::GameObject::Create("Wheel");
            w->transform()->SetParent(g->transform(), false);
            made.push_back(w);
            v->Wheels.push_back(w);
        }
        // The wheel object stays in `made` and on the car but is no longer in the car's list, so
        // below it has to show no turn at all.
        if (wheels == 3) v->Wheels[1] = nullptr;  // an empty entry as well
        Step(5);
        // Five steps of 0.02 s at speed 10 make 1 m, with no waypoint or target needed to drive.
        EXPECT_NEAR(g->transform()->position().z, 1.0f, 0.01f);
        for (size_t i = 0; i < made.size(); ++i) {
            float spun = kb::Angle(made[i]->transform()->localRotation(), kb::Quat::identity());
            if (wheels == 3 && i == 1)
                EXPECT_EQ(spun, 0);
            else
                EXPECT_NEAR(spun, 50, 0.5f);
        }
        v->StopVehicle();
        kb::Quat before = made.empty() ? kb::Quat{} : made[0]->transform()->localRotation();
        Step(5);
        EXPECT_NEAR(g->transform()->position().z, 1.0f, 0.01f) << "a stopped car stands";
        if (!made.empty()) {
            EXPECT_EQ(made[0]->transform()->localRotation(), before);
        }
        // Out of the next car's way: each starts where this one did.
        kb::Object::Destroy(g);
        Step();
    }
}

TEST_F(TrafficTest, MoversHaltWhileTheBusIsInFrontOfThemAndGoOnOnceItHasPassed) {
    // A pavement walk and a lane, both running under a bus that stands across
    // them 8 m ahead; later the bus drives off sideways.
    auto* p1 = MakeWaypoint<ps::Waypoint>({0, 0.15f, 40}, "Waypoint");
    auto* p0 = MakeWaypoint<ps::Waypoint>({0, 0.15f, 0}, "Waypoint", p1);
    auto* c1 = MakeWaypoint<ps::TrafficWaypoint>({4, 0, 100}, "Trafficwaypoint");
    auto* c0 = MakeWaypoint<ps::TrafficWaypoint>({4, 0, -30}, "Trafficwaypoint", c1);
    kb::GameObject* bus = MakeBus({0, 0, 8});
    // Turned by 90 degrees, the bus covers x from -6 to 6 and z from 6.75 to 9.25, so it blocks
    // both the walk at x 0 and the lane at x 4.
    bus->transform()->setRotation(kb::Quat::Euler(0, 90, 0));
    auto* walker = p0->Instatiate_Pedestrian()->GetComponent<ps::Pedestrian>();
    auto* car = c0->Instatiate_Traffic()->GetComponent<ps::TrafficVehicle>();
    auto* walkerZone = walker->gameObject()->GetComponentInChildren<ps::PlayerDetect>();
    auto* carZone = car->gameObject()->GetComponentInChildren<ps::PlayerDetect>();
    ASSERT_TRUE(walkerZone && carZone);
    // Each halting zone has found the mover it belongs to; that link is how a bus in the zone
    // stops the right one.
    EXPECT_EQ(walkerZone->pedestrain.get(), walker);
    EXPECT_EQ(carZone->vehicle.get(), car);
    Step(50 * 6);
    // Both stand short of the bus, neither under it.
    EXPECT_EQ(walker->movementType, ps::MovementType::IDLE);
    EXPECT_EQ(car->movementType, ps::TrafficMovement::STOP);
    EXPECT_TRUE(walkerZone->stop && carZone->stop);
    kb::Vec3 w = walker->transform()->position(), c = car->transform()->position();
    // The lower bounds show that both moved before they halted: the walker set out from z 0 and
    // the car from z -30.
    EXPECT_GT(w.z, 1);
    // The near side of the bus is at 6.75; the 0.25 here and the 2.25 for the car below allow for
    // the mover's own reach ahead of its centre.
    EXPECT_LT(w.z, 6.75f - 0.25f);
    EXPECT_GT(c.z, -10);
    EXPECT_LT(c.z + 2.25f, 6.75f);
    auto* anim = walker->anim.get();
    ASSERT_NE(anim, nullptr);
    // The animator follows the halt: MoveState is 3 while the walker stands and 1 again once it
    // walks.
    EXPECT_EQ(anim->GetInteger("MoveState"), 3);
    Step(50);
    EXPECT_NEAR(kb::Distance(walker->transform()->position(), w), 0, 1e-4f) << "it stands";
    EXPECT_NEAR(kb::Distance(car->transform()->position(), c), 0, 1e-4f) << "it stands";
    // The bus goes; once it is clear both go on.
    for (int i = 0; i < 100; ++i) {
        // A fifth of a metre a step for 100 steps is 20 m, which leaves the bus between x 14 and
        // 26, clear of both paths.
        bus->transform()->setPosition(bus->transform()->position() + kb::Vec3{0.2f, 0, 0});
        Step();
    }
    EXPECT_EQ(walker->movementType, ps::MovementType::WALK);
    EXPECT_EQ(car->movementType, ps::TrafficMovement::RUN);
    EXPECT_FALSE(walkerZone->stop || carZone->stop);
    EXPECT_EQ(anim->GetInteger("MoveState"), 1);
    Step(50);
    EXPECT_GT(walker->transform()->position().z, w.z + 1) << "it walked on";
    EXPECT_GT(car->transform()->position().z, c.z + 8) << "it drove on";
}

TEST_F(TrafficTest, AWalkingPedestrianSwingsItsLegsAndGoesWithoutComplaint) {
    auto* p1 = MakeWaypoint<ps::Waypoint>({0, 0.15f, 40}, "Waypoint");
    auto* p0 = MakeWaypoint<ps::Waypoint>({0, 0.15f, 0}, "Waypoint", p1);
    kb::GameObject* g = p0->Instatiate_Pedestrian();
    ASSERT_NE(g, nullptr);
    kb::Transform* leg = g->transform()->Find("Figure/Hips/LegL");
    ASSERT_NE(leg, nullptr) << "the figure's skeleton";
    // Set beyond any angle that can occur, so the first frame replaces both.
    float least = 1e9f, most = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Step();
        // This angle has no sign, so a swing forward and one back read alike; the spread between
        // least and most is what shows movement.
        float a = kb::Angle(leg->localRotation(), kb::Quat::identity());
        least = std::min(least, a);
        most = std::max(most, a);
    }
    EXPECT_GT(most - least, 10) << "the legs swing as it walks";
    g->GetComponent<ps::Pedestrian>()->DestroyPedestrian(manager);
    // A few frames after the removal, so that a complaint logged while the walker goes is counted
    // too.
    Step(3);
    EXPECT_EQ(Logged("no object"), 0) << "every pivot the walk names is found, to the end";
}

TEST_F(TrafficTest, AuthoringKeepsTheLoopAndNeverRemovesTheFirstTwoPoints) {
    auto* tmpl = kb::GameObject::Create("WaypointTemplate");
    tmpl->AddComponent<ps::Waypoint>();
    // Switched off, so the template itself takes no part in the scene as a waypoint.
    tmpl->SetActive(false);
    manager->waypoint = tmpl;
    for (int i = 0; i < 3; ++i) manager->AddWaypoint();
    ASSERT_EQ(manager->waypointObjects.size(), 3u);
    // Looks the point up at each call, because the list changes as points are added and removed.
    auto wp = [&](size_t i) { return manager->waypointObjects[i]->GetComponent<ps::Waypoint>(); };
    // Names count from 1 and the list from 0, so the point at index 2 is called 3.
    EXPECT_EQ(manager->waypointObjects[2]->name(), "3");
    EXPECT_NEAR(kb::Distance(manager->waypointObjects[2]->transform()->position(),
                             manager->waypointObjects[1]->transform()->position()),
                5, 1e-4f);
    EXPECT_EQ(wp(0)->nextWaypoint.get(), wp(1));
    EXPECT_EQ(wp(2)->nextWaypoint.get(), wp(0));
    manager->RemoveLastWaypoint();
    ASSERT_EQ(manager->waypointObjects.size(), 2u);
    // With the third point gone, the second is the last and has to lead back to the first, or the
    // loop would be open.
    EXPECT_EQ(wp(1)->nextWaypoint.get(), wp(0));
    // Refused: two points are left, so the list stays as it is and one line is logged.
    manager->RemoveLastWaypoint();
    EXPECT_EQ(manager->waypointObjects.size(), 2u);
    EXPECT_EQ(Logged("Not allowed to destroy first two waypoints."), 1);
    Step();
    // Gathers the list afresh, a step after the removal, and must not bring the removed point
    // back.
    manager->GetWaypoints();
    EXPECT_EQ(manager->waypointObjects.size(), 2u);
}

}  // namespace
