// The route's guide line and the city's traffic on the real content: in
// every level the line joins the next stage and the bus, follows the bus as
// it moves on and lies on the road; a long drive round the city meets
// traffic and pedestrians, never has more of them alive than the manager's
// limits, and its cars never touch nor wait for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "level/LevelHandler.h"
#include "level_fixture.h"
#include "platform/line_renderer.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "route/DisplayedPath.h"
#include "world/LevelRoute.h"
#include "world/Pedestrian.h"
#include "world/PedestrianSystemManager.h"
#include "world/RoadLayer.h"
#include "world/TrafficFootprint.h"
#include "world/TrafficVehicle.h"

namespace {

namespace ps = kb::PedestrianSystem;

struct ModeCase {
    int mode;
    int levels;
    const char* world;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode " << c.mode << " (" << c.world << ")";
}

class RouteLifeTest : public kbtest::LevelTest {
  protected:
    kb::GameObject* LoadLevel(int mode, int n) {
        auto load = kb::Addressables::LoadAssetAsync(
            "Assets/_Project/AdressableAssets/prefabs/LevelMode" + std::to_string(mode) + "/" +
            std::to_string(n) + ".prefab");
        engine.Frame(0.02f);
        if (!load->succeeded) {
            ADD_FAILURE() << load->error;
            return nullptr;
        }
        kb::GameObject* level = kb::Instantiate(load->resultAs<kb::GameObject>());
        kb::Physics::SyncTransforms();
        return level;
    }
    // A box standing in for the bus, tagged "Player", moved by hand.
    kb::GameObject* MakeBus() {
        auto* g = kb::GameObject::Create("Bus");
        g->setTag("Player");
        auto* rb = g->AddComponent<kb::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* c = g->AddComponent<kb::BoxCollider>();
        c->center = {0, 1.6f, 0};
        c->size = {2.5f, 3.2f, 12};
        return g;
    }
};

class GuideLineTest : public RouteLifeTest, public ::testing::WithParamInterface<ModeCase> {
  protected:
    // The level's one awake guide (the next stage is the first one; its
    // Point alone is awake), drawing to `bus`.
    kb::DisplayedPath* AwakeGuide(kb::GameObject* level, kb::GameObject* bus) {
        std::vector<kb::DisplayedPath*> awake;
        for (kb::DisplayedPath* g : level->GetComponentsInChildren<kb::DisplayedPath>(true))
            if (g->gameObject()->activeInHierarchy()) awake.push_back(g);
        EXPECT_EQ(awake.size(), 1u) << "one line at a time";
        if (awake.empty()) return nullptr;
        awake.front()->target = bus->transform();
        return awake.front();
    }
    void PlaceBus(kb::GameObject* bus, const kb::LanePath& lane, float at) {
        kb::LanePose p = lane.At(at);
        bus->transform()->setPosition(p.position);
        bus->transform()->setRotation(kb::Quat::Euler(0, p.heading, 0));
    }
};

float Flat(kb::Vec3 a, kb::Vec3 b) {
    return kb::Distance(kb::Vec3{a.x, 0, a.z}, kb::Vec3{b.x, 0, b.z});
}

TEST_P(GuideLineTest, InEveryLevelTheLineJoinsTheNextStageAndTheBus) {
    const ModeCase& mc = GetParam();
    ASSERT_NE(BuildWorld(mc.world), nullptr);
    kb::GameObject* bus = MakeBus();
    for (int n = 0; n < mc.levels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        kb::GameObject* level = LoadLevel(mc.mode, n);
        ASSERT_NE(level, nullptr);
        auto* route = level->GetComponent<kb::LevelRoute>();
        auto* handler = level->GetComponent<kb::LevelHandler>();
        ASSERT_TRUE(route && handler && handler->vehicleSpawnPoint);
        const kb::LanePath lane = route->Lane();
        kb::DisplayedPath* guide = AwakeGuide(level, bus);
        ASSERT_NE(guide, nullptr);
        kb::Vec3 goal = guide->transform()->position();
        auto* line = guide->GetComponent<kb::LineRenderer>();
        ASSERT_NE(line, nullptr);

        // From the spawn point, then from half-way to the stage.
        float from = route->spawnDistance;
        float to = lane.Nearest(goal);
        for (float at : {from, (from + to) * 0.5f}) {
            PlaceBus(bus, lane, at);
            kb::Vec3 busAt = bus->transform()->position();
            engine.Frame(0.02f);
            ASSERT_GE(line->positionCount(), 2) << "no line from " << at << " m";
            const auto& pts = line->GetPositions();
            // Its height follows the road, so the ends are matched over the ground.
            EXPECT_LT(Flat(pts.front(), goal), 0.01f) << "it starts at the stage";
            EXPECT_LT(Flat(pts.back(), busAt), 1.0f) << "it ends at the bus";
            EXPECT_GT(pts.back().y, busAt.y - 0.05f);
            EXPECT_LT(pts.back().y - busAt.y, guide->raise + 0.6f);
        }
        kb::Object::Destroy(level);
        engine.Frame(0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GuideLineTest,
                         ::testing::Values(ModeCase{0, 15, "city"}, ModeCase{3, 10, "offroad"}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) {
                             return "Mode" + std::to_string(i.param.mode);
                         });

// Every point of the ribbon, in every level, lies just above the road under
// it (never sunk into it, never floating, never up on a pavement), and the
// points are close enough that the ribbon bends with the road between them.
TEST_P(GuideLineTest, InEveryLevelTheRibbonLiesOnTheRoad) {
    const ModeCase& mc = GetParam();
    ASSERT_NE(BuildWorld(mc.world), nullptr);
    kb::GameObject* bus = MakeBus();
    for (int n = 0; n < mc.levels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        kb::GameObject* level = LoadLevel(mc.mode, n);
        ASSERT_NE(level, nullptr);
        auto* route = level->GetComponent<kb::LevelRoute>();
        ASSERT_NE(route, nullptr);
        kb::DisplayedPath* guide = AwakeGuide(level, bus);
        ASSERT_NE(guide, nullptr);
        PlaceBus(bus, route->Lane(), route->spawnDistance);
        engine.Frame(0.02f);
        const auto& pts = guide->GetComponent<kb::LineRenderer>()->GetPositions();
        ASSERT_GE(pts.size(), 2u);
        for (size_t i = 0; i < pts.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i) + " of " + std::to_string(pts.size()));
            // The first solid thing under the point that is not a body.
            bool found = false;
            float ground = 0;
            for (const kb::RaycastHit& h : kb::Physics::RaycastAll(
                     pts[i] + kb::Vec3{0, 3, 0}, {0, -1, 0}, 6, kb::Physics::kDefaultRaycastLayers,
                     kb::QueryTriggerInteraction::Ignore)) {
                if (h.rigidbody) continue;
                found = true;
                ground = h.point.y;
                break;
            }
            ASSERT_TRUE(found) << "nothing under the ribbon";
            EXPECT_GT(pts[i].y - ground, 0.02f) << "sunk into the road";
            EXPECT_LT(pts[i].y - ground, 0.2f) << "floating over the road";
            EXPECT_LT(ground, kb::kPavementTop - 0.05f) << "up on a pavement or a kerb";
            // A long way is laid coarser, never so coarse it cuts a bend.
            if (i > 0) {
                EXPECT_LE(kb::Distance(pts[i], pts[i - 1]), 2 * guide->spacing);
            }
        }
        kb::Object::Destroy(level);
        engine.Frame(0.02f);
    }
}

TEST_F(RouteLifeTest, ATenMinuteDriveHasNoMoreMoversThanTheLimitsNoCarsTouchingNoneStuck) {
    ASSERT_NE(BuildWorld("city"), nullptr);
    auto* manager = kb::FindObjectOfType<ps::PedestrianSystemManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_GT(manager->maxSpawnLimit, 0);
    ASSERT_GT(manager->maxSpawnLimitraffic, 0);
    kb::GameObject* bus = MakeBus();
    auto* rigTemplate = kb::Resources::Load<kb::GameObject>("prefabs/level/camera_rig");
    ASSERT_NE(rigTemplate, nullptr);
    kb::Instantiate(rigTemplate);

    kb::RoadNetwork net;
    std::string err;
    kb::LanePath loop;
    auto* builder = kb::FindObjectOfType<kb::WorldBuilder>();
    ASSERT_TRUE(builder->Network(net, err)) << err;
    ASSERT_TRUE(net.MakeRoute({"A1", "B1", "C1", "D1", "E1", "F1", "F2", "F3", "F4", "E4", "D4",
                               "C4", "B4", "A4", "A3", "A2", "A1", "B1"},
                              loop, err))
        << err;
    const float speed = 11;  // m/s, about 40 km/h
    // Coarse steps keep ten minutes of driving quick; a mover still passes
    // through every waypoint's trigger (under half a metre a step).
    const float dt = 0.05f;
    kb::Time::setFixedDeltaTime(dt);
    kb::Transform* movers = manager->moversParent.get();
    ASSERT_NE(movers, nullptr);
    int mostPeople = 0, mostCars = 0;
    // A car gives way at a junction for its maxWait at most; a queue behind
    // it waits a little longer, never minutes.
    const float kLongestWait = 30;
    float longestWait = 0;
    float d = 0;
    for (int frame = 0; frame < static_cast<int>(600 / dt); ++frame) {
        d += speed * dt;
        if (d > loop.length() - 130) d -= loop.length() - 260;  // round again from A1-B1
        kb::LanePose p = loop.At(d);
        bus->transform()->setPosition(p.position);
        bus->transform()->setRotation(kb::Quat::Euler(0, p.heading, 0));
        engine.Frame(dt);
        int people = 0, cars = 0;
        for (kb::Transform* t : movers->children()) {
            if (auto* ped = t->gameObject()->GetComponent<ps::Pedestrian>();
                ped && !ped->isDestroyed)
                ++people;
            if (auto* car = t->gameObject()->GetComponent<ps::TrafficVehicle>();
                car && !car->isDestroyed)
                ++cars;
        }
        ASSERT_LE(people, manager->maxSpawnLimit) << "at " << frame * dt << " s";
        ASSERT_LE(cars, manager->maxSpawnLimitraffic) << "at " << frame * dt << " s";
        ASSERT_EQ(people, manager->curPedestiansSpawned) << "at " << frame * dt << " s";
        ASSERT_EQ(cars, manager->curTrafficSpawned) << "at " << frame * dt << " s";
        // Cars among cars: never one in another, never one waiting for good.
        const auto& live = ps::TrafficVehicle::All();
        for (size_t i = 0; i < live.size(); ++i) {
            ASSERT_LT(live[i]->waited, kLongestWait) << live[i]->gameObject()->name() << " stuck";
            longestWait = std::max(longestWait, live[i]->waited);
            for (size_t k = i + 1; k < live.size(); ++k)
                ASSERT_FALSE(
                    kb::PedestrianSystem::Overlap(live[i]->footprint(), live[k]->footprint()))
                    << live[i]->gameObject()->name() << " and " << live[k]->gameObject()->name()
                    << " touch at " << frame * dt << " s";
        }
        mostPeople = std::max(mostPeople, people);
        mostCars = std::max(mostCars, cars);
    }
    // The drive met the city's life, up to its limits.
    EXPECT_EQ(mostPeople, manager->maxSpawnLimit);
    EXPECT_EQ(mostCars, manager->maxSpawnLimitraffic);
    std::cout << "longest a car waited for others: " << longestWait << " s\n";
}

}  // namespace
