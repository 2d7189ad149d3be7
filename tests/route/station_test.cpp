// Fuel stations on the real levels: 100 coins buy a full tank that fills in
// 200 physics steps, 99 coins get the notice and the bus back without fuel, a
// video with no ad service is "no video" (notice, cover down, bus back), and a
// paid refill belongs to its station: a flag left over from before fills
// nothing.
#include "core/Constants.h"
#include "core/LevelsData.h"
#include "level/HUDListner.h"
#include "level/RefuelListener.h"
#include "platform/ui.h"
#include "route/RefuelingController.h"
#include "route_fixture.h"
#include "tests/level_hud/hud_fixture.h"

namespace {

using kbtest::RouteTest;

// Drives the bus into a station and keeps the objects every test then reads. The tests press the
// popup's buttons by calling its listener directly, then step frames and look at the station, the
// coins and the hold.
class StationTest : public RouteTest {
  protected:
    // The balance and the tank are set before the bus enters, so the offer already meets them. The
    // 10 units left in the tank are the mark that later checks compare against.
    void AtStation(int coins) {
        Level(0, 6);  // a station between two stops
        db->Prefs().goldCoins = coins;
        point = Point("Station0");
        station = point->GetComponent<kb::RefuelingController>();
        ASSERT_NE(station, nullptr);
        popup = hud->Refuelpopup.get();
        ASSERT_NE(popup, nullptr);
        listener = popup->GetComponent<kb::RefuelListener>();
        ASSERT_NE(listener, nullptr);
        vc = gc->selectedvehicleController.get();
        vc->fuelTank = 10;
        IntoTrigger(point);
        // The trigger is only noticed once frames run, so the popup is awaited for up to 0.5 s,
        // which is 25 frames of 0.02 s.
        ASSERT_GE(Until([&] { return popup->activeSelf(); }, 0.5f), 0) << Log();
    }
    std::string Notice() const { return listener->EnoughCoinTxt->text; }

    kb::GameObject* point = nullptr;
    kb::GameObject* popup = nullptr;
    kb::RefuelingController* station = nullptr;
    kb::RefuelListener* listener = nullptr;
    kb::VehicleController* vc = nullptr;
};

TEST_F(StationTest, HundredCoinsBuyAFullTankThatFillsIn200PhysicsSteps) {
    // Exactly the price, so the balance must end at 0.
    AtStation(100);
    EXPECT_TRUE(Held());
    EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, 50);
    EXPECT_FALSE(station->Fuelpoint->activeSelf());
    listener->OnPress_UseCoins();
    EXPECT_EQ(db->Prefs().goldCoins, 0);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(station->paid);
    // 200 steps of 0.02 s take 4 s, well inside the 10 s limit.
    ASSERT_GE(Until([&] { return station->done; }, 10), 0) << Log();
    EXPECT_EQ(station->fillSteps, 200);
    float full = gm->leveldata->fuelTankCapacity;
    EXPECT_FLOAT_EQ(vc->fuelTank, full);
    EXPECT_FALSE(vc->refueling);
    EXPECT_FALSE(point->activeSelf());
    EXPECT_TRUE(station->NextStop->activeSelf());
    // Asks about the refuel hold alone; a hold under another key would not fail this.
    EXPECT_FALSE(gc->hold.Holds(kb::RefuelingController::kRefuelHold));
    EXPECT_EQ(log.Count("Refuel Done"), 1);
}

TEST_F(StationTest, NinetyNineCoinsGetTheNoticeKeepTheirCoinsAndTheBusBackWithoutFuel) {
    AtStation(99);
    listener->OnPress_UseCoins();
    EXPECT_EQ(Notice(), "You Don't have Enough Coin");
    EXPECT_EQ(db->Prefs().goldCoins, 99);
    // 2.9 s and then 0.2 s bracket the notice's 3 s: still up after 145 frames, gone after 155.
    StepFor(2.9f);
    EXPECT_TRUE(popup->activeSelf());
    StepFor(0.2f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(Held()) << gc->hold.Describe();
    EXPECT_FALSE(gc->reachedbusstop);
    EXPECT_FALSE(station->paid);
    StepFor(5);
    // An upper bound and not an equality: the tank may drop below 10 while the engine runs, but it
    // may not gain.
    EXPECT_LE(vc->fuelTank, 10.0f) << "no fuel was given";
    EXPECT_EQ(station->fillSteps, 0);
}

TEST_F(StationTest, AVideoWithNoAdServiceSaysNoVideoTakesTheCoverDownAndLetsTheBusGo) {
    AtStation(0);
    // No ad object is created in this test. The notice and the cover are checked before any frame
    // runs, so the refusal has to happen inside the call.
    listener->OnPress_watchvideo();
    EXPECT_EQ(Notice(), "Rewarded Ad Not Avialbe");
    ASSERT_NE(listener->AdBreakCover.get(), nullptr);
    EXPECT_FALSE(listener->AdBreakCover->activeSelf());
    StepFor(3.1f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(Held()) << gc->hold.Describe();
    EXPECT_FALSE(station->paid);
}

TEST_F(StationTest, AWatchedVideoPaysThisStationsRefillThroughTheAdService) {
    auto* ads = kb::GameObject::Create("Ads")->AddComponent<kbtest::ScriptedAds>();
    ads->rewardedReady = true;
    AtStation(0);
    listener->OnPress_watchvideo();
    EXPECT_EQ(ads->rewardedLoads, 1);
    EXPECT_TRUE(listener->AdBreakCover->activeSelf()) << "a cover while the video comes";
    // Brackets the 8 s wait before the video: nothing shown at 7.9 s, shown once by 8.1 s.
    StepFor(7.9f);
    EXPECT_EQ(ads->rewardedShows, 0);
    StepFor(0.2f);
    ASSERT_EQ(ads->rewardedShows, 1);
    EXPECT_FALSE(station->paid) << "nothing before the reward";
    // Plays the part of the finished video. No frame is stepped before the checks, so the reward
    // callback itself must pay and close the popup.
    ads->lastReward();
    EXPECT_TRUE(station->paid);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(listener->AdBreakCover->activeSelf());
    ASSERT_GE(Until([&] { return station->done; }, 10), 0) << Log();
    EXPECT_FLOAT_EQ(vc->fuelTank, gm->leveldata->fuelTankCapacity);
    EXPECT_EQ(db->Prefs().goldCoins, 0);
}

TEST_F(StationTest, NoVideoReadyAfterTheWaitSaysSoAndLetsTheBusGoWithNothingGranted) {
    // Unlike in the watched video's test, rewardedReady is not set here.
    auto* ads = kb::GameObject::Create("Ads")->AddComponent<kbtest::ScriptedAds>();
    AtStation(0);
    listener->OnPress_watchvideo();
    // Two waits follow each other: 8 s for the video, then 3 s for the notice, so the popup is
    // still up at 8.1 s and gone by 11.2 s.
    StepFor(8.1f);
    EXPECT_EQ(ads->rewardedShows, 0);
    EXPECT_EQ(Notice(), "Rewarded Ad Not Avialbe");
    EXPECT_FALSE(listener->AdBreakCover->activeSelf());
    EXPECT_TRUE(popup->activeSelf());
    StepFor(3.1f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(Held()) << gc->hold.Describe();
    EXPECT_FALSE(station->paid);
}

TEST_F(StationTest, ARefillPaidAndLeftHalfWayFinishesOnReturnWithoutPayingAgain) {
    AtStation(150);
    listener->OnPress_UseCoins();
    // 50 frames, about a quarter of the 200 steps, so the fill is surely under way but not
    // finished.
    StepFor(1);
    int part = station->fillSteps;
    EXPECT_GT(part, 0);
    OutOfTrigger(point);
    StepFor(1);
    EXPECT_EQ(station->fillSteps, part) << "no filling outside";
    IntoTrigger(point);
    StepFor(0.2f);
    EXPECT_FALSE(popup->activeSelf()) << "paid already: no second offer";
    ASSERT_GE(Until([&] { return station->done; }, 10), 0) << Log();
    // 150 less one payment of 100.
    EXPECT_EQ(db->Prefs().goldCoins, 50);
    EXPECT_FLOAT_EQ(vc->fuelTank, gm->leveldata->fuelTankCapacity);
}

TEST_F(StationTest, AFlagLeftFromAnEarlierLevelFillsNothingHere) {
    // Set before the level is built, so it is arriving at the station that has to clear it.
    kb::Constants::RefuelBool = true;  // paid somewhere before, never filled
    AtStation(0);
    EXPECT_FALSE(kb::Constants::RefuelBool);
    // 250 frames, more than a whole fill needs, so a wrongly accepted flag would show.
    StepFor(5);
    EXPECT_EQ(station->fillSteps, 0);
    EXPECT_FALSE(station->done);
    EXPECT_TRUE(popup->activeSelf());
}

TEST_F(StationTest, TheWholeBusInsideIsOneArrivalAndFillsOnceAPhysicsStep) {
    // The bus has more than one collider (its body and the ticket gates at
    // its doors), and each of them is inside the station's trigger.
    AtStation(100);
    // Extra frames after the popup opens, so that a second collider's entry would have raised the
    // count.
    Step(10);
    EXPECT_EQ(log.Count("refill offered"), 1) << Log();
    listener->OnPress_UseCoins();
    // Counted in frames, apart from the station's own fillSteps: two colliders each filling would
    // end near 100. The cap of 400 ends the loop if the fill never completes.
    int steps = 0;
    while (!station->done && steps < 400) {
        Step();
        ++steps;
    }
    // One physics step a frame here.
    ASSERT_FLOAT_EQ(kb::Time::fixedDeltaTime(), kDt);
    EXPECT_NEAR(steps, 200, 1) << "0.005 of the bar per physics step";
}

}  // namespace
