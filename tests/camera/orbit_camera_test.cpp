// The vehicle screen's orbit camera: drags turn it within its limits, it
// turns by itself only after the idle wait, and it keeps its distance.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/camera.h"
#include "platform/time.h"

namespace {

class OrbitCameraTest : public ::testing::Test {
  protected:
    kb::Engine engine;
    kb::GameObject* shown = nullptr;
    kb::OrbitCamera* orbit = nullptr;
    void SetUp() override {
        engine.ResetActiveScene("T");
        shown = kb::GameObject::Create("DisplayPoint");
        shown->transform()->setPosition({0, 0, 5});
        kb::GameObject* c = kb::GameObject::Create("ShopCamera");
        c->AddComponent<kb::Camera>();
        orbit = c->AddComponent<kb::OrbitCamera>();
        orbit->target = shown->transform();
        orbit->autoRotate = false;
        orbit->minPitch = 5;
        orbit->maxPitch = 50;
        orbit->pitch = 15;
        orbit->dragSensitivity = 0.5f;
    }
};

TEST_F(OrbitCameraTest, DragsTurnTheViewWithinTheLimits) {
    struct Case {
        const char* what;
        bool limitYaw;
        kb::Vec2 drag;
        float yaw, pitch;
    };
    const Case cases[] = {
        {"drag right raises yaw", false, {40, 0}, 20, 15},
        {"drag up lowers pitch to its floor", false, {0, 100}, 0, 5},
        {"drag down raises pitch to its ceiling", false, {0, -400}, 0, 50},
        {"yaw wraps round without limits", false, {500, 0}, -110, 15},
        {"yaw stops at its limit", true, {500, 0}, 90, 15},
        {"yaw stops at the other limit", true, {-500, 0}, -90, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orbit->yaw = 0;
        orbit->pitch = 15;
        orbit->limitYaw = c.limitYaw;
        orbit->minYaw = -90;
        orbit->maxYaw = 90;
        orbit->BeginDrag();
        // In several moves, as a finger reports them.
        for (int i = 0; i < 4; ++i) orbit->Drag({c.drag.x / 4, c.drag.y / 4});
        orbit->EndDrag();
        EXPECT_NEAR(orbit->yaw, c.yaw, 1e-3f);
        EXPECT_NEAR(orbit->pitch, c.pitch, 1e-3f);
    }
    orbit->Drag({NAN, 3});  // a broken event changes nothing
    EXPECT_TRUE(std::isfinite(orbit->yaw) && std::isfinite(orbit->pitch));
}

TEST_F(OrbitCameraTest, CameraChasesTheAnglesAndKeepsItsDistance) {
    engine.Frame(0.02f);
    orbit->Drag({120, -40});
    engine.RunFor(3, 0.02f);
    EXPECT_NEAR(orbit->shownYaw(), orbit->yaw, 0.01f);
    EXPECT_NEAR(orbit->shownPitch(), orbit->pitch, 0.01f);
    kb::Transform* t = orbit->transform();
    kb::Vec3 centre = shown->transform()->position() + orbit->targetOffset;
    EXPECT_NEAR(kb::Distance(t->position(), centre), orbit->distance, 1e-3f);
    EXPECT_GT(kb::Dot(t->forward(), (centre - t->position()).normalized()), 0.9999f);
    // Height above the centre follows the pitch.
    EXPECT_NEAR(t->position().y - centre.y, orbit->distance * std::sin(orbit->pitch * kb::kDeg2Rad),
                1e-3f);
}

TEST_F(OrbitCameraTest, AutoRotatesOnlyAfterTheIdleWaitAndEvenWhileTimeIsStopped) {
    orbit->autoRotate = true;
    orbit->idleDelay = 2;
    orbit->autoRotateSpeed = 10;
    engine.Frame(0.02f);
    orbit->BeginDrag();
    engine.RunFor(5, 0.02f);
    EXPECT_NEAR(orbit->yaw, 0, 1e-4f);  // held by the finger
    orbit->EndDrag();
    engine.RunFor(1.5f, 0.02f);
    EXPECT_NEAR(orbit->yaw, 0, 1e-4f);  // still inside the idle wait
    kb::Time::setTimeScale(0);          // a popup stopping game time
    engine.RunFor(1.5f, 0.02f);
    EXPECT_NEAR(orbit->yaw, 10, 0.3f);  // turning for the last second
    orbit->Drag({2, 0});
    float afterDrag = orbit->yaw;
    engine.RunFor(1, 0.02f);
    EXPECT_NEAR(orbit->yaw, afterDrag, 1e-4f);  // a drag restarts the wait
    kb::Time::setTimeScale(1);
}

}  // namespace
