// Drop-off stands on the real levels: the passengers who get off walk out 5 s
// after the bus halts and the last one out completes the level; a stand with
// more people than the bus has paths lets off as many as there are paths; a
// stand in the middle of a route gives the bus back instead; a drop-off that
// never finishes still ends; and a stand with nobody to let off opens no door,
// completes nothing and lets the bus drive on to what comes next.
#include "level/HUDListner.h"
#include "platform/path_follower.h"
#include "platform/ui.h"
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

// A stand where nobody can get off: no drop-off group, or a bus without
// alighting paths. It is no drop-off: the marker goes when the door would have
// opened, the door stays shut, the level is not completed there, and the bus
// is given back with the route's next stage shown (the finish after the final
// stand, where the level can still end).
struct NobodyOffCase {
    const char* name;
    int mode, level;
    bool noGroup;  // else the bus has no alighting paths
    bool goesOn;   // more route after the stand than the finish
};

class NobodyOffTest : public RouteTest, public ::testing::WithParamInterface<NobodyOffCase> {};

TEST_P(NobodyOffTest, OpensNoDoorCompletesNothingAndLetsTheBusDriveOn) {
    const NobodyOffCase& c = GetParam();
    Level(c.mode, c.level);
    kb::GameObject* point = Point("Stand0");
    auto* stand = point->GetComponent<kb::EndStand>();
    ASSERT_NE(stand, nullptr);
    ASSERT_EQ(stand->nextpoint.get() != nullptr, c.goesOn);
    kb::GameObject* next = c.goesOn ? stand->nextpoint.get() : stand->finishpoint.get();
    ASSERT_NE(next, nullptr);
    ASSERT_FALSE(next->activeSelf());
    kb::GameObject* group = stand->pasngerdrop.get();
    if (c.noGroup)
        stand->pasngerdrop = nullptr;
    else
        gadgets->Droppath.clear();
    kb::GameObject* marker = stand->Parkingpoint.get();
    ASSERT_NE(marker, nullptr);

    IntoTrigger(point);
    ASSERT_GE(Until([&] { return stand->visiting; }, 0.5f), 0) << Log();
    EXPECT_TRUE(Held());
    float freed = Until([&] { return !Held(); }, 6);
    ASSERT_GE(freed, 0) << gc->hold.Describe() << Log();
    EXPECT_NEAR(freed, 5, 0.05) << "the bus goes when the door would have opened";
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(point->activeSelf());
    EXPECT_FALSE(gc->reachedbusstop);
    EXPECT_FALSE(gc->selectedvehiclerigidbody->isKinematic);
    EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, kb::VehicleHold::freeDrag);
    EXPECT_TRUE(hud->playerControlsPanel->activeSelf());
    EXPECT_FALSE(hud->ParkingBar->gameObject()->activeInHierarchy());
    EXPECT_FALSE(cam->stunt) << "no door view for nobody";
    if (group) {
        EXPECT_FALSE(group->activeSelf()) << "nobody appears at the door";
    }

    // Long after, still nothing opened and nothing completed.
    StepFor(stand->closeAfter + 2);
    EXPECT_FALSE(gadgets->doorOpen);
    EXPECT_EQ(log.Count("isLastPassenger"), 0) << Log();
    EXPECT_FALSE(gc->lvelcongrats);
    EXPECT_FALSE(gc->levelComplete);
    // Entering the stand again changes nothing: it is done.
    IntoTrigger(point);
    Step(5);
    EXPECT_FALSE(Held()) << gc->hold.Describe();
    if (!c.goesOn) {
        // The finish is where this level now ends.
        IntoTrigger(next);
        ASSERT_GE(Until([&] { return gc->levelComplete; }, 8), 0) << Log();
        EXPECT_TRUE(hud->CompletePanel->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stands, NobodyOffTest,
    ::testing::Values(NobodyOffCase{"FinalStandWithoutGroup", 0, 1, true, false},
                      NobodyOffCase{"FinalStandBusWithoutPaths", 0, 1, false, false},
                      NobodyOffCase{"StandThatGoesOnWithoutGroup", 3, 7, true, true}),
    [](const ::testing::TestParamInfo<NobodyOffCase>& i) { return std::string(i.param.name); });

}  // namespace
