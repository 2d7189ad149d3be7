// What the level's parts find on each bus prefab by name: the doors, the door
// views, the follow camera's pivot, the lamp points and the walking paths, in
// places that make sense for the bus they are on (kerb side is +X).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/path_follower.h"
#include "tests/buses/bus_fixture.h"

namespace {

using kbtest::BusCase;
using kbtest::BusOnRoad;

class BusPrefab : public ::testing::TestWithParam<BusCase> {
  protected:
    void SetUp() override {
        road = std::make_unique<BusOnRoad>(GetParam().index);
        ASSERT_TRUE(road->ready());
        // Back at the origin, unturned: local and world positions agree.
        road->bus->transform()->setPosition({0, 0, 0});
        auto* box = road->bus->GetComponent<kb::BoxCollider>();
        ASSERT_NE(box, nullptr);
        halfWidth = box->size.x / 2;
        front = box->center.z + box->size.z / 2;
        rear = box->center.z - box->size.z / 2;
        floor = box->center.y - box->size.y / 2;
    }
    kb::Transform* Find(const std::string& path) {
        kb::Transform* t = road->bus->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path << " missing";
        return t;
    }
    bool Inside(kb::Vec3 p) const {
        return p.x > -halfWidth && p.x < halfWidth && p.z > rear && p.z < front + 2;
    }
    void CheckPaths(kb::Transform* group, bool boarding);
    std::unique_ptr<BusOnRoad> road;
    float halfWidth = 0, front = 0, rear = 0, floor = 0;
};

TEST_P(BusPrefab, IsThePlayersAndHasItsDoorsOnTheKerbSide) {
    EXPECT_EQ(road->bus->tag(), "Player");
    kb::Transform* door = Find("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_GT(door->position().x, halfWidth - 0.1f);
    for (const kb::WheelSetup& w : road->vc->wheels) EXPECT_NE(w.model.get(), nullptr) << w.name;
}

TEST_P(BusPrefab, DoorViewsLookAtTheDoorFromOutside) {
    kb::Transform* door = Find("Door");
    kb::Transform* right = Find("CameraPoints/DoorViewRight");
    kb::Transform* left = Find("CameraPoints/DoorViewLeft");
    ASSERT_TRUE(door && right && left);
    EXPECT_GT(right->position().x, halfWidth + 1);
    EXPECT_LT(left->position().x, -halfWidth - 1);
    // The view keeps the driving camera's heading (ahead along the bus), so
    // the door must lie ahead of it.
    EXPECT_GT(door->position().z, right->position().z + 3);
    EXPECT_GT(right->position().y, 1.5f);
}

TEST_P(BusPrefab, TheFollowPivotIsOnTheBusAboveItsFloor) {
    kb::Transform* p = Find("FollowPivot");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Inside(p->position()));
    EXPECT_GT(p->position().y, floor + 1);
}

TEST_P(BusPrefab, LampPointsSitAtTheirCorners) {
    struct Lamp {
        const char* name;
        int side;  // -1 left, 1 right
        bool atFront;
    };
    const Lamp lamps[] = {{"HeadlightL", -1, true},   {"HeadlightR", 1, true},
                          {"BrakeL", -1, false},      {"BrakeR", 1, false},
                          {"ReverseL", -1, false},    {"ReverseR", 1, false},
                          {"IndicatorFL", -1, true},  {"IndicatorFR", 1, true},
                          {"IndicatorRL", -1, false}, {"IndicatorRR", 1, false}};
    for (const Lamp& l : lamps) {
        SCOPED_TRACE(l.name);
        kb::Transform* t = Find(std::string("Lights/") + l.name);
        if (!t) continue;
        kb::Vec3 p = t->position();
        EXPECT_GT(p.x * static_cast<float>(l.side), 0.3f);
        if (l.atFront) {
            EXPECT_GT(p.z, front - 0.5f);
        } else {
            EXPECT_LT(p.z, rear + 0.5f);
        }
    }
}

// Every path runs between the pavement outside the kerb-side door and a seat.
void BusPrefab::CheckPaths(kb::Transform* group, bool boarding) {
    ASSERT_NE(group, nullptr);
    ASSERT_GE(group->childCount(), 3);
    ASSERT_LE(group->childCount(), 4);
    for (kb::Transform* c : group->children()) {
        SCOPED_TRACE(c->gameObject()->name());
        auto* path = c->gameObject()->GetComponent<kb::SplinePath>();
        ASSERT_NE(path, nullptr);
        ASSERT_GE(path->waypointCount(), 3);
        kb::Vec3 first = path->GetWaypoint(0).position;
        kb::PathWaypoint lastWp = path->GetWaypoint(path->waypointCount() - 1);
        kb::Vec3 outside = boarding ? first : lastWp.position;
        kb::Vec3 seat = boarding ? lastWp.position : first;
        EXPECT_GT(outside.x, halfWidth + 1);
        EXPECT_LT(outside.y, 0.5f);  // on the pavement
        EXPECT_TRUE(Inside(seat)) << seat.x << " " << seat.z;
        EXPECT_NEAR(seat.y, floor, 0.2f);
        if (boarding) {  // seated facing ahead
            EXPECT_NEAR(kb::Angle(lastWp.rotation, kb::Quat::identity()), 0.f, 1.f);
        }
        EXPECT_GT(path->length(), 3);
    }
}

TEST_P(BusPrefab, BoardingAndAlightingPathsLinkThePavementAndTheSeats) {
    CheckPaths(Find("BoardingPaths"), true);
    CheckPaths(Find("AlightingPaths"), false);
}

INSTANTIATE_TEST_SUITE_P(Buses, BusPrefab, ::testing::ValuesIn(kbtest::kBuses), kbtest::PrintCase);

}  // namespace
