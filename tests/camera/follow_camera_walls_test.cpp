// The driving camera and what stands around it: a wall between the look point
// and the wanted place pulls the rig in front of the wall, at once, and it
// eases back out once the wall has gone; the bus's own body and trigger
// volumes never pull it; the camera key steps through the views.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace {

constexpr float kStep = 0.02f;

class FollowCameraWalls : public ::testing::Test {
  protected:
    kb::Engine engine;
    kb::GameObject* bus = nullptr;
    kb::GameObject* rig = nullptr;
    kb::FollowCamera* follow = nullptr;

    void SetUp() override {
        engine.ResetActiveScene("T");
        // A bus with its body: a kinematic Rigidbody, a long box around the
        // look point, and a second box on a child (a bonnet) reaching back
        // past where the camera rests.
        bus = kb::GameObject::Create("Bus");
        bus->setTag("Player");
        bus->transform()->setPosition({0, 0, 0});
        bus->AddComponent<kb::Rigidbody>()->isKinematic = true;
        auto* body = bus->AddComponent<kb::BoxCollider>();
        body->center = {0, 1.7f, 0};
        body->size = {2.5f, 3, 12};
        kb::GameObject* part = kb::GameObject::Create("Part");
        part->transform()->SetParent(bus->transform(), false);
        auto* far = part->AddComponent<kb::BoxCollider>();
        far->center = {0, 3, -12};
        far->size = {1, 8, 16};
        rig = kb::GameObject::Create("Vehiclecamera");
        kb::GameObject* p = kb::GameObject::Create("Pivot");
        p->transform()->SetParent(rig->transform(), false);
        kb::GameObject* c = kb::GameObject::Create("Camera");
        c->transform()->SetParent(p->transform(), false);
        c->AddComponent<kb::Camera>();
        follow = rig->AddComponent<kb::FollowCamera>();
        follow->distance = 10;
        follow->height = 4;
        follow->lookAtHeight = 2;
    }
    kb::Vec3 LookPoint() const { return bus->transform()->position() + kb::Vec3{0, 2, 0}; }
    float FromLookPoint() const { return kb::Distance(rig->transform()->position(), LookPoint()); }
    float WantedDistance() const {
        kb::FollowView v = follow->currentView();
        return kb::Distance({0, v.height, -v.distance}, {0, 2, 0});
    }
    // A wall across the road behind the bus, its near face `z` metres back.
    kb::GameObject* Wall(float z, bool trigger = false) {
        kb::GameObject* w = kb::GameObject::Create("Wall");
        w->transform()->setPosition({0, 5, z - 0.5f});
        auto* box = w->AddComponent<kb::BoxCollider>();
        box->size = {30, 10, 1};
        box->isTrigger = trigger;
        return w;
    }
    void Press(const std::string& button) {
        int id = engine.AddInputHook([button] { kb::Input::SetButton(button, true); });
        engine.Frame(kStep);
        engine.RemoveInputHook(id);
        int up = engine.AddInputHook([button] { kb::Input::SetButton(button, false); });
        engine.Frame(kStep);
        engine.RemoveInputHook(up);
    }
};

TEST_F(FollowCameraWalls, NothingInBetweenLeavesItAtItsDistanceDespiteTheBusOwnBody) {
    engine.Frame(kStep);
    engine.RunFor(1, kStep);
    EXPECT_NEAR(FromLookPoint(), WantedDistance(), 1e-3f);
    EXPECT_NEAR(rig->transform()->position().z, -10, 1e-3f);
}

TEST_F(FollowCameraWalls, AWallInBetweenPullsItInFrontOfTheWallAtOnce) {
    engine.Frame(kStep);
    Wall(-6);
    engine.Frame(kStep);  // the very next frame: in front of the wall
    kb::Vec3 p = rig->transform()->position();
    EXPECT_GT(p.z, -6 + follow->collisionRadius - 1e-3f);
    EXPECT_LT(p.z, -4.5f);  // as far back as the wall allows, not into the bus
    // Still on the line from the look point, looking at it.
    kb::Vec3 toLook = (LookPoint() - p).normalized();
    kb::Vec3 line = (kb::Vec3{0, 4, -10} - kb::Vec3{0, 2, 0}).normalized();
    EXPECT_GT(kb::Dot(-toLook, line), 0.9999f);
    EXPECT_GT(kb::Dot(rig->transform()->forward(), toLook), 0.9999f);
    engine.RunFor(2, kStep);
    EXPECT_GT(rig->transform()->position().z, -6 + follow->collisionRadius - 1e-3f);
}

TEST_F(FollowCameraWalls, AWallBeyondTheWantedPlaceOrATriggerDoesNotPullIt) {
    struct Case {
        float z;
        bool trigger;
    } cases[] = {{-12, false}, {-6, true}};
    for (Case c : cases) {
        SCOPED_TRACE(c.z);
        kb::GameObject* w = Wall(c.z, c.trigger);
        engine.Frame(kStep);
        engine.RunFor(0.5f, kStep);
        EXPECT_NEAR(FromLookPoint(), WantedDistance(), 1e-3f);
        kb::Object::Destroy(w);
        engine.Frame(kStep);
    }
}

TEST_F(FollowCameraWalls, OnceTheWallIsGoneItEasesBackOut) {
    engine.Frame(kStep);
    kb::GameObject* w = Wall(-6);
    engine.RunFor(1, kStep);
    float pulled = FromLookPoint();
    ASSERT_LT(pulled, WantedDistance() - 2);
    kb::Object::Destroy(w);
    engine.Frame(kStep);
    engine.Frame(kStep);
    float next = FromLookPoint();
    EXPECT_GT(next, pulled);                   // going out...
    EXPECT_LT(next, WantedDistance() - 0.5f);  // ...not in one jump
    engine.RunFor(4, kStep);
    EXPECT_NEAR(FromLookPoint(), WantedDistance(), 0.02f);
}

TEST_F(FollowCameraWalls, TheCameraKeyStepsThroughTheViewsAndWrapsRound) {
    follow->views = {kb::FollowView{6, 2.5f}, kb::FollowView{16, 10}};
    engine.Frame(kStep);
    const float expected[] = {6, 16, 10};
    for (float d : expected) {
        Press("Camera");
        EXPECT_EQ(follow->currentView().distance, d);
        engine.RunFor(3, kStep);
        EXPECT_NEAR(FromLookPoint(), WantedDistance(), 0.05f) << "view at " << d;
    }
    EXPECT_EQ(follow->view, 0);
    // Without a button name the key does nothing; the operation still works.
    follow->cycleButton = "";
    Press("Camera");
    EXPECT_EQ(follow->view, 0);
    follow->NextView();
    EXPECT_EQ(follow->view, 1);
}

TEST_F(FollowCameraWalls, LooksAtTheFollowPivotOfThePlayerWhenItHasOne) {
    kb::GameObject* look = kb::GameObject::Create("FollowPivot");
    look->transform()->SetParent(bus->transform(), false);
    look->transform()->setLocalPosition({0, 2.5f, -2});
    engine.Frame(kStep);
    EXPECT_EQ(follow->target.get(), look->transform());
}

}  // namespace
