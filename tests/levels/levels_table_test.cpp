// Every level of both modes, built from its description file on the real
// content by its address, as the level scene loads it: the bus starts on the
// road in its lane, every route object stands on drivable ground that the
// navigation mesh reaches from the start, the chain of stages runs in order
// to the finish, and the level fits its data record (coins, speed signs,
// enough fuel to reach a station or the finish).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/LevelsData.h"
#include "level/LevelHandler.h"
#include "level_fixture.h"
#include "platform/vehicle.h"
#include "route/EndStand.h"
#include "route/RefuelingController.h"
#include "route/pickupPoints.h"
#include "world/LevelRoute.h"

namespace {

struct ModeCase {
    int mode;
    int levels;
    const char* world;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode " << c.mode << " (" << c.world << ")";
}

class LevelsTableTest : public kbtest::LevelTest, public ::testing::WithParamInterface<ModeCase> {};

bool IsStage(const std::string& kind) {
    return kind == "stop" || kind == "stand" || kind == "station" || kind == "finish";
}

// Under a point, below whatever is the object's own: drivable ground (the
// world's ground, or a bridge's deck) at road height, nothing else.
void ExpectOnGround(kb::Vec3 p, kb::GameObject* own, const std::string& what) {
    auto hits =
        kb::Physics::RaycastAll({p.x, 40, p.z}, {0, -1, 0}, 80, kb::Physics::kDefaultRaycastLayers,
                                kb::QueryTriggerInteraction::Ignore);
    for (const kb::RaycastHit& h : hits) {
        kb::GameObject* g = h.collider->gameObject();
        if (own && g->transform()->IsChildOf(own->transform())) continue;
        EXPECT_TRUE(g->name() == "Ground" || g->name() == "BridgeDeck")
            << what << " stands on " << g->path();
        EXPECT_NEAR(h.point.y, 0, 0.01f) << what << " on " << g->path();
        return;
    }
    ADD_FAILURE() << what << ": nothing under it";
}

TEST_P(LevelsTableTest, EveryLevelBuildsOnItsRoadsAndFitsItsData) {
    const ModeCase& mc = GetParam();
    ASSERT_NE(BuildWorld(mc.world), nullptr);
    std::set<std::vector<std::string>> routes;
    std::vector<float> lengths;
    for (int n = 0; n < mc.levels; ++n) {
        const std::string file =
            "levels/mode" + std::to_string(mc.mode) + "/" + std::to_string(n) + ".json";
        SCOPED_TRACE(file);
        auto load = kb::Addressables::LoadAssetAsync(
            "Assets/_Project/AdressableAssets/prefabs/LevelMode" + std::to_string(mc.mode) + "/" +
            std::to_string(n) + ".prefab");
        engine.Frame(0.02f);
        ASSERT_TRUE(load->succeeded) << load->error;
        kb::GameObject* level = kb::Instantiate(load->resultAs<kb::GameObject>());
        ASSERT_NE(level, nullptr);
        kb::Physics::SyncTransforms();
        EXPECT_EQ(level->name(), "Level");
        auto* handler = level->GetComponent<kb::LevelHandler>();
        auto* route = level->GetComponent<kb::LevelRoute>();
        ASSERT_TRUE(handler && route);
        EXPECT_EQ(route->world, mc.world);
        routes.insert(route->junctions);
        const kb::LanePath lane = route->Lane();
        lengths.push_back(lane.length());

        // The bus starts on the road, in its lane, facing along the route.
        kb::Transform* spawn = handler->vehicleSpawnPoint.get();
        ASSERT_NE(spawn, nullptr);
        EXPECT_EQ(spawn->gameObject()->name(), "SpawnPoint");
        float lateral = 0;
        float d = lane.Nearest(spawn->position(), &lateral);
        EXPECT_NEAR(d, route->spawnDistance, 0.5f);
        EXPECT_NEAR(lateral, 0, 0.2f);
        EXPECT_NEAR(std::remainder(spawn->eulerAngles().y - lane.HeadingAt(d), 360.f), 0, 1);
        ExpectOnGround(spawn->position(), nullptr, "the spawn point");

        // Every route object on drivable ground, reached over the mesh.
        ASSERT_EQ(route->objects.size(), route->kinds.size());
        ASSERT_EQ(route->objects.size(), route->distances.size());
        EXPECT_TRUE(std::is_sorted(route->distances.begin(), route->distances.end()));
        std::vector<kb::GameObject*> points;
        for (size_t i = 0; i < route->objects.size(); ++i) {
            kb::GameObject* o = route->objects[i].get();
            ASSERT_NE(o, nullptr);
            const std::string what = route->kinds[i] + " '" + o->name() + "'";
            kb::Vec3 p = o->transform()->position();
            ExpectOnGround(p, o, what);
            kb::NavMeshPath path;
            kb::NavMesh::CalculatePath(spawn->position(), {p.x, 0, p.z}, kb::NavMesh::AllAreas,
                                       path);
            EXPECT_EQ(path.status, kb::NavMeshPathStatus::PathComplete) << what;
            if (IsStage(route->kinds[i])) {
                kb::Transform* pt = o->transform()->Find("Point");
                ASSERT_NE(pt, nullptr) << what;
                points.push_back(pt->gameObject());
                lane.Nearest(p, &lateral);
                EXPECT_NEAR(lateral, 0, 0.2f) << what << " is off the lane";
            }
        }

        // The stages in order: the first listening, each handing on to the next
        // through its own component (a stop's next point, a station's next
        // stop; a stand ends the level unless more of the route follows it),
        // the finish last.
        ASSERT_FALSE(points.empty());
        for (size_t k = 0; k < points.size(); ++k) {
            kb::GameObject* pt = points[k];
            EXPECT_EQ(pt->activeSelf(), k == 0) << pt->path();
            kb::GameObject* after = k + 1 < points.size() ? points[k + 1] : nullptr;
            bool finishNext = after && after->tag() == "Finish";
            if (auto* stop = pt->GetComponent<kb::pickupPoints>()) {
                EXPECT_EQ(stop->nextpoint.get(), after) << pt->path();
                EXPECT_EQ(stop->currentpoint.get(), pt);
                ASSERT_NE(stop->StandPasengers.get(), nullptr) << pt->path();
                EXPECT_GT(stop->StandPasengers->transform()->childCount(), 0) << pt->path();
            } else if (auto* stand = pt->GetComponent<kb::EndStand>()) {
                EXPECT_EQ(stand->nextpoint.get(), finishNext ? nullptr : after) << pt->path();
                EXPECT_NE(stand->pasngerdrop.get(), nullptr) << pt->path();
            } else if (auto* station = pt->GetComponent<kb::RefuelingController>()) {
                EXPECT_EQ(station->NextStop.get(), after) << pt->path();
            } else {
                EXPECT_EQ(after, nullptr) << pt->path() << " hands on to nothing";
                EXPECT_EQ(pt->tag(), "Finish");
            }
        }

        // What the data record asks for.
        auto* data = kb::Resources::Load<kb::LevelsData>(kb::LevelsData::AddressOf(mc.mode, n));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(route->objective, data->Objectives);
        if (data->Iscoin) {
            EXPECT_GE(route->CountOf("coin"), kb::Constants::CoinsLimit);
        }
        if (data->IsSpeedLimit) {
            kb::GameObject* sign = route->NextOf("speedlimit");
            ASSERT_NE(sign, nullptr) << "no 80 sign";
            float first = route->distances[static_cast<size_t>(
                std::find(route->kinds.begin(), route->kinds.end(), "speedlimit") -
                route->kinds.begin())];
            EXPECT_LT(first - route->spawnDistance, 60) << "the first 80 sign comes late";
        } else {
            EXPECT_EQ(route->CountOf("speedlimit"), 0);
        }
        // Fuel: at the engine's highest revs all the way, crawling at 3 m/s and
        // standing 12 s at every stage before it, the tank reaches the first
        // station, or the finish when there is none.
        const float burn = kb::VehicleTuning{}.maxRpm / 10000.f * data->fuelConsumptionRate;
        bool lowFuel = data->ByDefaultFuellow || data->FuelTank < 0.5f * data->fuelTankCapacity;
        if (lowFuel) {
            EXPECT_GT(route->CountOf("station"), 0) << "a low tank and no station";
        }
        float stagesBefore = 0, target = -1;
        for (size_t i = 0; i < route->kinds.size() && target < 0; ++i) {
            if (route->kinds[i] == "station" || route->kinds[i] == "finish")
                target = route->distances[i];
            else if (IsStage(route->kinds[i]))
                stagesBefore += 1;
        }
        float seconds = (target - route->spawnDistance) / 3.f + 12 * stagesBefore;
        EXPECT_LT(seconds * burn, data->FuelTank) << "the tank runs dry before " << target << " m";
        kb::Object::Destroy(level);
        engine.Frame(0.02f);
    }
    // Each level its own route, the first the shortest and the last the longest.
    EXPECT_EQ(static_cast<int>(routes.size()), mc.levels);
    ASSERT_EQ(static_cast<int>(lengths.size()), mc.levels);
    EXPECT_EQ(std::min_element(lengths.begin(), lengths.end()) - lengths.begin(), 0);
    EXPECT_EQ(std::max_element(lengths.begin(), lengths.end()) - lengths.begin(), mc.levels - 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelsTableTest,
                         ::testing::Values(ModeCase{0, 15, "city"}, ModeCase{3, 10, "offroad"}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) {
                             return "Mode" + std::to_string(i.param.mode);
                         });

}  // namespace
