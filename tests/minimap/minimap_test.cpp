// Minimap views: following the vehicle, turning with it, mapping world points
// into the view, and the markers it lists.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/minimap.h"
#include "platform/time.h"

namespace {

using kb::Vec2;
using kb::Vec3;

class MinimapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kb::UI::SetScreenSize(1920, 1080);
        engine.ResetActiveScene("T");
        bus = kb::GameObject::Create("Bus");
        view = kb::GameObject::Create("MiniMap")->AddComponent<kb::MinimapView>();
        // A square view so both axes have the same scale: 40 m across.
        view->viewport = {0.75f, 0.5f, 0.25f, 0.25f * 1920 / 1080};
        view->size = 20;
        view->height = 80;
    }
    void Frame() { engine.Frame(1.f / 60); }
    static void ExpectNear(Vec2 a, Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4);
        EXPECT_NEAR(a.y, b.y, 1e-4);
    }
    kb::Engine engine;
    kb::GameObject* bus = nullptr;
    kb::MinimapView* view = nullptr;
};

TEST_F(MinimapTest, ViewFollowsTheTargetEveryFrameEvenWhilePaused) {
    // Pointed at the vehicle by name, as the level does when the bus is placed.
    ASSERT_TRUE(view->gameObject()->SendMessage("SetTarget", static_cast<kb::Object*>(bus)));
    bus->transform()->setPosition({100, 2, -50});
    Frame();
    EXPECT_EQ(view->transform()->position(), (Vec3{100, 82, -50}));
    // Looking straight down.
    Vec3 f = view->transform()->forward();
    EXPECT_NEAR(f.y, -1, 1e-5);

    kb::Time::setTimeScale(0);
    bus->transform()->setPosition({130, 2, -50});  // moved by a cutscene while paused
    Frame();
    EXPECT_EQ(view->transform()->position().x, 130.f);
    ExpectNear(view->WorldToViewport(bus->transform()->position()), {0.5f, 0.5f});

    // Without a target the view stays where it was.
    view->target = nullptr;
    bus->transform()->setPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(view->transform()->position().x, 130.f);
}

TEST_F(MinimapTest, NorthUpOrTurningWithTheVehicle) {
    view->SetTarget(bus);
    bus->transform()->setEulerAngles({0, 90, 0});  // heading east (+X)
    Frame();
    Vec3 ahead = bus->transform()->position() + Vec3{10, 0, 0};
    Vec3 north = bus->transform()->position() + Vec3{0, 0, 10};
    // North up: east is to the right, north is up; 10 m is a quarter of the 40 m view.
    ExpectNear(view->WorldToViewport(ahead), {0.75f, 0.5f});
    ExpectNear(view->WorldToViewport(north), {0.5f, 0.75f});

    view->followRotation = true;
    Frame();
    EXPECT_NEAR(view->yaw(), 90, 1e-3);
    // Turned with the bus: what lies ahead is up, north is to the left.
    ExpectNear(view->WorldToViewport(ahead), {0.5f, 0.75f});
    ExpectNear(view->WorldToViewport(north), {0.25f, 0.5f});
    Vec3 up = view->transform()->up();
    EXPECT_NEAR(up.x, 1, 1e-5);  // the camera's up points along the heading

    view->SetZoom(2);  // closer: the same point moves twice as far from the centre
    ExpectNear(view->WorldToViewport(ahead), {0.5f, 1.0f});
    view->SetZoom(100);
    EXPECT_EQ(view->zoom, view->maxZoom);
}

TEST_F(MinimapTest, MarkersInsideTheViewAndClampedToItsEdge) {
    view->SetTarget(bus);
    Frame();
    auto marker = [&](const char* name, Vec3 pos, int order, bool clamp) {
        kb::GameObject* g = kb::GameObject::Create(name);
        g->transform()->setPosition(pos);
        auto* m = g->AddComponent<kb::MinimapMarker>();
        m->order = order;
        m->clampToEdge = clamp;
        return m;
    };
    kb::MinimapMarker* stop = marker("Stop", {5, 0, 5}, 1, false);
    kb::MinimapMarker* far = marker("FarStand", {0, 0, 100}, 0, false);
    kb::MinimapMarker* fuel = marker("Fuel", {100, 0, 0}, 2, true);
    kb::MinimapMarker* self = marker("BusIcon", {0, 0, 0}, 0, false);
    self->rotateWithObject = true;
    self->gameObject()->transform()->setEulerAngles({0, 90, 0});
    (void)far;

    std::vector<kb::MinimapView::MarkerView> list = view->Markers();
    ASSERT_EQ(list.size(), 3u);  // the far stand is out of view and not clamped
    EXPECT_EQ(list[0].marker, self);
    EXPECT_EQ(list[1].marker, stop);
    EXPECT_EQ(list[2].marker, fuel);
    EXPECT_NEAR(list[0].rotation, -90, 1e-3);  // heading east: turned clockwise
    ExpectNear(list[1].viewportPosition, {0.625f, 0.625f});
    EXPECT_FALSE(list[2].inside);
    ExpectNear(list[2].viewportPosition, {1.0f, 0.5f});

    stop->gameObject()->SetActive(false);
    EXPECT_EQ(view->Markers().size(), 2u);
}

TEST_F(MinimapTest, ViewportInPixelsFromTheScreenOrFromAUIFrame) {
    kb::UIRect r = view->screenViewport();
    EXPECT_NEAR(r.x, 1440, 1e-3);
    EXPECT_NEAR(r.y, 540, 1e-3);

    kb::GameObject* canvas = kb::GameObject::Create("Canvas");
    canvas->AddComponent<kb::RectTransform>();
    canvas->AddComponent<kb::Canvas>();
    kb::GameObject* frame = kb::UI::CreateElement("MapFrame", canvas);
    auto* rt = frame->GetComponent<kb::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeDelta = {300, 300};
    view->viewportElement = rt;
    kb::UI::SetScreenSize(1280, 720);  // the frame scales with the canvas
    r = view->screenViewport();
    EXPECT_NEAR(r.xMax(), 1280, 1e-3);
    EXPECT_NEAR(r.width, 200, 1e-3);
    kb::UI::SetScreenSize(1920, 1080);
}

}  // namespace
