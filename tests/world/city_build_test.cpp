// The worlds built headless from the real content: what they hold, that a bus
// finds ground under every road and walls where the buildings are, that the
// navigation mesh joins the far corners, and that a build is repeatable.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/scene_file.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "world/CityBuilder.h"
#include "world_fixture.h"

namespace {

// Checks finished worlds by waking a prefab and then probing it with rays, mesh samples and path
// queries. Each row here feeds both parameterised tests: Build makes a copy with the row's
// weather, and the tests compare it with the row's bounds. The plain fixture further down uses no
// rows, but spawned cities or a builder filled by hand, to check copies, repeatability and
// refusals. A world builds when its object becomes active, so its fields have to be set before
// that.
struct WorldCase {
    const char* resource;
    int weather;
    int minRenderers, maxRenderers;
    int minLights;
    const char* corner1;  // two junctions far apart, joined over the mesh
    const char* corner2;
};

void PrintTo(const WorldCase& c, std::ostream* os) {
    *os << c.resource << " weather " << c.weather;
}

class WorldBuildTest : public kbtest::RealContentTest,
                       public ::testing::WithParamInterface<WorldCase> {
  protected:
    // A live copy of the world with the weather set before it wakes.
    kb::WorldBuilder* Build(const WorldCase& c) {
        auto* tmpl = kb::Resources::Load<kb::GameObject>(c.resource);
        if (!tmpl) return nullptr;
        // A child of an inactive parent does not wake, which leaves time to set the weather;
        // waking it first would build the world with the template's value.
        kb::GameObject* holder = kb::GameObject::Create("Holder");
        holder->SetActive(false);
        kb::GameObject* env = kb::Instantiate(tmpl, holder->transform());
        env->GetComponent<kb::WorldBuilder>()->weather = c.weather;
        holder->SetActive(true);
        // The tests cast rays without stepping the physics, so the placed colliders have to reach
        // it here.
        kb::Physics::SyncTransforms();
        return env->GetComponent<kb::WorldBuilder>();
    }
};

TEST_P(WorldBuildTest, BuildsWithGroundUnderTheRoadsAndAMeshAcrossThem) {
    const WorldCase& c = GetParam();
    kb::WorldBuilder* w = Build(c);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->built());
    const kb::WorldStats& s = w->stats();
    EXPECT_GE(s.renderers, c.minRenderers);
    EXPECT_LE(s.renderers, c.maxRenderers);
    EXPECT_GT(s.colliders, 40);
    EXPECT_GE(s.lights, c.minLights);
    // The rows other than night have minLights 0, which the check above always passes, so only an
    // exact zero catches a lamp lit by day.
    if (c.weather != 1) {
        EXPECT_EQ(s.lights, 0);  // lamps shine at night only
    }
    ASSERT_TRUE(s.navMeshBuilt);

    kb::RoadNetwork net;
    std::string err;
    ASSERT_TRUE(w->Network(net, err)) << err;
    // Straight down onto every junction and the middle of every road: the
    // ground, flat at 0, and nothing solid standing there.
    auto groundAt = [&](kb::Vec3 p, const std::string& what) {
        kb::RaycastHit hit;
        // The ray starts 40 m up and returns its first hit, so a box 3 m high standing on the spot
        // gives y = 3 and fails the height check. A miss leaves only the lambda, and the remaining
        // points are still tested.
        ASSERT_TRUE(kb::Physics::Raycast(p + kb::Vec3{0, 40, 0}, {0, -1, 0}, hit, 100,
                                         kb::Physics::kDefaultRaycastLayers,
                                         kb::QueryTriggerInteraction::Ignore))
            << what;
        EXPECT_NEAR(hit.point.y, 0, 0.01f) << what << " hit " << hit.gameObject()->path();
        kb::NavMeshHit nh;
        EXPECT_TRUE(kb::NavMesh::SamplePosition(p, nh, 1.5f, kb::NavMesh::AllAreas)) << what;
    };
    for (const kb::RoadJunction& j : net.junctions())
        if (!net.RoadsAt(j.id).empty()) groundAt(j.position, "junction " + j.id);
    // The lookups need no null check, since a network whose road names an unknown junction is
    // refused.
    for (const kb::RoadLink& r : net.roads())
        groundAt((net.FindJunction(r.from)->position + net.FindJunction(r.to)->position) * 0.5f,
                 "road " + r.from + "-" + r.to);

    kb::NavMeshPath path;
    ASSERT_TRUE(kb::NavMesh::CalculatePath(net.FindJunction(c.corner1)->position,
                                           net.FindJunction(c.corner2)->position,
                                           kb::NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, kb::NavMeshPathStatus::PathComplete);
}

TEST_P(WorldBuildTest, BuildingsAreWallsToADrivingBus) {
    const WorldCase& c = GetParam();
    kb::WorldBuilder* w = Build(c);
    ASSERT_NE(w, nullptr);
    // A ray at bumper height from 4 m in front of a building's front or back
    // meets a wall at its face: the building's own box, or the box of its row.
    int checked = 0;
    for (auto* r : w->gameObject()->GetComponentsInChildren<kb::MeshRenderer>()) {
        kb::GameObject* g = r->gameObject();
        if (g->name() != "Flats" && g->name() != "Shop" && g->name() != "House" &&
            g->name() != "Barn")
            continue;
        kb::Transform* t = g->transform();
        // Takes the mesh as one unit deep, so the scale is the depth in metres: a z scale of 12
        // puts the faces 6 m from the centre and the ray's start 10 m from it.
        float half = t->lossyScale().z * 0.5f;
        bool wall = false;
        for (float side : {-1.f, 1.f}) {
            kb::Vec3 dir = t->forward() * -side;
            kb::Vec3 from = t->position() + t->forward() * (side * (half + 4));
            from.y = 1;
            kb::RaycastHit hit;
            // Only a hit 3.7 to 4.3 m away counts as the face; something nearer, or a wall set
            // deeper, does not. One of the two sides is enough.
            if (kb::Physics::Raycast(from, dir, hit, 10, kb::Physics::kDefaultRaycastLayers,
                                     kb::QueryTriggerInteraction::Ignore) &&
                std::fabs(hit.distance - 4) < 0.3f)
                wall = true;
        }
        EXPECT_TRUE(wall) << g->path();
        if (++checked == 40) break;
    }
    // Buildings are picked by object name, so without this minimum a world with none of those
    // names would pass untested.
    EXPECT_GE(checked, 10);
}

// GoogleTest needs unique names without slashes, so the folder part is cut off: "prefabs/env/city"
// with weather 1 becomes "cityNight". The weather indexes the table and must stay within 0 to 3.
std::string WorldCaseName(const ::testing::TestParamInfo<WorldCase>& i) {
    static const char* const kWeathers[] = {"Day", "Night", "Autumn", "Snow"};
    std::string world = std::string(i.param.resource).substr(12);  // after "prefabs/env/"
    return world + kWeathers[i.param.weather];
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, WorldBuildTest,
    ::testing::Values(WorldCase{"prefabs/env/city", 0, 800, 5000, 0, "A1", "F5"},
                      WorldCase{"prefabs/env/city", 1, 800, 5000, 40, "A1", "F5"},
                      WorldCase{"prefabs/env/city", 2, 800, 5000, 0, "A1", "E5"},
                      WorldCase{"prefabs/env/city", 3, 800, 5000, 0, "F1", "B5"},
                      WorldCase{"prefabs/env/offroad", 0, 300, 3000, 0, "W0", "S3"},
                      WorldCase{"prefabs/env/offroad", 1, 300, 3000, 4, "E1", "S6"},
                      WorldCase{"prefabs/env/offroad", 3, 300, 3000, 0, "N4", "W0"}),
    WorldCaseName);

class CityBuildTest : public kbtest::RealContentTest {};

TEST_F(CityBuildTest, ACopyOfABuiltCityKeepsItsPiecesAndBuildsNoSecondSet) {
    kb::GameObject* env = Spawn("prefabs/env/city");
    ASSERT_NE(env, nullptr);
    int pieces = static_cast<int>(env->GetComponentsInChildren<kb::MeshRenderer>().size());
    // Copied from a world that is already built, so the copy comes with a Generated child; a
    // second build on waking would show as two of them or as more renderers.
    kb::GameObject* copy = kb::Instantiate(env);
    ASSERT_NE(copy, nullptr);
    int generated = 0;
    for (kb::Transform* t : copy->transform()->children())
        generated += t->gameObject()->name() == "Generated";
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(static_cast<int>(copy->GetComponentsInChildren<kb::MeshRenderer>().size()), pieces);
    kb::MemoryLogSink sink;
    EXPECT_FALSE(copy->GetComponent<kb::CityBuilder>()->Build());
    EXPECT_TRUE(sink.Contains("already built"));
}

TEST_F(CityBuildTest, TheSameDescriptionBuildsTheSameCity) {
    // Both cities are built in one process, one after the other, so a build that drew on state
    // left by the first would differ in the second.
    kb::GameObject* a = Spawn("prefabs/env/city");
    kb::GameObject* b = Spawn("prefabs/env/city");
    ASSERT_TRUE(a && b);
    kb::json ta = kb::WriteObjectTree(a->transform()->Find("Generated")->gameObject());
    kb::json tb = kb::WriteObjectTree(b->transform()->Find("Generated")->gameObject());
    EXPECT_EQ(ta, tb);
}

TEST_F(CityBuildTest, AnInvalidDescriptionBuildsNothingAndSaysWhy) {
    struct Case {
        std::vector<kb::RoadJunction> junctions;
        std::vector<kb::RoadLink> roads;
        const char* why;
    };
    const Case cases[] = {
        {{{"A", {0, 0, 0}}}, {{"A", "Q", 10, "asphalt"}}, "roads[0]: no junction 'Q'"},
        {{{"A", {0, 0, 0}}, {"A", {9, 0, 9}}}, {}, "junctions[1]: junction 'A' is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh sink for each case, so a message from an earlier one cannot satisfy the check.
        kb::MemoryLogSink sink;
        kb::GameObject* g = kb::GameObject::Create("BadCity");
        g->SetActive(false);
        auto* city = g->AddComponent<kb::CityBuilder>();
        city->junctions = c.junctions;
        city->roads = c.roads;
        g->SetActive(true);
        EXPECT_FALSE(city->built());
        EXPECT_TRUE(sink.Contains(std::string("World 'BadCity': ") + c.why));
    }
}

}  // namespace
