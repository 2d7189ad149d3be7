// Bus stops on the real levels: the timeline of a visit (halt, door view and
// door at 2 s, passengers called in turn, the door closing when the last one
// sits, the camera and the controls back), and the faults a visit must not
// have: more passengers than paths, a second entry, passengers who never
// arrive, nobody waiting at all, counting strangers, reporting to another stop, a door view that
// ignores its view point's rotation.
#include <cmath>

#include "level/HUDListner.h"
#include "platform/path_follower.h"
#include "route/Passengers.h"
#include "route/TicketCollector.h"
#include "route/pickupPoints.h"
#include "route_fixture.h"

namespace {

using kbtest::RouteTest;

std::vector<kb::GameObject*> Children(kb::GameObject* g) {
    std::vector<kb::GameObject*> out;
    for (int i = 0; i < g->transform()->childCount(); ++i)
        out.push_back(g->transform()->GetChild(i)->gameObject());
    return out;
}

bool ControlsShown(kb::HUDListner* hud) {
    return hud && hud->playerControlsPanel && hud->playerControlsPanel->activeSelf();
}

TEST_F(RouteTest, AStopHaltsOpensAtTwoSecondsCallsInTurnClosesAfterTheLastSitsThenGivesBack) {
    Level(0, 0);
    kb::GameObject* point = Point("Stop0");
    auto* stop = point->GetComponent<kb::pickupPoints>();
    ASSERT_NE(stop, nullptr);
    std::vector<kb::GameObject*> people = Children(stop->StandPasengers.get());
    ASSERT_EQ(people.size(), 3u);
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return stop->visiting; }, 0.5f), 0) << Log();
    const float arrived = now;
    // Halted at once: drag 50, controls hidden, the stop flag up.
    EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, 50);
    EXPECT_TRUE(gc->reachedbusstop);
    EXPECT_FALSE(ControlsShown(hud));
    EXPECT_FALSE(gadgets->doorOpen);

    float opened = Until([&] { return gadgets->doorOpen; }, 3);
    ASSERT_GE(opened, 0);
    EXPECT_NEAR(now - arrived, 2, 0.05);
    EXPECT_TRUE(cam->stunt);
    EXPECT_TRUE(cam->Right);
    EXPECT_EQ(gc->Passengerslist.size(), 3u);
    EXPECT_FALSE(stop->ParkingpointAnimated->activeSelf());
    const float door = now;

    // Each starts walking after its own delay, in child order.
    std::vector<float> walked(3, -1), sat(3, -1);
    float closed = -1;
    while (now - door < 40 && closed < 0) {
        Step();
        for (size_t i = 0; i < 3; ++i) {
            float s = State(people[i]);
            if (walked[i] < 0 && s > 0.25f && s < 0.75f) walked[i] = now - door;
            if (sat[i] < 0 && s > 0.75f) sat[i] = now - door;
        }
        if (!gadgets->doorOpen) closed = now - door;
    }
    for (size_t i = 0; i < 3; ++i) {
        auto* p = people[i]->GetComponent<kb::Passengers>();
        EXPECT_NEAR(walked[i], p->passengerActivetime, 0.05) << i;
        EXPECT_GT(sat[i], walked[i]) << i;
        if (i > 0) {
            EXPECT_GT(walked[i], walked[i - 1]);
        }
    }
    ASSERT_GT(closed, 0) << Log();
    float lastSat = std::max({sat[0], sat[1], sat[2]});
    EXPECT_NEAR(closed, lastSat, 0.03) << "the door closes as the last one sits";
    EXPECT_EQ(log.Count("Pickpassengers isLastPassenger"), 1) << Log();
    // Closed: the stop off, the next stage on, free drag, controls still off.
    EXPECT_FALSE(point->activeSelf());
    EXPECT_TRUE(stop->nextpoint->activeSelf());
    EXPECT_FALSE(gc->reachedbusstop);
    EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, kb::VehicleHold::freeDrag);
    EXPECT_FALSE(ControlsShown(hud));
    EXPECT_TRUE(gc->Passengerslist.empty());
    EXPECT_EQ(gc->Totalpassengercontain, 0);

    // 2 s later the passengers go with the stop and the camera returns; the
    // controls come back when it is home.
    StepFor(1.9f);
    EXPECT_TRUE(stop->StandPasengers->activeSelf());
    StepFor(0.2f);
    EXPECT_FALSE(stop->StandPasengers->activeSelf());
    EXPECT_TRUE(cam->Reverse);
    EXPECT_TRUE(gc->selectedvehiclerigidbody->isKinematic);
    ASSERT_GE(Until([&] { return !Held(); }, 15), 0) << gc->hold.Describe();
    EXPECT_FALSE(cam->Reverse);
    EXPECT_FALSE(gc->selectedvehiclerigidbody->isKinematic);
    EXPECT_TRUE(ControlsShown(hud));
}

TEST_F(RouteTest, AStopBoardsNoMorePassengersThanTheBusHasPathsAndStillCloses) {
    Level(3, 4);  // its first stop has five waiting
    kb::GameObject* point = Point("Stop0");
    auto* stop = point->GetComponent<kb::pickupPoints>();
    std::vector<kb::GameObject*> people = Children(stop->StandPasengers.get());
    ASSERT_EQ(people.size(), 5u);
    ASSERT_EQ(gadgets->Pickpath.size(), 4u);
    kb::Vec3 fifth = people[4]->transform()->position();
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return gadgets->doorOpen; }, 3), 0);
    EXPECT_EQ(gc->Passengerslist.size(), 4u);
    EXPECT_EQ(stop->called, 4);
    ASSERT_GE(Until([&] { return stop->closed; }, 40), 0) << Log();
    EXPECT_EQ(people[4]->GetComponent<kb::Passengers>()->stop.get(), nullptr);
    EXPECT_LT(kb::Distance(people[4]->transform()->position(), fifth), 1e-4f);
}

TEST_F(RouteTest, EnteringAStopAgainDuringItsVisitCallsAndCountsNobodyTwice) {
    Level(0, 0);
    kb::GameObject* point = Point("Stop0");
    auto* stop = point->GetComponent<kb::pickupPoints>();
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return gadgets->doorOpen; }, 3), 0);
    // The bus leaves the trigger and comes back while the passengers board.
    OutOfTrigger(point);
    Step(5);
    IntoTrigger(point);
    StepFor(2.5f);
    EXPECT_EQ(gc->Passengerslist.size(), 3u);
    EXPECT_EQ(log.Count("door open"), 1) << Log();
    ASSERT_GE(Until([&] { return stop->closed; }, 40), 0) << Log();
    EXPECT_EQ(log.Count("Pickpassengers isLastPassenger"), 1);
}

TEST_F(RouteTest, AStopWhosePassengersNeverArriveClosesAfterItsTimeLimitAndReleasesTheBus) {
    Level(0, 0);
    kb::GameObject* point = Point("Stop0");
    auto* stop = point->GetComponent<kb::pickupPoints>();
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return gadgets->doorOpen; }, 3), 0);
    // Nobody gets anywhere.
    for (kb::GameObject* p : Children(stop->StandPasengers.get()))
        p->GetComponent<kb::SplineFollower>()->speed = 0;
    float closed = Until([&] { return stop->closed; }, stop->closeAfter + 1);
    ASSERT_GE(closed, 0) << "the stop never closed";
    EXPECT_NEAR(closed, stop->closeAfter, 0.05);
    EXPECT_TRUE(gc->Passengerslist.empty());
    EXPECT_GE(Until([&] { return !Held(); }, 15), 0) << gc->hold.Describe();
}

TEST_F(RouteTest, OnlyTheStopsOwnPassengersCountOnceEachAndTheLastClosesItsOwnStop) {
    Level(0, 1);  // two stops
    kb::GameObject* point = Point("Stop0");
    auto* stop = point->GetComponent<kb::pickupPoints>();
    auto* other = Point("Stop1")->GetComponent<kb::pickupPoints>();
    ASSERT_NE(other, nullptr);
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return gadgets->doorOpen; }, 3), 0);
    ASSERT_EQ(gc->Passengerslist.size(), 2u);
    // The other stop became the most recent one meanwhile.
    kb::pickupPoints::Instance = other;
    auto* gate = bus->GetComponentInChildren<kb::TicketCollector>();
    ASSERT_NE(gate, nullptr);
    // A stranger tagged "Passenger" and a passenger counted twice do not count.
    std::vector<kb::GameObject*> waiting = Children(other->StandPasengers.get());
    gate->Count(waiting[0]);
    gate->Count(stop->StandPasengers->transform()->GetChild(0)->gameObject());
    gate->Count(stop->StandPasengers->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(gc->Totalpassengercontain, 1);
    EXPECT_FALSE(waiting[0]->GetComponent<kb::Passengers>()->isLastPassenger);
    ASSERT_GE(Until([&] { return stop->closed; }, 40), 0) << Log();
    EXPECT_FALSE(other->closed);
    EXPECT_TRUE(other->gameObject()->activeSelf()) << "the next stop is on, not done";
    EXPECT_EQ(log.Count("Pickpassengers isLastPassenger"), 1);
}

TEST_F(RouteTest, TheLastStopClosesAtElevenSecondsAndCompletesTheLevelAtThirteen) {
    Level(0, 0);
    kb::GameObject* point = Point("Stop0");
    auto* stop = point->GetComponent<kb::pickupPoints>();
    stop->nextpoint = nullptr;  // nothing after it: the last stop
    // Passengers who take their time: the stop does not wait for them.
    for (kb::GameObject* p : Children(stop->StandPasengers.get()))
        p->GetComponent<kb::SplineFollower>()->speed = 0.05f;
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return stop->visiting; }, 0.5f), 0);
    float closed = Until([&] { return stop->closed; }, 12);
    EXPECT_NEAR(closed, 11, 0.05);
    EXPECT_FALSE(gc->levelComplete);
    float complete = Until([&] { return gc->levelComplete; }, 3);
    EXPECT_NEAR(closed + complete, 13, 0.05);
    EXPECT_TRUE(hud->CompletePanel->activeSelf());
}

TEST_F(RouteTest, TheDoorViewTurnsToItsViewPointsRotation) {
    Level(0, 0);
    kb::Transform* view = cam->TargetpointList[0].get();
    ASSERT_NE(view, nullptr);
    // A view point turned 30 degrees towards the door.
    view->setLocalRotation(kb::Quat::Euler(0, -30, 0));
    IntoTrigger(Point("Stop0"));
    ASSERT_GE(Until([&] { return gadgets->doorOpen; }, 3), 0);
    StepFor(6);
    kb::Transform* pivot = cam->Pivot.get();
    ASSERT_NE(pivot, nullptr);
    kb::Quat a = pivot->rotation(), b = view->rotation();
    float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    float degrees = 2 * std::acos(std::min(1.f, dot)) * 57.2958f;
    EXPECT_LT(degrees, 1.5f);
    EXPECT_LT(kb::Distance(pivot->position(), view->position()), 0.05f);
}

TEST_F(RouteTest, AStopWithNobodyWaitingClosesRightAfterItsDoorTimeAndGivesTheBusBack) {
    Level(0, 1);
    kb::GameObject* point = Point("Stop0");
    auto* stop = point->GetComponent<kb::pickupPoints>();
    ASSERT_NE(stop->nextpoint.get(), nullptr);
    stop->StandPasengers = nullptr;
    IntoTrigger(point);
    ASSERT_GE(Until([&] { return stop->visiting; }, 0.5f), 0) << Log();
    float closed = Until([&] { return stop->closed; }, 4);
    ASSERT_GE(closed, 0) << "a stop with nobody waiting never closed";
    EXPECT_NEAR(closed, 3, 0.05);
    EXPECT_FALSE(gadgets->doorOpen);
    EXPECT_TRUE(stop->nextpoint->activeSelf());
    EXPECT_GE(Until([&] { return !Held(); }, 15), 0) << gc->hold.Describe();
    EXPECT_TRUE(ControlsShown(hud));
    EXPECT_FALSE(gc->lvelcongrats);
}

}  // namespace
