// The two guide lines over a small walkable square: straight across open
// mesh the golden path has two points and the displayed path a ribbon of
// points along the one leg, from the route object to the bus; when the
// bus leaves the mesh the displayed path keeps its last line while the
// golden path draws what the query answers (nothing).
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/line_renderer.h"
#include "platform/navigation.h"
#include "route/DisplayedPath.h"
#include "route/ShowGoldenPath.h"

namespace {

class GuideLineTest : public ::testing::Test {
  protected:
    GuideLineTest() : engine(kb::EngineConfig{"", 1}) {
        engine.ResetActiveScene("Guide");
        auto* ground = kb::GameObject::Create("Ground");
        auto* surface = ground->AddComponent<kb::NavMeshSurface>();
        surface->rectangles = {kb::NavMeshRect{}};
        surface->rectangles[0].size = {60, 60};
        surface->BuildNavMesh();
        bus = kb::GameObject::Create("Bus")->transform();
        bus->setPosition({10, 0, 20});
    }
    ~GuideLineTest() override { kb::NavMesh::SetActive(nullptr); }

    template <class Guide>
    Guide* MakeGuide(kb::Vec3 at) {
        auto* g = kb::GameObject::Create("Stop");
        g->transform()->setPosition(at);
        g->AddComponent<kb::LineRenderer>();
        if constexpr (std::is_same_v<Guide, kb::DisplayedPath>) g->AddComponent<kb::NavMeshAgent>();
        auto* guide = g->AddComponent<Guide>();
        guide->target = bus;
        return guide;
    }
    kb::Engine engine;
    kb::Transform* bus = nullptr;
};

TEST_F(GuideLineTest, StraightAcrossOpenMeshTheLineRunsFromTheStopToTheBus) {
    auto* shown = MakeGuide<kb::DisplayedPath>({-10, 0, -20});
    auto* golden = MakeGuide<kb::ShowGoldenPath>({-10, 0, -20});
    engine.Frame(0.02f);
    auto* a = shown->GetComponent<kb::LineRenderer>();
    auto* b = golden->GetComponent<kb::LineRenderer>();
    // The displayed path is a flat ribbon with a point every few metres
    // along the one straight leg, just above the mesh (no road under it).
    ASSERT_GE(a->positionCount(), 2);
    EXPECT_TRUE(a->flat);
    const std::vector<kb::Vec3>& pts = a->GetPositions();
    EXPECT_LT(kb::Distance(kb::Vec3{pts.front().x, 0, pts.front().z}, {-10, 0, -20}), 0.01f);
    EXPECT_NEAR(pts.back().x, 10, 0.5f);
    EXPECT_NEAR(pts.back().z, 20, 0.5f);
    const kb::Vec3 dir = (kb::Vec3{10, 0, 20} - kb::Vec3{-10, 0, -20}).normalized();
    for (size_t i = 0; i < pts.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        kb::Vec3 off = kb::Vec3{pts[i].x + 10, 0, pts[i].z + 20};
        EXPECT_LT(kb::Cross(off, dir).length(), 0.5f) << "on the straight leg";
        EXPECT_GT(pts[i].y, 0.0f);
        EXPECT_LT(pts[i].y, 0.5f) << "lying on the mesh, not raised over it";
        if (i > 0) {
            EXPECT_GT(kb::Dot(pts[i] - pts[i - 1], dir), 0.f) << "in order, stop to bus";
            EXPECT_LE(kb::Distance(pts[i], pts[i - 1]), shown->spacing + 0.01f);
        }
    }
    EXPECT_EQ(a->startWidth, 5);
    ASSERT_EQ(b->positionCount(), 2);
    EXPECT_NEAR(b->GetPosition(1).z, 20, 0.5f);
    EXPECT_LT(b->GetPosition(1).y, 1.0f) << "on the mesh";
    EXPECT_EQ(b->endWidth, 10);

    // The bus drives off the mesh.
    std::vector<kb::Vec3> last = a->GetPositions();
    bus->setPosition({300, 0, 300});
    engine.Frame(0.02f);
    EXPECT_EQ(a->GetPositions(), last) << "the displayed path keeps its last line";
    EXPECT_EQ(b->positionCount(), 0) << "the golden path has nothing to draw";
    // Back on: both follow again.
    bus->setPosition({-10, 0, 25});
    engine.Frame(0.02f);
    EXPECT_NEAR(a->GetPosition(a->positionCount() - 1).z, 25, 0.5f);
    EXPECT_NEAR(b->GetPosition(b->positionCount() - 1).z, 25, 0.5f);
    EXPECT_TRUE(a->enabled());
}

// Arrived: a few metres from its stop the ribbon is put away (no stub of
// paint under the door while people board), laid still, and back once the
// bus is further off than the guide's reach.
TEST_F(GuideLineTest, CloseToItsStopTheRibbonIsPutAwayAndComesBackFurtherOff) {
    auto* shown = MakeGuide<kb::DisplayedPath>({-10, 0, -20});
    auto* line = shown->GetComponent<kb::LineRenderer>();
    const struct {
        kb::Vec3 bus;
        bool drawn;
    } cases[] = {
        {{10, 0, 20}, true}, {{-10, 0, -12}, false}, {{-10, 0, 0}, true}, {{-12, 0, -19}, false}};
    for (const auto& c : cases) {
        bus->setPosition(c.bus);
        engine.Frame(0.02f);
        const float away = kb::Distance(c.bus, {-10, 0, -20});
        SCOPED_TRACE(std::to_string(away) + " m from the stop");
        EXPECT_EQ(line->enabled(), c.drawn);
        ASSERT_GE(line->positionCount(), 2) << "laid all the same";
        EXPECT_NEAR(line->GetPosition(line->positionCount() - 1).z, c.bus.z, 0.5f);
    }
}

}  // namespace
