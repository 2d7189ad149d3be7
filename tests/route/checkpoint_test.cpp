// Checkpoints and the reset on a level of the real content: the bus driven
// through a checkpoint's trigger takes it (once: it is gone afterwards), and
// the reset puts the bus, standing still, on the last checkpoint taken, or on
// the level's spawn point before any.
#include <cmath>

#include "route/PlayerTriggerListener.h"
#include "route_fixture.h"

namespace {

using kbtest::RouteTest;

class CheckpointTest : public RouteTest, public ::testing::WithParamInterface<int> {
  protected:
    // The level's checkpoint and a second one 40 m on along its heading.
    void TwoCheckpoints() {
        Level(0, 10);
        router = bus->GetComponent<kb::PlayerTriggerListener>();
        ASSERT_NE(router, nullptr);
        kb::Transform* route = kb::GameObject::Find("Level/Route")->transform();
        for (int i = 0; i < route->childCount(); ++i)
            if (route->GetChild(i)->gameObject()->tag() == "checkpoint")
                checkpoints.push_back(route->GetChild(i)->gameObject());
        ASSERT_EQ(checkpoints.size(), 1u);
        kb::Transform* first = checkpoints[0]->transform();
        checkpoints.push_back(kb::Instantiate(checkpoints[0], first->TransformPoint({0, 0, 40}),
                                              first->rotation(), route));
    }
    // Puts the bus across a checkpoint's line and lets the physics step see it.
    void DriveThrough(kb::GameObject* checkpoint) {
        kb::Transform* t = checkpoint->transform();
        bus->transform()->setPosition(t->position() + kb::Vec3{0, 0.05f, 0});
        bus->transform()->setRotation(t->rotation());
        Step(5);
    }
    // The bus somewhere else, moving, as it would be when the player resets.
    void DriveAway() {
        bus->transform()->setPosition(bus->transform()->position() + kb::Vec3{25, 0, 12});
        if (auto* rb = bus->GetComponent<kb::Rigidbody>()) {
            rb->setVelocity({3, 0, 8});
            rb->setAngularVelocity({0, 1, 0});
        }
    }

    kb::PlayerTriggerListener* router = nullptr;
    std::vector<kb::GameObject*> checkpoints;
};

TEST_P(CheckpointTest, TheResetPutsTheBusStillOnTheLastCheckpointTakenOrTheSpawnPoint) {
    const int taken = GetParam();
    TwoCheckpoints();
    ASSERT_EQ(router->Lastsavepoint.get(), gc->vehiclespawnpoint.get());
    for (int i = 0; i < taken; ++i) {
        DriveThrough(checkpoints[static_cast<size_t>(i)]);
        EXPECT_FALSE(checkpoints[static_cast<size_t>(i)]->activeSelf()) << "taken " << i;
    }
    for (size_t i = static_cast<size_t>(taken); i < checkpoints.size(); ++i)
        EXPECT_TRUE(checkpoints[i]->activeSelf()) << "not taken " << i;
    kb::Transform* expected = taken == 0 ? gc->vehiclespawnpoint.get()
                                         : checkpoints[static_cast<size_t>(taken - 1)]->transform();
    DriveAway();
    router->set_StatusVehicleReset();
    EXPECT_LT(kb::Distance(bus->transform()->position(), expected->position()), 1e-3f);
    kb::Quat a = bus->transform()->rotation(), b = expected->rotation();
    EXPECT_GT(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 0.9999f);
    auto* rb = bus->GetComponent<kb::Rigidbody>();
    EXPECT_LT(rb->velocity().length(), 1e-4f);
    EXPECT_LT(rb->angularVelocity().length(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Taken, CheckpointTest, ::testing::Values(0, 1, 2));

TEST_F(CheckpointTest, ACheckpointPassedAgainAfterAResetChangesNothing) {
    TwoCheckpoints();
    DriveThrough(checkpoints[0]);
    DriveThrough(checkpoints[1]);
    ASSERT_EQ(router->Lastsavepoint.get(), checkpoints[1]->transform());
    router->set_StatusVehicleReset();
    // Back across the first: it is gone, so the second stays the save point.
    DriveThrough(checkpoints[0]);
    EXPECT_EQ(router->Lastsavepoint.get(), checkpoints[1]->transform());
    DriveAway();
    router->set_StatusVehicleReset();
    EXPECT_LT(kb::Distance(bus->transform()->position(), checkpoints[1]->transform()->position()),
              1e-3f);
}

}  // namespace
