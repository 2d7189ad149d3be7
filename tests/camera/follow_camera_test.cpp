// The driving camera rig: where it settles, how it follows a turn, that it
// holds still while paused, and that the pivot below it is left alone.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "platform/camera.h"
#include "platform/time.h"

namespace {

class FollowCameraTest : public ::testing::Test {
  protected:
    kb::Engine engine;
    kb::GameObject* bus = nullptr;
    kb::GameObject* rig = nullptr;
    kb::Transform* pivot = nullptr;
    kb::Camera* cam = nullptr;
    kb::FollowCamera* follow = nullptr;

    void SetUp() override {
        engine.ResetActiveScene("T");
        bus = kb::GameObject::Create("Bus");
        bus->setTag("Player");
        bus->transform()->setPosition({10, 0, 20});
        rig = kb::GameObject::Create("Vehiclecamera");
        kb::GameObject* p = kb::GameObject::Create("Pivot");
        p->transform()->SetParent(rig->transform(), false);
        kb::GameObject* c = kb::GameObject::Create("Camera");
        c->transform()->SetParent(p->transform(), false);
        c->setTag("MainCamera");
        cam = c->AddComponent<kb::Camera>();
        pivot = p->transform();
        follow = rig->AddComponent<kb::FollowCamera>();
        follow->distance = 10;
        follow->height = 5;
    }

    // Where the rig rests behind the bus with its present heading.
    kb::Vec3 RestingPlace() const {
        kb::Vec3 f = bus->transform()->forward();
        f.y = 0;
        f = f.normalized();
        return bus->transform()->position() - f * follow->distance + kb::Vec3{0, follow->height, 0};
    }
};

TEST_F(FollowCameraTest, FindsThePlayerAndSettlesBehindItLookingAtIt) {
    engine.Frame(0.02f);
    EXPECT_EQ(follow->target.get(), bus->transform());
    EXPECT_EQ(follow->pivotTransform(), pivot);
    EXPECT_EQ(follow->camera(), cam);
    EXPECT_LT(kb::Distance(rig->transform()->position(), RestingPlace()), 1e-3f);
    kb::Vec3 toBus = (bus->transform()->position() + kb::Vec3{0, follow->lookAtHeight, 0} -
                      cam->transform()->position())
                         .normalized();
    EXPECT_GT(kb::Dot(cam->transform()->forward(), toBus), 0.9999f);
}

TEST_F(FollowCameraTest, SwingsRoundSmoothlyAfterATurnAndConvergesBehind) {
    engine.Frame(0.02f);
    bus->transform()->setEulerAngles({0, 90, 0});
    bus->transform()->setPosition({30, 2, 20});
    engine.Frame(0.02f);
    // One frame later the rig has not jumped round: smoothing, not a snap.
    EXPECT_GT(kb::Distance(rig->transform()->position(), RestingPlace()), 3.f);
    engine.RunFor(4, 0.02f);
    EXPECT_LT(kb::Distance(rig->transform()->position(), RestingPlace()), 0.05f);
    // The same settling happens with a different frame length.
    bus->transform()->setEulerAngles({0, 200, 0});
    engine.RunFor(4, 1.f / 60);
    EXPECT_LT(kb::Distance(rig->transform()->position(), RestingPlace()), 0.05f);
}

TEST_F(FollowCameraTest, HoldsStillWhilePausedAndFollowsOnResume) {
    engine.Frame(0.02f);
    kb::Vec3 before = rig->transform()->position();
    kb::Time::setTimeScale(0);
    bus->transform()->setEulerAngles({0, 120, 0});
    engine.RunFor(1, 0.02f);
    EXPECT_EQ(rig->transform()->position(), before);
    kb::Time::setTimeScale(1);
    engine.RunFor(5, 0.02f);
    EXPECT_LT(kb::Distance(rig->transform()->position(), RestingPlace()), 0.05f);
}

TEST_F(FollowCameraTest, LeavesThePivotToOthersAndTheCameraRidesOnIt) {
    engine.Frame(0.02f);
    // The door view slides the pivot and turns it; the rig must not undo it.
    const kb::Vec3 doorOffset{3, -1, 6};
    const kb::Quat doorTurn = kb::Quat::Euler(0, -40, 0);
    pivot->setLocalPosition(doorOffset);
    pivot->setLocalRotation(doorTurn);
    bus->transform()->setPosition({12, 0, 25});
    engine.RunFor(2, 0.02f);
    EXPECT_EQ(pivot->localPosition(), doorOffset);
    EXPECT_EQ(pivot->localRotation(), doorTurn);
    EXPECT_LT(
        kb::Distance(cam->transform()->position(), rig->transform()->TransformPoint(doorOffset)),
        1e-3f);
    EXPECT_LT(kb::Distance(rig->transform()->position(), RestingPlace()), 0.05f);
}

TEST_F(FollowCameraTest, SwitchingOnAgainSnapsBehindATeleportedTarget) {
    engine.Frame(0.02f);
    rig->SetActive(false);
    bus->transform()->setPosition({-200, 0, 400});
    bus->transform()->setEulerAngles({0, 45, 0});
    rig->SetActive(true);
    engine.Frame(0.02f);
    EXPECT_LT(kb::Distance(rig->transform()->position(), RestingPlace()), 1e-3f);

    // A reset to a save point far away, camera on: it cuts there too...
    bus->transform()->setPosition({300, 0, 0});
    bus->transform()->setEulerAngles({0, 270, 0});
    engine.Frame(0.02f);
    EXPECT_LT(kb::Distance(rig->transform()->position(), RestingPlace()), 1e-3f);
    // ...while driving on (a few metres a frame) is followed smoothly.
    bus->transform()->setPosition({296, 0, 0});
    bus->transform()->setEulerAngles({0, 300, 0});
    engine.Frame(0.02f);
    EXPECT_GT(kb::Distance(rig->transform()->position(), RestingPlace()), 1.f);
}

TEST_F(FollowCameraTest, DistanceAndHeightSetAtRunTimeTakeEffect) {
    engine.Frame(0.02f);
    follow->distance = 14;
    follow->height = 3;
    engine.RunFor(5, 0.02f);
    EXPECT_LT(kb::Distance(rig->transform()->position(), RestingPlace()), 0.05f);
}

}  // namespace
