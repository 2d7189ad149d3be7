// Drop-off stands on the real levels: the passengers who get off walk out 5 s
// after the bus halts and the last one out completes the level; a stand with
// more people than the bus has paths lets off as many as there are paths; a
// stand in the middle of a route gives the bus back instead; and a drop-off
// that never finishes still ends.
#include "level/HUDListner.h"
#include "platform/path_follower.h"
#include "route/Droppassengers.h"
#include "route/EndStand.h"
#include "route/pickupPoints.h"
#include "route_fixture.h"

namespace {

using kbtest::RouteTest;

TEST_F(RouteTest, TheLastPassengerOffAtTheFinalStandCompletesTheLevel) {
    Level(0, 1);
    kb::GameObject* point = Point("Stand0");
    auto* stand = point->GetComponent<kb::EndStand>();
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->nextpoint.get(), nullptr) << "only the finish follows";
    kb::GameObject* group = stand->pasngerdrop.get();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->activeSelf());
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return stand->visiting; }, 0.5f), 0);
    EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, 50);
    float opened = Until([&] { return gadgets->doorOpen; }, 6);
    EXPECT_NEAR(opened, 5, 0.05);
    EXPECT_TRUE(group->activeSelf());
    // The view is of the last door, the one they leave by.
    ASSERT_EQ(cam->TargetpointList.size(), 3u);
    EXPECT_EQ(cam->TargetPoint.get(), cam->TargetpointList[2].get());
    ASSERT_EQ(gc->Passengerslist.size(), 4u);
    // Each starts on its seat, inside the bus.
    kb::GameObject* first = group->transform()->GetChild(0)->gameObject();
    kb::Vec3 seat = gadgets->Droppath[0]->GetWaypoint(0).position;
    EXPECT_LT(kb::Distance(first->transform()->position(), seat), 0.05f);
    ASSERT_GE(Until([&] { return gc->lvelcongrats; }, 40), 0) << Log();
    EXPECT_EQ(log.Count("Droppassengers isLastPassenger"), 1);
    EXPECT_TRUE(stand->done);
    // The completion sequence runs on to the complete panel.
    ASSERT_GE(Until([&] { return gc->levelComplete; }, 6), 0) << Log();
    EXPECT_TRUE(hud->CompletePanel->activeSelf());
}

TEST_F(RouteTest, AStandLetsOffNoMoreThanThePathsAndTheExtraOnesStayPut) {
    Level(0, 4);  // its stand has five getting off
    auto* stand = Point("Stand0")->GetComponent<kb::EndStand>();
    kb::GameObject* group = stand->pasngerdrop.get();
    ASSERT_EQ(group->transform()->childCount(), 5);
    kb::GameObject* fifth = group->transform()->GetChild(4)->gameObject();
    kb::Vec3 at = fifth->transform()->position();
    IntoTrigger(Point("Stand0"));
    ASSERT_GE(Until([&] { return gadgets->doorOpen; }, 6), 0);
    EXPECT_EQ(stand->called, 4);
    ASSERT_GE(Until([&] { return gc->lvelcongrats; }, 40), 0) << Log();
    EXPECT_LT(kb::Distance(fifth->transform()->position(), at), 1e-4f);
    EXPECT_FALSE(fifth->GetComponent<kb::Droppassengers>()->counted);
}

TEST_F(RouteTest, AStandWithMoreRouteAfterItGivesTheBusBackAndShowsTheNextStage) {
    Level(3, 7);  // a stand, then a stop, then the finish
    kb::GameObject* point = Point("Stand0");
    auto* stand = point->GetComponent<kb::EndStand>();
    ASSERT_NE(stand->nextpoint.get(), nullptr);
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return stand->done; }, 45), 0) << Log();
    EXPECT_FALSE(gc->lvelcongrats);
    EXPECT_TRUE(stand->nextpoint->activeSelf());
    EXPECT_FALSE(point->activeSelf());
    ASSERT_GE(Until([&] { return !Held(); }, 15), 0) << gc->hold.Describe();
    EXPECT_FALSE(gc->selectedvehiclerigidbody->isKinematic);
}

TEST_F(RouteTest, ADropOffWhosePassengersNeverPassEndsTheLevelAfterItsTimeLimit) {
    Level(0, 1);
    kb::GameObject* point = Point("Stand0");
    auto* stand = point->GetComponent<kb::EndStand>();
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return gadgets->doorOpen; }, 6), 0);
    for (int i = 0; i < stand->pasngerdrop->transform()->childCount(); ++i)
        stand->pasngerdrop->transform()->GetChild(i)->GetComponent<kb::SplineFollower>()->speed = 0;
    float ended = Until([&] { return gc->lvelcongrats; }, stand->closeAfter + 1);
    ASSERT_GE(ended, 0) << Log();
    EXPECT_NEAR(ended, stand->closeAfter, 0.05);
}

}  // namespace
