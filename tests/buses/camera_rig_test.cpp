// The shipped camera rig behind a shipped bus: it finds the bus by itself,
// rests behind it looking at its follow pivot, draws far enough for a city,
// steps through its views on the camera key, and a building behind the bus
// pulls it in front of the building while the bus's own body never does.
#include <gtest/gtest.h>

#include <memory>

#include "platform/camera.h"
#include "platform/input.h"
#include "tests/buses/bus_fixture.h"

namespace {

using kbtest::BusOnRoad;
using kbtest::kStep;

class RigBehindBus : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        road = std::make_unique<BusOnRoad>(GetParam());
        ASSERT_TRUE(road->ready());
        auto* tmpl = kb::Resources::Load<kb::GameObject>("prefabs/level/camera_rig");
        ASSERT_NE(tmpl, nullptr);
        rig = kb::Instantiate(tmpl);
        follow = rig->GetComponent<kb::FollowCamera>();
        ASSERT_NE(follow, nullptr);
        road->engine->RunFor(1, kStep);
    }
    kb::Vec3 Look() const {
        return follow->target->position() + kb::Vec3{0, follow->lookAtHeight, 0};
    }
    kb::Vec3 Eye() const { return follow->camera()->transform()->position(); }
    void Press(const std::string& button) {
        int down = road->engine->AddInputHook([button] { kb::Input::SetButton(button, true); });
        road->engine->Frame(kStep);
        road->engine->RemoveInputHook(down);
        int up = road->engine->AddInputHook([button] { kb::Input::SetButton(button, false); });
        road->engine->Frame(kStep);
        road->engine->RemoveInputHook(up);
    }
    std::unique_ptr<BusOnRoad> road;
    kb::GameObject* rig = nullptr;
    kb::FollowCamera* follow = nullptr;
};

TEST_P(RigBehindBus, FindsTheBusAndRestsBehindItLookingAtItsFollowPivot) {
    EXPECT_EQ(follow->target.get(), road->bus->transform()->Find("FollowPivot"));
    kb::Camera* cam = kb::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam, follow->camera());
    EXPECT_GE(cam->farClipPlane, 600);
    EXPECT_EQ(follow->pivotTransform(), rig->transform()->Find("Pivot"));
    kb::Vec3 fromBus = Eye() - Look();
    EXPECT_LT(kb::Dot(fromBus, road->bus->transform()->forward()), -8);  // behind
    EXPECT_GT(fromBus.y, 1);                                             // above
    kb::Vec3 wanted{0, follow->height - follow->lookAtHeight, -follow->distance};
    EXPECT_NEAR(follow->shownDistance(), wanted.length(), 0.05f);
    EXPECT_GT(kb::Dot(cam->transform()->forward(), (Look() - Eye()).normalized()), 0.999f);
}

TEST_P(RigBehindBus, TheCameraKeyCyclesBehindCloseAndHigh) {
    float behind = follow->shownDistance();
    Press("Camera");
    road->engine->RunFor(3, kStep);
    float close = follow->shownDistance();
    Press("Camera");
    road->engine->RunFor(4, kStep);
    float highUp = (Eye() - Look()).y;
    Press("Camera");
    road->engine->RunFor(4, kStep);
    EXPECT_LT(close, behind - 3);
    EXPECT_GT(highUp, 8);
    EXPECT_NEAR(follow->shownDistance(), behind, 0.05f);  // back to the first view
}

TEST_P(RigBehindBus, ABuildingBehindTheBusPullsTheCameraInFrontOfIt) {
    kb::Transform* bus = road->bus->transform();
    kb::Vec3 behindBus = Look() - bus->forward() * 9;  // between the bus and the camera
    kb::GameObject* b = kb::GameObject::Create("Building");
    b->transform()->setPosition({behindBus.x, 10, behindBus.z - 5});
    b->AddComponent<kb::BoxCollider>()->size = {40, 20, 10};
    road->engine->RunFor(0.5f, kStep);
    float wall = kb::Dot(behindBus - Look(), -bus->forward());
    EXPECT_LT(kb::Dot(Eye() - Look(), -bus->forward()), wall);
    EXPECT_LT(follow->shownDistance(), 9.5f);
}

INSTANTIATE_TEST_SUITE_P(ShortAndLong, RigBehindBus, ::testing::Values(3, 4));

}  // namespace
