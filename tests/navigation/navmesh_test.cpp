// Path queries: going around an obstacle, partial and invalid answers, area
// masks, sampling, repeatability, and builds that must fail cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/navigation.h"

namespace kb {
namespace {

// True when the segment a-b passes within `margin` of the box's footprint
// (checked at 5 cm steps).
bool CrossesBox(Vec3 a, Vec3 b, Vec3 center, Vec3 size, float margin) {
    int steps = static_cast<int>(Distance(a, b) / 0.05f) + 1;
    for (int i = 0; i <= steps; ++i) {
        Vec3 p = Lerp(a, b, static_cast<float>(i) / static_cast<float>(steps));
        if (std::fabs(p.x - center.x) < size.x / 2 + margin &&
            std::fabs(p.z - center.z) < size.z / 2 + margin)
            return true;
    }
    return false;
}

float Length(const NavMeshPath& p) {
    float d = 0;
    for (size_t i = 1; i < p.corners.size(); ++i) d += Distance(p.corners[i - 1], p.corners[i]);
    return d;
}

class Mesh : public ::testing::Test {
  protected:
    // A 40 m square of ground with a 10 m block in the middle; a second 10 m
    // island 5 m east of it; a pavement strip (area 1) that is the only link
    // from the ground to a third island to the north.
    void SetUp() override {
        src.AddRectangle({0, 0, 0}, {40, 40});
        src.AddObstacle(kBlock, kBlockSize);
        src.AddRectangle({30, 0, 0}, {10, 10});
        src.AddRectangle({0, 0.1f, 25}, {4, 12}, 0, 1);
        src.AddRectangle({0, 0, 36}, {12, 12});
        std::string err;
        ASSERT_TRUE(data.Build(src, settings, err)) << err;
    }
    const Vec3 kBlock{0, 2, 0}, kBlockSize{10, 4, 10};
    NavMeshSources src;
    NavMeshBuildSettings settings;
    NavMeshData data;
};

TEST_F(Mesh, PathGoesAroundTheObstacle) {
    NavMeshPath path;
    Vec3 from{-15, 0, 0.5f}, to{15, 0, -0.5f};
    ASSERT_TRUE(data.CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);  // a straight line would cross the block
    EXPECT_LT(Distance(path.corners.front(), from), 0.3f);
    EXPECT_LT(Distance(path.corners.back(), to), 0.3f);
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(CrossesBox(path.corners[i - 1], path.corners[i], kBlock, kBlockSize,
                                settings.agentRadius * 0.5f))
            << "segment " << i;
    // Around, but not a long detour: the two corners of the block's near side.
    EXPECT_GT(Length(path), 30.f);
    EXPECT_LT(Length(path), 36.f);

    // Open ground straight across: just the two ends.
    ASSERT_TRUE(data.CalculatePath({-15, 0, -15}, {15, 0, -15}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(Mesh, UnreachableTargetGivesPartialPathToTheNearestPoint) {
    NavMeshPath path;
    ASSERT_TRUE(data.CalculatePath({-15, 0, -15}, {30, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    // It ends on the ground's east edge, across the gap from the island.
    Vec3 end = path.corners.back();
    EXPECT_GT(end.x, 18.5f);
    EXPECT_LT(end.x, 20.f);
    EXPECT_LT(std::fabs(end.z), 10.f);
}

TEST_F(Mesh, AreaMaskDecidesWhetherThePavementMayBeUsed) {
    NavMeshPath path;
    Vec3 from{0, 0, -15}, north{0, 0, 38};
    ASSERT_TRUE(data.CalculatePath(from, north, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Area 0 only: the pavement is closed, and the target's island is not
    // reachable; the target still lies on the mesh of area 0, so the answer is
    // partial, stopping at the ground's north edge.
    ASSERT_TRUE(data.CalculatePath(from, north, 1 << 0, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().z, 20.f);
    // Pavement only: the start is not on an allowed area.
    EXPECT_FALSE(data.CalculatePath(from, north, 1 << 1, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(Mesh, PointsOffTheMeshGiveInvalidPaths) {
    NavMeshPath path;
    struct Case {
        Vec3 from, to;
    } cases[] = {
        {{-15, 0, -15}, {100, 0, 100}},   // end far outside
        {{100, 0, 100}, {-15, 0, -15}},   // start far outside
        {{-15, 0, -15}, {-15, 30, -15}},  // end high above
        {{0, 0, 0}, {-15, 0, -15}},       // start inside the block
        {{-15, 0, -15}, {NAN, 0, 0}},
    };
    for (const Case& c : cases) {
        path.corners = {Vec3{1, 2, 3}};
        path.status = NavMeshPathStatus::PathComplete;
        EXPECT_FALSE(data.CalculatePath(c.from, c.to, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
    }
    EXPECT_FALSE(data.CalculatePath({-15, 0, -15}, {15, 0, -15}, 0, path));
}

TEST_F(Mesh, SamplePositionFindsTheNearestMeshPoint) {
    NavMeshHit hit;
    ASSERT_TRUE(data.SamplePosition({-10, 1.5f, -10}, hit, 2, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.f, 0.2f);
    EXPECT_NEAR(hit.position.x, -10.f, 0.01f);
    EXPECT_NEAR(hit.distance, 1.5f, 0.2f);
    EXPECT_EQ(hit.mask, 1);
    ASSERT_TRUE(data.SamplePosition({0, 0.5f, 25}, hit, 1, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << 1);  // the pavement
    EXPECT_FALSE(data.SamplePosition({-10, 5, -10}, hit, 2, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(data.SamplePosition({-10, 0, -10}, hit, 2, 1 << 1));
}

TEST_F(Mesh, SameMeshAndQueryGiveTheSameBits) {
    NavMeshData again;
    std::string err;
    ASSERT_TRUE(again.Build(src, settings, err)) << err;
    EXPECT_EQ(again.polygonCount(), data.polygonCount());
    NavMeshPath a, b;
    ASSERT_TRUE(data.CalculatePath({-17, 0, 3}, {16, 0, -2}, NavMesh::AllAreas, a));
    ASSERT_TRUE(again.CalculatePath({-17, 0, 3}, {16, 0, -2}, NavMesh::AllAreas, b));
    ASSERT_EQ(a.corners.size(), b.corners.size());
    EXPECT_EQ(0, std::memcmp(a.corners.data(), b.corners.data(), a.corners.size() * sizeof(Vec3)));
}

// A grid of 8 m streets every 50 m, 400 m across.
NavMeshSources StreetGrid() {
    NavMeshSources src;
    for (int i = 0; i <= 8; ++i) {
        src.AddRectangle({-200.f + 50.f * i, 0, 0}, {8, 408});
        src.AddRectangle({0, 0, -200.f + 50.f * i}, {408, 8});
    }
    return src;
}

// Along the streets (cutting the corners at crossings), never across a block.
void ExpectOnStreets(const NavMeshPath& path) {
    auto onStreet = [](Vec3 p) {
        auto near = [](float v) { return std::fabs(v - 50.f * std::round(v / 50.f)) <= 4.f; };
        return near(p.x) || near(p.z);
    };
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (int k = 0; k <= 100; ++k)
            ASSERT_TRUE(onStreet(Lerp(path.corners[i - 1], path.corners[i], k / 100.f)))
                << "segment " << i;
}

TEST(MeshBuild, LargeLevelSpansManyTiles) {
    NavMeshBuildSettings s;
    s.tileSize = 64;              // many tiles, joined at their borders
    s.routeTableMaxPolygons = 0;  // the search itself crosses the tile borders
    NavMeshData data;
    std::string err;
    ASSERT_TRUE(data.Build(StreetGrid(), s, err)) << err;
    EXPECT_GT(data.tileCount(), 16);
    NavMeshPath path;
    ASSERT_TRUE(data.CalculatePath({-200, 0, -200}, {200, 0, 200}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ExpectOnStreets(path);
    EXPECT_GT(Length(path), 700.f);
    EXPECT_LE(Length(path), 800.f);
}

TEST(MeshBuild, RouteTableAnswersLikeTheSearch) {
    NavMeshData table, search;
    NavMeshBuildSettings off;
    off.routeTableMaxPolygons = 0;
    std::string err;
    ASSERT_TRUE(table.Build(StreetGrid(), {}, err)) << err;
    ASSERT_TRUE(search.Build(StreetGrid(), off, err)) << err;
    ASSERT_TRUE(table.hasRouteTable());
    ASSERT_FALSE(search.hasRouteTable());
    // Street points spread over the grid, paired in turn.
    std::vector<Vec3> pts;
    for (int k = 0; k < 40; ++k) {
        float line = -200.f + 50.f * static_cast<float>((k * 7) % 9);
        float along = -200.f + static_cast<float>((k * 137) % 400);
        pts.push_back(k % 2 ? Vec3{line, 0, along} : Vec3{along, 0, line});
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        NavMeshPath a, b;
        ASSERT_TRUE(table.CalculatePath(pts[i], pts[i + 1], NavMesh::AllAreas, a));
        ASSERT_TRUE(search.CalculatePath(pts[i], pts[i + 1], NavMesh::AllAreas, b));
        EXPECT_EQ(a.status, NavMeshPathStatus::PathComplete);
        EXPECT_EQ(a.corners.front(), b.corners.front());
        EXPECT_EQ(a.corners.back(), b.corners.back());
        // Both measure ways from portal middle to portal middle, which cannot
        // see how much a staircase of crossings gains once straightened, so
        // among equally long street routes either may pick the one with fewer
        // turns; the columns never take a notably longer way.
        EXPECT_LE(Length(a), Length(b) * 1.1f + 0.5f) << "pair " << i;
        ExpectOnStreets(a);
    }
}

TEST(MeshBuild, RouteTableLeavesMasksAndSeparateIslandsToTheSearch) {
    // Two islands, the second reachable only over area 1.
    NavMeshSources src;
    src.AddRectangle({0, 0, 0}, {20, 20});
    src.AddRectangle({0, 0, 17}, {4, 14}, 0, 1);
    src.AddRectangle({0, 0, 34}, {20, 20});
    src.AddRectangle({40, 0, 0}, {10, 10});
    NavMeshData data;
    std::string err;
    ASSERT_TRUE(data.Build(src, {}, err)) << err;
    ASSERT_TRUE(data.hasRouteTable());
    NavMeshPath path;
    ASSERT_TRUE(data.CalculatePath({0, 0, -5}, {0, 0, 38}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(data.CalculatePath({0, 0, -5}, {0, 0, 38}, 1, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().z, 11.f);
    ASSERT_TRUE(data.CalculatePath({0, 0, -5}, {40, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST(MeshBuild, TurnedObstacleCutsItsOwnFootprint) {
    // A 20 x 4 wall turned a quarter: it runs along Z, not X.
    NavMeshSources src;
    src.AddRectangle({0, 0, 0}, {40, 40});
    src.AddObstacle({0, 1, 0}, {20, 2, 4}, 90);
    NavMeshData data;
    std::string err;
    ASSERT_TRUE(data.Build(src, {}, err)) << err;
    NavMeshHit hit;
    EXPECT_FALSE(data.SamplePosition({0, 0, 8}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_TRUE(data.SamplePosition({8, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    NavMeshPath path;
    ASSERT_TRUE(data.CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(CrossesBox(path.corners[i - 1], path.corners[i], {0, 1, 0}, {4, 2, 20}, 0.2f));
    EXPECT_GT(Length(path), 20.f);
}

TEST(MeshBuild, BadSourcesFailAndKeepTheActiveMesh) {
    NavMeshSources good;
    good.AddRectangle({0, 0, 0}, {20, 20});
    std::string err;
    ASSERT_TRUE(NavMesh::Build(good, {}, err)) << err;
    NavMeshData* active = NavMesh::active();
    ASSERT_NE(active, nullptr);

    struct Case {
        const char* what;
        NavMeshSources src;
        NavMeshBuildSettings settings;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing", {}, {}});
    NavMeshSources onlyBox;
    onlyBox.AddObstacle({0, 1, 0}, {5, 2, 5});
    cases.push_back({"only obstacles", onlyBox, {}});
    NavMeshSources wall;
    wall.AddTriangle({0, 0, 0}, {0, 5, 0}, {5, 0, 0});  // vertical
    cases.push_back({"too steep", wall, {}});
    NavMeshSources tiny;
    tiny.AddRectangle({0, 0, 0}, {0.6f, 0.6f});
    cases.push_back({"narrower than the agent", tiny, {}});
    NavMeshSources badIndex = good;
    badIndex.indices[2] = 99;
    cases.push_back({"missing vertex", badIndex, {}});
    NavMeshSources badArea = good;
    badArea.areas[0] = 16;
    cases.push_back({"area out of range", badArea, {}});
    NavMeshSources nanVertex = good;
    nanVertex.vertices[0].x = NAN;
    cases.push_back({"not a number", nanVertex, {}});
    NavMeshBuildSettings badSettings;
    badSettings.agentHeight = 0;
    cases.push_back({"settings", good, badSettings});

    for (const Case& c : cases) {
        err.clear();
        EXPECT_FALSE(NavMesh::Build(c.src, c.settings, err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        EXPECT_EQ(NavMesh::active(), active) << c.what;
    }
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {5, 0, 5}, NavMesh::AllAreas, path));
    NavMesh::RemoveAllNavMeshData();
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, -5}, {5, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

}  // namespace
}  // namespace kb
