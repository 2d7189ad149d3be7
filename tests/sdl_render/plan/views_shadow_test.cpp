// The frame's plan without a window, for what the cameras ask: the views in
// drawing order with their pixels and far planes, the lamps of an item drawn
// by itself, and the box the sun's shadow map covers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "frontends/sdl/render/frame_plan.h"
#include "frontends/sdl/render/mesh_library.h"
#include "platform/camera.h"
#include "platform/render.h"

namespace {

using kb::Vec3;

class ViewPlanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kb::Materials::Clear();
        kb::QualitySettings::Reset();
        kb::RenderSettings::Reset();
        engine = std::make_unique<kb::Engine>();
        engine->ResetActiveScene("Views");
    }
    void TearDown() override {
        plan.Clear();
        engine.reset();
        kb::Materials::Clear();
    }
    kb::Camera* Cam(float depth, kb::Rect rect, bool ortho = false) {
        auto* c = kb::GameObject::Create("Camera")->AddComponent<kb::Camera>();
        c->depth = depth;
        c->rect = rect;
        c->orthographic = ortho;
        return c;
    }
    std::unique_ptr<kb::Engine> engine;
    kb::MeshLibrary meshes;
    kb::FramePlan plan;
};

TEST_F(ViewPlanTest, ViewsComeInDepthOrderWithTheirPixelsAndFarPlanes) {
    kb::QualitySettings::SetQualityLevel(0);  // draws to 150 m
    kb::Camera* main = Cam(1, {0, 0, 1, 1});
    main->farClipPlane = 1000;
    kb::Camera* inset = Cam(0, {0.5f, 0, 0.5f, 0.5f});
    inset->farClipPlane = 80;
    kb::Camera* map = Cam(2, {0, 0.75f, 0.25f, 0.25f}, true);
    map->farClipPlane = 400;
    Cam(3, {0.2f, 0.2f, 0, 0.5f});  // no area: not drawn
    const auto views = kb::FramePlan::CameraViews(1280, 720);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].x, 640);
    EXPECT_EQ(views[0].y, 0);
    EXPECT_EQ(views[0].width, 640);
    EXPECT_EQ(views[0].height, 360);
    EXPECT_FLOAT_EQ(views[0].farPlane, 80);  // the camera asks less than the quality
    EXPECT_EQ(views[1].width, 1280);
    EXPECT_FLOAT_EQ(views[1].farPlane, 150);  // never past the quality's distance
    EXPECT_GT(views[1].fovY, 0);
    EXPECT_EQ(views[2].fovY, 0);  // orthographic
    EXPECT_FLOAT_EQ(views[2].farPlane, 400);
    EXPECT_EQ(views[2].y, 540);
}

TEST_F(ViewPlanTest, WithoutACameraAnOverviewFillsTheTarget) {
    const auto views = kb::FramePlan::CameraViews(800, 600);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].width, 800);
    EXPECT_EQ(views[0].height, 600);
    // It looks towards the origin.
    EXPECT_LT(kb::Dot(views[0].forward, views[0].position), 0);
}

TEST_F(ViewPlanTest, AnItemIsLitByTheLampsThatReachItsBoxOnly) {
    kb::QualitySettings::SetQualityLevel(2);
    auto box = [](Vec3 p) {
        auto* g = kb::GameObject::Create("Bus");
        g->transform()->setPosition(p);
        g->transform()->setLocalScale({2.5f, 3, 12});
        g->AddComponent<kb::MeshFilter>()->mesh = "box";
        return g->AddComponent<kb::MeshRenderer>();
    };
    box({0, 1.5f, 0});
    box({100, 1.5f, 0});
    auto* lamp = kb::GameObject::Create("Lamp");
    lamp->transform()->setPosition({0, 6, 9});  // 3 m past the first bus's end
    auto* l = lamp->AddComponent<kb::Light>();
    l->type = kb::LightType::Point;
    l->range = 8;
    Cam(0, {0, 0, 1, 1})->transform()->setPosition({50, 10, -60});
    engine->Frame(0.02f);
    plan.Gather(meshes);
    ASSERT_EQ(plan.items().size(), 2u);
    const auto views = kb::FramePlan::CameraViews(1280, 720);
    std::vector<kb::ViewLamp> lamps;
    plan.ViewLamps(views[0], lamps);
    ASSERT_EQ(lamps.size(), 1u);
    for (const kb::DrawItem& it : plan.items()) {
        kb::LampSlots slots;
        plan.PickLamps(lamps, it.center, it.halfSize, views[0].position, slots);
        const bool near = it.center.x < 50;
        EXPECT_EQ(slots.chosen, near ? 1 : 0) << it.center.x;
        EXPECT_EQ(slots.slots, near ? 2 : 0);
    }
}

TEST_F(ViewPlanTest, TheShadowAreaCoversTheGroundAheadAndStaysOnWholeTexels) {
    kb::ViewSetup v;
    v.position = {10, 2, 20};
    v.forward = {0, 0, 1};
    const Vec3 sun = Vec3{0.3f, 0.8f, -0.5f}.normalized();
    const int size = 1024;
    const float distance = 60;
    const kb::ShadowArea a = kb::FramePlan::ShadowAreaFor(v, sun, distance, size);
    auto inside = [&](const kb::ShadowArea& area, Vec3 p) {
        Vec3 q = area.lookup.MultiplyPoint(p);
        return q.x > 0 && q.x < 1 && q.y > 0 && q.y < 1 && q.z > 0 && q.z < 1;
    };
    for (float ahead : {1.f, 15.f, 30.f, 55.f})
        for (float side : {-12.f, 0.f, 12.f})
            EXPECT_TRUE(inside(a, v.position + Vec3{side, -2, ahead})) << ahead << " " << side;
    EXPECT_FALSE(inside(a, v.position + Vec3{0, -2, 200}));
    EXPECT_FALSE(inside(a, v.position + Vec3{0, -2, -80}));  // behind the camera

    // A small move shifts the map by whole texels only: fixed ground keeps
    // its place on the map's texel grid, so shadow edges do not crawl.
    const Vec3 ground = v.position + Vec3{3, -2, 20};
    kb::ViewSetup moved = v;
    moved.position = v.position + Vec3{0.37f, 0, 0.11f};
    const kb::ShadowArea b = kb::FramePlan::ShadowAreaFor(moved, sun, distance, size);
    const Vec3 p = a.lookup.MultiplyPoint(ground), q = b.lookup.MultiplyPoint(ground);
    for (float d : {(p.x - q.x) * size, (p.y - q.y) * size}) EXPECT_NEAR(d, std::round(d), 1e-2f);
}

}  // namespace
