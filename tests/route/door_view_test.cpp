// The door view at a stop and at a stand the route goes on from: while the
// camera is out at the door the driving HUD (the speed gauge with it) is put
// away, so the people walking through the door are in the clear and in the
// frame; when the camera is home the HUD and the controls are back.
#include "level/HUDListner.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "route/EndStand.h"
#include "route/pickupPoints.h"
#include "route_fixture.h"

namespace {

using kbtest::RouteTest;

struct DoorViewCase {
    const char* name;
    int mode, level;
    const char* stage;
};

class DoorViewTest : public RouteTest, public ::testing::WithParamInterface<DoorViewCase> {
  protected:
    bool GaugeShown() const {
        return hud->Speed && hud->Speed->gameObject()->activeInHierarchy() && hud->KMHNeedle &&
               hud->KMHNeedle->gameObject()->activeInHierarchy();
    }
    // The passenger from feet to head inside the picture, in front of the camera.
    static bool InFrame(kb::Camera& camera, kb::GameObject* person) {
        kb::Vec3 feet = person->transform()->position();
        for (kb::Vec3 p : {feet + kb::Vec3{0, 0.2f, 0}, feet + kb::Vec3{0, 1.6f, 0}}) {
            kb::Vec3 v = camera.WorldToViewportPoint(p, 16.f / 9.f);
            if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
        }
        return true;
    }
};

TEST_P(DoorViewTest, TheDrivingHudIsAwayWhileTheViewIsOutAndTheWalkersAreInFrame) {
    const DoorViewCase& c = GetParam();
    Level(c.mode, c.level);
    ASSERT_TRUE(GaugeShown()) << "the gauge shows while driving";
    kb::GameObject* point = Point(c.stage);
    ASSERT_NE(point, nullptr);
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return gadgets->doorOpen; }, 6), 0) << Log();
    EXPECT_TRUE(cam->stunt);
    std::vector<kb::GameObject*> walkers;
    for (const auto& p : gc->Passengerslist) walkers.push_back(p.get());
    ASSERT_FALSE(walkers.empty());

    // Every walker passes through the picture with nothing of the driving
    // HUD over it.
    kb::Camera* camera = kb::Camera::main();
    ASSERT_NE(camera, nullptr);
    std::vector<bool> seen(walkers.size(), false);
    bool hudEverShown = false;
    float back = Until(
        [&] {
            if (GaugeShown() || hud->PlayerHudCanvas->activeSelf()) hudEverShown = true;
            if (!cam->Reverse)
                for (size_t i = 0; i < walkers.size(); ++i)
                    if (walkers[i]->activeInHierarchy() && InFrame(*camera, walkers[i]))
                        seen[i] = true;
            return cam->Reverse;
        },
        45);
    ASSERT_GE(back, 0) << Log();
    EXPECT_FALSE(hudEverShown) << "the HUD stays away for the whole view";
    for (size_t i = 0; i < walkers.size(); ++i) EXPECT_TRUE(seen[i]) << walkers[i]->path();

    // Home again: the HUD and the controls come back together.
    ASSERT_GE(Until([&] { return !Held(); }, 15), 0) << gc->hold.Describe();
    EXPECT_TRUE(hud->PlayerHudCanvas->activeSelf());
    EXPECT_TRUE(GaugeShown());
    EXPECT_TRUE(hud->playerControlsPanel->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Stages, DoorViewTest,
                         ::testing::Values(DoorViewCase{"Stop", 0, 0, "Stop0"},
                                           DoorViewCase{"StandTheRouteGoesOnFrom", 3, 7, "Stand0"}),
                         [](const ::testing::TestParamInfo<DoorViewCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
