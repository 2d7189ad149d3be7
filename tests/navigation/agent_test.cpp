// Agents: arrival at the destination or short of it by the stopping distance,
// planning while stopped, scaled time, warping, and moves from outside.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/time.h"

namespace kb {
namespace {

// Mesh heights lie up to one voxel above the ground, so places are compared
// across the ground.
float Across(Vec3 a, Vec3 b) {
    return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z});
}

class Agents : public ::testing::Test {
  protected:
    Agents() {
        engine.ResetActiveScene("T");
        NavMeshSources src;
        src.AddRectangle({0, 0, 0}, {40, 40});
        src.AddObstacle({0, 2, 0}, {10, 4, 10});
        std::string err;
        EXPECT_TRUE(NavMesh::Build(src, {}, err)) << err;
        go = GameObject::Create("walker");
        go->transform()->setPosition({-15, 0, -15});
        agent = go->AddComponent<NavMeshAgent>();
    }
    ~Agents() override {
        Time::setTimeScale(1);
        NavMesh::RemoveAllNavMeshData();
    }
    // Runs until the agent stops moving or `seconds` pass; answers the time taken.
    float RunUntilStill(float seconds) {
        const float dt = 0.02f;
        float t = 0;
        int still = 0;
        while (t < seconds && still < 5) {
            Vec3 before = go->transform()->position();
            engine.Frame(dt);
            t += dt;
            still = go->transform()->position() == before ? still + 1 : 0;
        }
        return t;
    }
    Engine engine;
    GameObject* go = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(Agents, WalksAroundTheObstacleAndArrives) {
    const Vec3 target{15, 0, 15};
    ASSERT_TRUE(agent->SetDestination(target));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    const float planned = agent->remainingDistance();
    EXPECT_GT(planned, Distance(Vec3{-15, 0, -15}, target));  // the block is in the way

    float maxStep = 0;
    float t = 0;
    while (t < 30 && agent->remainingDistance() > 0) {
        Vec3 before = go->transform()->position();
        engine.Frame(0.02f);
        t += 0.02f;
        if (t > 0.03f) maxStep = std::max(maxStep, Across(before, go->transform()->position()));
        // Never inside the block.
        Vec3 p = go->transform()->position();
        EXPECT_FALSE(std::fabs(p.x) < 5 && std::fabs(p.z) < 5) << "at t=" << t;
    }
    EXPECT_LT(Across(go->transform()->position(), target), 0.05f);
    EXPECT_NEAR(go->transform()->position().y, 0.f, 0.2f);
    EXPECT_LE(maxStep, agent->speed * 0.02f + 1e-4f);
    // At 3.5 m/s with 8 m/s^2 the walk takes a little over length / speed.
    EXPECT_GT(t, planned / agent->speed);
    EXPECT_LT(t, planned / agent->speed + 1.5f);
    engine.Frame(0.02f);
    EXPECT_EQ(agent->velocity(), Vec3{});
    // Facing its last heading (north-east-ish, towards +X/+Z).
    Vec3 f = go->transform()->forward();
    EXPECT_GT(f.x + f.z, 0.5f);
}

TEST_F(Agents, HaltsAtTheStoppingDistance) {
    agent->stoppingDistance = 3;
    const Vec3 target{-15, 0, 15};  // straight north over open ground
    ASSERT_TRUE(agent->SetDestination(target));
    RunUntilStill(20);
    EXPECT_NEAR(agent->remainingDistance(), 3.f, 0.05f);
    EXPECT_NEAR(Across(go->transform()->position(), target), 3.f, 0.05f);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(Agents, StoppedAgentPlansEveryCallButNeverMoves) {
    agent->isStopped = true;
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    engine.RunFor(1, 0.02f);
    EXPECT_EQ(go->transform()->position(), (Vec3{-15, 0, -15}));  // not even snapped
    ASSERT_GE(agent->path().corners.size(), 3u);
    EXPECT_EQ(agent->path().corners.front(), agent->nextPosition());
    // A new destination gives a new path at once.
    ASSERT_TRUE(agent->SetDestination({-15, 0, 15}));
    EXPECT_EQ(agent->path().corners.size(), 2u);
    EXPECT_NEAR(agent->path().corners.back().z, 15.f, 0.01f);

    // An unreachable destination keeps the last path, and says so once.
    MemoryLogSink log;
    EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
    EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
    EXPECT_EQ(log.Count("NavMeshAgent 'walker'"), 1);
    EXPECT_EQ(agent->path().corners.size(), 2u);
}

TEST_F(Agents, PausedGameHoldsTheAgent) {
    ASSERT_TRUE(agent->SetDestination({-15, 0, 15}));
    engine.RunFor(1, 0.02f);
    Vec3 at = go->transform()->position();
    EXPECT_GT(at.z, -14.f);
    Time::setTimeScale(0);
    engine.RunFor(1, 0.02f);
    EXPECT_EQ(go->transform()->position(), at);
    Time::setTimeScale(1);
    engine.Frame(0.02f);
    EXPECT_GT(go->transform()->position().z, at.z);
}

TEST_F(Agents, WarpAndOutsideMovesReplaceTheAgentsPlace) {
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    ASSERT_TRUE(agent->Warp({15, 0, -15}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_NEAR(go->transform()->position().x, 15.f, 0.01f);
    EXPECT_FALSE(agent->Warp({500, 0, 0}));
    EXPECT_NEAR(go->transform()->position().x, 15.f, 0.01f);

    // Moved by other code while walking: the walk goes on from the new place.
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    engine.Frame(0.02f);
    go->transform()->setPosition({-15, 0, 15});
    engine.Frame(0.02f);
    EXPECT_LT(go->transform()->position().x, -14.f);
    EXPECT_GT(agent->remainingDistance(), 28.f);
    RunUntilStill(30);
    EXPECT_LT(Across(go->transform()->position(), Vec3{15, 0, 15}), 0.05f);
}

TEST_F(Agents, ANewLevelMeshTakesOverFromTheOld) {
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    EXPECT_TRUE(agent->isOnNavMesh());
    // The next level's ground lies elsewhere: the agent is no longer on a mesh.
    NavMeshSources far;
    far.AddRectangle({200, 0, 0}, {20, 20});
    std::string err;
    ASSERT_TRUE(NavMesh::Build(far, {}, err)) << err;
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({200, 0, 0}));
    // Once it stands on the new ground it plans on it.
    go->transform()->setPosition({195, 0, 0});
    ASSERT_TRUE(agent->SetDestination({205, 0, 5}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->remainingDistance(), Distance(Vec3{195, 0, 0}, Vec3{205, 0, 5}), 0.3f);
}

TEST_F(Agents, NoMeshMeansNoPath) {
    NavMesh::RemoveAllNavMeshData();
    MemoryLogSink log;
    EXPECT_FALSE(agent->SetDestination({15, 0, 15}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->isOnNavMesh());
    engine.RunFor(0.2f, 0.02f);
    EXPECT_EQ(go->transform()->position(), (Vec3{-15, 0, -15}));
}

// The same walk in two fresh worlds lands on the same bits every frame.
std::vector<Vec3> Walk() {
    Engine engine;
    engine.ResetActiveScene("T");
    NavMeshSources src;
    src.AddRectangle({0, 0, 0}, {40, 40});
    src.AddObstacle({0, 2, 0}, {10, 4, 10}, 30);
    std::string err;
    EXPECT_TRUE(NavMesh::Build(src, {}, err)) << err;
    GameObject* go = GameObject::Create("walker");
    go->transform()->setPosition({-15, 0, -12});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->stoppingDistance = 1;
    EXPECT_TRUE(agent->SetDestination({14, 0, 13}));
    std::vector<Vec3> track;
    for (int i = 0; i < 600; ++i) {
        engine.Frame(1 / 60.f);
        track.push_back(go->transform()->position());
        if (i == 200) agent->SetDestination({-14, 0, 15});
    }
    NavMesh::RemoveAllNavMeshData();
    return track;
}

TEST(AgentRuns, RepeatBitForBit) {
    auto a = Walk(), b = Walk();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)));
    EXPECT_FALSE(a.front() == a.back());
}

TEST(MeshSurface, BuildsTheLevelMeshFromItsSceneDescription) {
    Engine engine;
    engine.ResetActiveScene("T");
    GameObject* level = GameObject::Create("level");
    level->SetActive(false);
    level->transform()->setPosition({100, 0, 0});
    auto* surface = level->AddComponent<NavMeshSurface>();
    surface->rectangles = {NavMeshRect{{0, 0, 0}, {30, 8}, 0, 0},
                           NavMeshRect{{11, 0, 15}, {8, 30}, 0, 0}};
    level->SetActive(true);  // awakes and builds
    ASSERT_NE(NavMesh::active(), nullptr);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({88, 0, 0}, {111, 0, 28}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {111, 0, 28}, NavMesh::AllAreas, path));

    Object::Destroy(level);
    engine.Frame(0.02f);
    EXPECT_EQ(NavMesh::active(), nullptr);
}

}  // namespace
}  // namespace kb
