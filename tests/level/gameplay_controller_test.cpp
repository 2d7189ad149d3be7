// One attempt at a level: the bus is fetched, then the level object, and the
// bus is placed at the spawn point; a completion and a failure each run their
// timeline once, and a load that fails leaves a way back instead of a dead
// scene.
#include "tests/level/level_fixture.h"

#include "level/LevelHandler.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace {

using kbtest::LevelTest;

// The load is stepped frame by frame instead of going straight to RunUntilPlaced, since the order
// is the thing under test. After BuildScene the level manager is still inactive; two frames later
// the bus reference is filled and the level manager is active; only then does the test wait for
// the placing, for at most 100 frames.
TEST_F(LevelTest, TheBusComesFirstThenTheLevelObjectThenTheBusStandsAtTheSpawnPoint) {
    Choose(0, 0);
    BuildScene();
    EXPECT_FALSE(gc->Levelmanager->activeSelf()) << "the level object waits for the bus";
    engine_->Frame(0.02f);
    engine_->Frame(0.02f);
    ASSERT_TRUE(gc->SelectedVehiclePrefab) << "the bus loads on a frame after the request\n"
                                           << Log();
    EXPECT_TRUE(gc->Levelmanager->activeSelf());
    ASSERT_TRUE(RunUntilPlaced());
    kb::GameObject* bus = gc->SelectedVehiclePrefab.get();
    ASSERT_TRUE(gc->vehiclespawnpoint);
    EXPECT_LT(kb::Distance(bus->transform()->position(), gc->vehiclespawnpoint->position()), 0.01f);
    EXPECT_TRUE(bus->activeSelf());
    EXPECT_TRUE(gc->levelhandler);
    ASSERT_TRUE(gc->selectedvehicleController);
    // Both fuel figures on the placed bus must be those of the chosen level's data, so a bus that
    // kept its prefab's own numbers would fail here.
    EXPECT_FLOAT_EQ(gc->selectedvehicleController->fuelTank, gm->leveldata->FuelTank);
    EXPECT_FLOAT_EQ(gc->selectedvehicleController->fuelTankCapacity,
                    gm->leveldata->fuelTankCapacity);
    EXPECT_TRUE(bus->GetComponent("PlayerTriggerListener")) << "the level gives the bus its router";
    if (hud) {
        ASSERT_TRUE(hud->LevelNo);
        // Level index 0 is displayed as "1": the label counts from one, while Choose and the
        // stored settings count from zero.
        EXPECT_EQ(hud->LevelNo->text, "1");
    }
    EXPECT_TRUE(log.Contains("Analytics: START_Mode_"));
}

// The delay passed in is 2, so the banner is due at 1 s and the panel at 2 + 2 = 4 s. The runs add
// up to 0.9, 1.1, 3.9 and 4.1 s, which puts one check just before and one just after each moment.
TEST_F(LevelTest, CompletionShowsTheBannerAfterOneSecondAndThePanelAfterDelayPlusTwo) {
    Choose(0, 0);
    BuildScene();
    ASSERT_TRUE(RunUntilPlaced());
    ASSERT_TRUE(hud) << "the HUD prefab is part of the content";
    gc->LevelComplete_Delay(2);
    gc->LevelComplete_Delay(2);  // a second finish changes nothing
    EXPECT_TRUE(gc->lvelcongrats);
    EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, 10);
    Run(0.9f);
    EXPECT_FALSE(Shown(hud->ObjectiveClear));
    Run(0.2f);
    EXPECT_TRUE(Shown(hud->ObjectiveClear));
    gc->LevelFail_Delay(3);  // too late to fail
    // The failure arrives at about 1.1 s, when the completion has begun but its panel is not up
    // yet. Whichever ending starts first keeps the attempt.
    EXPECT_FALSE(gc->levelFail);
    Run(2.8f);  // 3.9 s
    EXPECT_FALSE(Shown(hud->CompletePanel));
    Run(0.2f);  // 4.1 s
    EXPECT_TRUE(Shown(hud->CompletePanel));
    EXPECT_FALSE(Shown(hud->ObjectiveClear));
    EXPECT_TRUE(gc->levelComplete);
    // One entry in the log shows that the doubled LevelComplete_Delay call started a single
    // timeline; the panels alone could not tell one run from two.
    EXPECT_EQ(log.Count("LevelCompleteHandling"), 1);
}

// With a delay of 3 the revive offer is due at 3 s, so the checks stand at 2.9 and 3.1 s. Until
// then only the failure text is up, and a completion must be refused for the whole wait.
TEST_F(LevelTest, FailureOffersTheReviveAfterItsDelayThenTheFailPanelAndNoCompletionFollows) {
    Choose(0, 0);
    BuildScene();
    ASSERT_TRUE(RunUntilPlaced());
    ASSERT_TRUE(hud);
    gc->LevelFail_Delay(3);
    gc->LevelFail_Delay(3);
    EXPECT_TRUE(Shown(hud->MissionFailtext));
    gc->LevelComplete_Delay(3);  // a finish reached while failing
    // The handler is also called directly, without LevelComplete_Delay before it, so it has to
    // refuse a failing attempt by itself.
    gc->LevelCompleteHandling();
    EXPECT_FALSE(gc->lvelcongrats);
    EXPECT_FALSE(gc->levelComplete);
    Run(2.9f);
    EXPECT_FALSE(Shown(hud->RevivePanel));
    EXPECT_FALSE(Shown(hud->FailPanel));
    Run(0.2f);
    // The first failure of an attempt offers the revive before the fail panel.
    EXPECT_TRUE(Shown(hud->RevivePanel));
    EXPECT_FALSE(Shown(hud->FailPanel));
    EXPECT_FALSE(Shown(hud->MissionFailtext));
    EXPECT_EQ(log.Count("LevelFail_Delay"), 1);
    EXPECT_EQ(log.Count("LevelFailHandling False True"), 1);
    ASSERT_TRUE(hud->RevivePanel->GetComponent("ReviveListner"));
    // Declining the offer is what leads on to the fail panel. The operation is called by its name
    // on the panel's component, with no click on a button.
    hud->RevivePanel->GetComponent("ReviveListner")->CallOperation("OnPress_Close");
    EXPECT_TRUE(Shown(hud->FailPanel));
    EXPECT_FALSE(Shown(hud->RevivePanel));
    EXPECT_FALSE(Shown(hud->CompletePanel));
    gc->RevivePlayer();  // after the fail panel: nothing
    EXPECT_FALSE(gc->isRevived);
}

TEST_F(LevelTest, TheThirdAndSixthLevelAskForARatingUntilTheGameIsRated) {
    // Levels are zero-based here: 2 and 5 are the third and sixth. Index 2 comes twice, unrated
    // and rated, so that only the rating differs between those two cases.
    struct Case {
        int level;
        bool rated;
        bool ratePanel;
    };
    const Case cases[] = {
        {2, false, true}, {5, false, true}, {3, false, false}, {2, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.rated ? " rated" : ""));
        // Restart replaces the engine, the stored settings, db and gm, so it has to come before
        // Choose and before appRated is set; otherwise those values would go to objects about to
        // be destroyed.
        Restart();
        Choose(0, c.level);
        db->Prefs().appRated = c.rated;
        BuildScene();
        ASSERT_TRUE(RunUntilPlaced());
        ASSERT_TRUE(hud);
        // Calling the handler directly skips the timed banner, so the panels can be read at once.
        // Exactly one of the two may be up.
        gc->LevelCompleteHandling();
        EXPECT_EQ(Shown(hud->RateUs_Panel), c.ratePanel);
        EXPECT_EQ(Shown(hud->CompletePanel), !c.ratePanel);
    }
}

TEST_F(LevelTest, OneReasonEndingNeverReleasesABusAnotherStillHolds) {
    Choose(0, 0);
    BuildScene();
    ASSERT_TRUE(RunUntilPlaced());
    ASSERT_TRUE(hud && hud->playerControlsPanel);
    // The engine must run first, because the controls stay hidden while it is off, as the end of
    // this test checks.
    gc->selectedvehicleController->StartEngine();
    gc->HUD_Status(true);
    EXPECT_TRUE(Shown(hud->playerControlsPanel));
    // The 50 is the drag this hold puts on the bus, read back below. The hold is kept under the
    // name "stop", and only a Release with that name ends it.
    gc->Hold("stop", {50, false, true, false});
    gc->HUD_Status(false);  // pause shown during the stop
    gc->HUD_Status(true);   // and resumed
    EXPECT_FALSE(Shown(hud->playerControlsPanel)) << "the stop still holds the bus";
    EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, 50);
    gc->Release("stop");
    EXPECT_TRUE(Shown(hud->playerControlsPanel));
    EXPECT_FLOAT_EQ(gc->selectedvehiclerigidbody->drag, kb::VehicleHold::freeDrag);
    gc->selectedvehicleController->KillEngine();
    // No named hold is left at this point, so the engine being off is the only thing that can hide
    // the controls when the state is applied again.
    gc->ApplyHold();
    EXPECT_FALSE(Shown(hud->playerControlsPanel)) << "no driving with the engine off";
}

TEST_F(LevelTest, AFailedLoadShowsWhatFailedAndAWayBack) {
    struct Case {
        const char* name;
        int vehicle;
        bool dropLevelData;
        const char* envAddress;
        const char* says;
    };
    const Case cases[] = {
        {"no such bus", 42, false, "", "the bus"},
        {"level data of another level", 0, true, "", "the level data"},
        {"no environment", 0, false, "Assets/_Assets/AdressableAssets/Env/Nowhere.prefab",
         "the city"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // A sink for each case: the fixture's log lives on through Restart, so a line from an
        // earlier case could satisfy a later check.
        kb::MemoryLogSink caseLog;
        Choose(0, 1, c.vehicle);
        // The comma puts both steps under the one if. Choose(0, 0) loads the data of level 0, then
        // the stored selection is set back to level 1, so data and selection disagree.
        if (c.dropLevelData) Choose(0, 0), db->Prefs().gamedata[0].lastselectedlevelofchapter = 1;
        BuildScene(c.envAddress[0] != 0, c.envAddress);
        Run(0.2f);
        EXPECT_TRUE(Shown(failPanel)) << "no dead scene";
        EXPECT_NE(gc->LoadFailText->text.find(c.says), std::string::npos) << gc->LoadFailText->text;
        EXPECT_TRUE(caseLog.Contains("Level could not start: " + std::string(c.says)));
        // Only the case with the unknown bus demands that nothing was placed; the other two leave
        // it open, as their bus does exist.
        EXPECT_FALSE(gc->vehiclePlaced() && c.vehicle == 42);
    }
}

TEST_F(LevelTest, TheLevelsDataIsTheOneSourceOfTheWeather) {
    Choose(0, 2);  // the third level is driven at night
    ASSERT_TRUE(gm->leveldata);
    // Without this guard a daytime level would pass even if nothing wrote the stored weather.
    ASSERT_NE(gm->leveldata->weather, kb::LevelsData::Weather::DAY);
    db->Prefs().lastSelectedweather = 0;  // the weather screen said day
    BuildScene();
    EXPECT_EQ(db->Prefs().lastSelectedweather, static_cast<int>(gm->leveldata->weather));
}

}  // namespace
