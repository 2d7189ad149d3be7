// Mode, chapter, level and vehicle screens over a saved record.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "menus/ChapterSelection.h"
#include "menus/GunSelectionListner.h"
#include "menus/LevelButtonListner.h"
#include "menus/LevelSelectionListner.h"
#include "menus/LowCoinVehicleBuy.h"
#include "menus/MessageListner.h"
#include "menus/ModeSelectionListner.h"
#include "menus/UIManager.h"
#include "platform/log.h"
#include "platform/vehicle.h"

namespace {

// Creates an object that is already inactive, so components added to it can be wired before they
// start. Without a parent it stands on its own in the scene.
kb::GameObject* Hidden(const char* name, kb::Transform* parent = nullptr) {
    kb::GameObject* g = kb::GameObject::Create(name);
    g->SetActive(false);
    if (parent) g->transform()->SetParent(parent);
    return g;
}

// Makes a text label, adding the RectTransform before the Text, and places it under a parent when
// one is given.
kb::Text* Label(const char* name, kb::Transform* parent = nullptr) {
    kb::GameObject* g = kb::GameObject::Create(name);
    if (parent) g->transform()->SetParent(parent);
    g->AddComponent<kb::RectTransform>();
    return g->AddComponent<kb::Text>();
}

// A menu with a panel list of four, the two overlays and the pop-ups.
class SelectionTest : public kbtest::FlowTest {
  protected:
    // Builds the registry first and then the menu with its overlays and pop-ups, all while the
    // root is inactive. Activating it at the end lets the menu start with its fields filled, and
    // the frame after that brings it to panel 0, from which the derived fixtures carry on.
    void SetUp() override {
        gm = MakeRegistry();
        kb::GameObject* root = Hidden("Menu");
        ui = root->AddComponent<kb::UIManager>();
        for (const char* n : {"MainMenu", "ModeSelection", "LevelSelection", "VehicleSelection"}) {
            kb::GameObject* p = Hidden(n);
            panels.push_back(p);
            ui->uiList.emplace_back(p);
        }
        overlay = Hidden("UIDummy_Loading");
        ui->UIDummy_Loading = overlay;
        loading = Hidden("Gameplay_Loading");
        ui->Gameplay_Loading = loading;
        popup = Hidden("ModeLockPopup");
        lockMsg = popup->AddComponent<kb::MessageListner>();
        lockMsg->messageTxt = Label("Body", popup->transform());
        lockMsg->HeaderTxt = Label("Title", popup->transform());
        ui->ModeLockPopup = popup;
        // Both pop-up fields point at the same object, so lockMsg holds the text whichever of the
        // two the code under test uses. Tests that look for a new message must therefore hide it
        // first.
        ui->MessagePopup = popup;
        lowCoin = Hidden("LowCoin");
        lowCoin->AddComponent<kb::LowCoinVehicleBuy>();
        ui->LowCoinUnlockCar_Panel = lowCoin;
        root->SetActive(true);
        engine_->Frame(0.05f);
    }
    kb::Prefs_Data& Prefs() { return kb::Toolbox::DB()->Prefs(); }
    bool Shown(int panel) const { return panels[static_cast<size_t>(panel)]->activeSelf(); }

    kb::GameManager* gm = nullptr;
    kb::UIManager* ui = nullptr;
    std::vector<kb::GameObject*> panels;
    kb::GameObject *overlay = nullptr, *loading = nullptr, *popup = nullptr, *lowCoin = nullptr;
    kb::MessageListner* lockMsg = nullptr;
};

// Adds a list of six modes to panel 1 and then steps the menu onto it, so a test begins with the
// mode list already shown.
class ModeListTest : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        list = panels[1]->AddComponent<kb::ModeSelectionListner>();
        kb::GameObject* content = kb::GameObject::Create("Content");
        content->transform()->SetParent(panels[1]->transform());
        list->content = content;
        // The buttons, their objects and their highlights go into three lists in step. The index
        // is the mode number, so an entry missing from one list would pair a button with another
        // mode's highlight.
        for (int i = 0; i < 6; ++i) {
            kb::GameObject* item = kb::GameObject::Create("Mode" + std::to_string(i));
            item->transform()->SetParent(content->transform());
            auto* b = item->AddComponent<kb::modebtnListner>();
            b->lockObj = Hidden("Lock", item->transform());
            // Tells the button that its mode has levels to count, which goes with the counter
            // label wired next.
            b->HasLevel = true;
            b->Levelcounter = Label("Counter", item->transform());
            list->Modes.emplace_back(b);
            list->ModesItem.emplace_back(item);
            list->Hover.emplace_back(Hidden("Hover", item->transform()));
        }
        ui->ShowNextUI();  // main menu -> mode list
    }
    kb::ModeSelectionListner* list = nullptr;
};

TEST_F(ModeListTest, ShowingTheListSetsLocksCountersAndTheHighlight) {
    const auto& modes = Prefs().gamedata;
    // The size is asserted before the loop, since indexing a shorter record would read past its
    // end. Only the first four modes are compared with the record.
    ASSERT_GE(modes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->Modes[i]->lockObj->activeSelf(), !modes[i].modeunlocked);
        // The counter is the last unlocked level, a slash and the number of levels: a value of 2
        // in a mode of ten levels reads "2/10".
        EXPECT_EQ(list->Modes[i]->Levelcounter->text,
                  std::to_string(modes[i].GetlastUnlockedLevel()) + "/" +
                      std::to_string(modes[i].levelUnlocked.size()));
    }
    EXPECT_TRUE(list->Hover[static_cast<size_t>(Prefs().lastSelectedGameMode)]->activeSelf());
}

TEST_F(ModeListTest, OpenWorldShowsTheOverlayThreeAndAHalfSecondsThenTheLevelList) {
    // Starts from another mode, so the switch to 0 can be seen, and seen before the overlay's wait
    // has begun to run.
    Prefs().lastSelectedGameMode = 2;
    list->OnPress_Mode(0);
    EXPECT_EQ(Prefs().lastSelectedGameMode, 0);
    EXPECT_TRUE(overlay->activeSelf());
    // The checks at 3.4 and 3.6 s sit either side of the 3.5 s wait: the mode list is still there
    // at the first and has given way to the level list at the second.
    Run(3.4f);
    EXPECT_TRUE(Shown(1));
    Run(0.2f);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(gm->godirectlevelselectionfrommode);
}

TEST_F(ModeListTest, OffRoadGoesToTheLevelListWithTheDirectFlag) {
    list->OnPress_Mode(3);
    Run(3.6f);
    EXPECT_TRUE(Shown(2));
    // This flag is the difference from Open World. While it is set, a level button starts loading
    // at once instead of moving on to the vehicle screen.
    EXPECT_TRUE(gm->godirectlevelselectionfrommode);
    EXPECT_EQ(Prefs().lastSelectedGameMode, 3);
}

TEST_F(ModeListTest, SideModesLoadAtOnceAndComingSoonModesStillBecomeTheChoice) {
    struct Case {
        int mode;
        const char* scene;
    };
    for (Case c : {Case{1, "ZIGZAG"}, Case{2, "PoliceChase"}}) {
        // Hidden again for each case, so that the second mode cannot pass on the loading screen
        // left by the first.
        loading->SetActive(false);
        list->OnPress_Mode(c.mode);
        EXPECT_TRUE(loading->activeSelf()) << c.mode;
        EXPECT_EQ(Prefs().lastSelectedscenename, c.scene);
    }
    // Modes 4 and 5 only bring up the LOCKED message, yet they are still stored as the last choice
    // and highlighted.
    for (int mode : {4, 5}) {
        popup->SetActive(false);
        list->OnPress_Mode(mode);
        EXPECT_TRUE(popup->activeSelf());
        EXPECT_EQ(lockMsg->HeaderTxt->text, "LOCKED");
        EXPECT_EQ(Prefs().lastSelectedGameMode, mode);
        EXPECT_TRUE(list->Hover[static_cast<size_t>(mode)]->activeSelf());
    }
}

TEST_F(ModeListTest, AModeButtonIsFoundByItsPlaceInTheList) {
    // The mode comes from the object's position in ModesItem, so item 3 selects mode 3. The level
    // list is expected straight away, with no overlay wait.
    list->OnPress_ModeButton(list->ModesItem[3].get());
    EXPECT_EQ(Prefs().lastSelectedGameMode, 3);
    EXPECT_TRUE(Shown(2));
    kb::GameObject* stranger = kb::GameObject::Create("Stranger");
    Prefs().lastSelectedGameMode = 1;
    // An object that is not in the list has no position, so the stored mode must stay as it was
    // set just above.
    list->OnPress_ModeButton(stranger);
    EXPECT_EQ(Prefs().lastSelectedGameMode, 1);
}

// Fills panel 2 with twenty level tiles for mode 0 but does not show it. Tests can therefore
// change the record first and then call ShowUI(2), which sets up the tiles from it.
class LevelListTest : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        Prefs().lastSelectedGameMode = 0;
        list = panels[2]->AddComponent<kb::LevelSelectionListner>();
        kb::GameObject* content = kb::GameObject::Create("Content");
        content->transform()->SetParent(panels[2]->transform());
        content->AddComponent<kb::RectTransform>();
        list->content = content;
        list->PlayButon = Hidden("Play", panels[2]->transform());
        for (int i = 0; i < 20; ++i) {
            kb::GameObject* tile = kb::GameObject::Create("Level" + std::to_string(i));
            tile->transform()->SetParent(content->transform());
            auto* b = tile->AddComponent<kb::LevelButtonListner>();
            kb::GameObject* face = kb::GameObject::Create("Face");
            face->transform()->SetParent(tile->transform());
            // The marker has to be the first child of the face, because Marker reaches it as child
            // 0.
            Hidden("Marker", face->transform());
            b->buttonObj = face;
            b->lockObj = Hidden("Lock", tile->transform());
            b->watchVideoUnlockBtn = Hidden("Video", tile->transform());
            b->levelNoTxt = Label("Number", tile->transform());
            tiles.push_back(b);
        }
    }
    kb::GameObject* Marker(int i) {
        return tiles[static_cast<size_t>(i)]->buttonObj->transform()->GetChild(0)->gameObject();
    }
    kb::LevelSelectionListner* list = nullptr;
    std::vector<kb::LevelButtonListner*> tiles;
};

TEST_F(LevelListTest, TilesShowNumbersLocksAndTheLastUnlockedLevel) {
    auto& mode = Prefs().gamedata[0];
    int count = static_cast<int>(mode.levelUnlocked.size());
    // Opens just the first three levels, indices 0 to 2, and the next line selects the last of
    // them. Tile 2 should then read "3", show no lock and carry the marker, while tile 3 is
    // locked.
    for (int i = 0; i < count; ++i) mode.levelUnlocked[static_cast<size_t>(i)] = i < 3;
    mode.lastselectedlevelofchapter = 2;
    ui->ShowUI(2);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        kb::LevelButtonListner* t = tiles[static_cast<size_t>(i)];
        // Tiles beyond the number of levels in the mode must be switched off; the checks that
        // follow make sense only for those in use.
        EXPECT_EQ(t->gameObject()->activeSelf(), i < count);
        if (i >= count) continue;
        EXPECT_EQ(t->levelNoTxt->text, std::to_string(i + 1));
        EXPECT_EQ(t->lockObj->activeSelf(), i >= 3);
        EXPECT_EQ(Marker(i)->activeSelf(), i == 2);
        EXPECT_FALSE(t->watchVideoUnlockBtn->activeSelf());
    }
    EXPECT_TRUE(list->PlayButon->activeSelf());
    EXPECT_FLOAT_EQ(list->content->GetComponent<kb::RectTransform>()->anchoredPosition.x, -540.f);
}

TEST_F(LevelListTest, ALevelButtonStoresTheChoiceAndMovesOnOrLoadsDirectly) {
    ui->ShowUI(2);
    // With the direct flag clear, the press stores level index 3 and moves on to the vehicle panel
    // without loading.
    tiles[3]->OnPress_LevelButton(tiles[3]->gameObject());
    EXPECT_EQ(Prefs().Get_LastSelectedLevelOfCurrentGameMode(), 3);
    EXPECT_TRUE(Shown(3));
    EXPECT_TRUE(Marker(3)->activeSelf());
    EXPECT_FALSE(loading->activeSelf());

    ui->ShowUI(2);
    // The same kind of press with the flag set goes to the loading screen instead, after storing
    // its level just the same.
    gm->godirectlevelselectionfrommode = true;
    tiles[1]->OnPress_LevelButton(tiles[1]->gameObject());
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(Prefs().Get_LastSelectedLevelOfCurrentGameMode(), 1);
    // Back clears the flag along with returning to the mode list, so a mode picked next does not
    // inherit the direct load.
    list->OnPress_Back();
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(gm->godirectlevelselectionfrommode);
}

TEST_F(LevelListTest, RewardedUnlockOpensTheNextLockedLevel) {
    auto& mode = Prefs().gamedata[0];
    // This is an index, so the unlock has to open exactly before + 1. The lock on that tile must
    // go at once, without the list being shown again.
    int before = Prefs().Get_LastUnlockedLevelofCurrentGameMode();
    ui->ShowUI(2);
    list->UnlockNextlevel();
    EXPECT_EQ(Prefs().Get_LastUnlockedLevelofCurrentGameMode(), before + 1);
    EXPECT_FALSE(tiles[static_cast<size_t>(before + 1)]->lockObj->activeSelf());
    // With nothing left to unlock, a further call must leave the record complete and not step past
    // its last level.
    for (size_t i = 0; i < mode.levelUnlocked.size(); ++i) mode.levelUnlocked[i] = true;
    list->UnlockNextlevel();
    EXPECT_TRUE(Prefs().AreAllLevelsUnlocked());
}

TEST_F(LevelListTest, TheChapterUnlocksOnceWhenEnoughLevelsAreDone) {
    auto& p = Prefs();
    auto& open = p.gamedata[0];
    // Opens levels 0 to 5, six in all, as the progress that earns the next chapter. The flag
    // mode2Unlocked is cleared because the award is given once and then remembered there.
    for (size_t i = 0; i < open.levelUnlocked.size(); ++i) open.levelUnlocked[i] = i <= 5;
    p.mode2Unlocked = false;
    p.lastSelectedchapter_of_gamemode = 0;
    // Asks beforehand which chapter is due, so the test need not fix its number. A negative result
    // means none, and k is used as an index below, hence the assertion.
    int k = p.Set_ModeUnlockStatus(1);
    ASSERT_GE(k, 0) << "the default record needs a locked chapter";
    kb::GameObject* chapters = Hidden("Chapters");
    // The component is added while its object is inactive; its check runs when the object is
    // activated on the next line.
    chapters->AddComponent<kb::ChapterSelection>();
    chapters->SetActive(true);
    EXPECT_TRUE(p.gamedata[static_cast<size_t>(k)].modeunlocked);
    EXPECT_TRUE(p.mode2Unlocked);
    EXPECT_EQ(p.lastSelectedchapter_of_gamemode, k);
    EXPECT_TRUE(popup->activeSelf());
    // The message counts chapters from 1 while k counts from 0, so k = 1 is announced as "No 2
    // Chapter."
    EXPECT_EQ(lockMsg->messageTxt->text,
              "You have unlocked No " + std::to_string(k + 1) + " Chapter.");
    EXPECT_EQ(lockMsg->HeaderTxt->text, "Congratulations");
    popup->SetActive(false);
    chapters->SetActive(false);
    // Hiding and showing the screen runs the check again, now with mode2Unlocked already true. The
    // pop-up was hidden first, so a second award would be visible.
    chapters->SetActive(true);
    EXPECT_FALSE(popup->activeSelf());  // once per saved state
}

// The vehicle screen over vehicle data and models written into the test's content.
class VehicleScreenTest : public SelectionTest {
  protected:
    // Writes the catalog, vehicle data and models to disk before the base set-up builds the
    // registry and menu, so the test's content is in place when they start. The screen is then
    // wired on the still hidden panel 3, to be shown by Open.
    void SetUp() override {
        std::filesystem::path c = root_ / "content";
        // Each entry swaps an address prefix for a file prefix and drops the ending, so the
        // address of vehicle 4, its prefix followed by 4.asset, leads to t_vehicles/4.json. Models
        // go the same way from .prefab, while level data keeps its path under data/levels.
        std::ofstream(c / "catalog.json") << R"({"prefixes":[
            {"address":"Assets/_Project/AdressableAssets/ScriptableObj/Vehicles/","file":"t_vehicles/","strip":".asset"},
            {"address":"Assets/_Project/AdressableAssets/prefabs/PlayerVehicles/","file":"t_models/","strip":".prefab"},
            {"address":"Assets/_Project/AdressableAssets/ScriptableObj/LevelsData/LevelMode","file":"data/levels/mode","strip":".asset"}]})";
        std::filesystem::create_directories(c / "t_vehicles");
        std::filesystem::create_directories(c / "t_models");
        // The price is 500 times the number, so vehicle 2 costs 1000 and vehicle 5 costs 2500. The
        // model names carry the same number, which ties the price shown to the bus shown.
        for (int n = 0; n < 6; ++n) {
            std::ofstream(c / "t_vehicles" / (std::to_string(n) + ".json"))
                << R"({"type":"GunSelection_Gun","cost":)" << (n * 500) << "}";
            std::ofstream(c / "t_models" / (std::to_string(n) + ".json"))
                << R"({"object":{"name":"Bus)" << n << R"("}})";
        }
        SelectionTest::SetUp();
        screen = panels[3]->AddComponent<kb::GunSelectionListner>();
        screen->vehicleSpawnPosition = kb::GameObject::Create("Display");
        screen->play = Hidden("Play", panels[3]->transform());
        screen->unlockVehicle = Hidden("Buy", panels[3]->transform());
        screen->lockPanel = Hidden("LockPanel", panels[3]->transform());
        screen->vehicleCost = Label("Price", panels[3]->transform());
        // Only vehicle 0 is owned and it is also the one chosen, so the screen opens on a bus that
        // can be played.
        Prefs().vehiclesUnlocked = {true, false, false, false, false, false};
        Prefs().lastSelectedVehicle = 0;
    }
    void Open() {
        ui->ShowUI(3);
        engine_->Frame(0.05f);  // the loads complete on the next frame
    }
    // Gives "none" when no model is present, so a failed load shows up as a readable mismatch
    // instead of a null access.
    std::string ShownModel() const {
        return screen->spawnedVehicleObj ? screen->spawnedVehicleObj->name() : std::string("none");
    }
    kb::GunSelectionListner* screen = nullptr;
};

TEST_F(VehicleScreenTest, BrowsingWrapsAndRemembersTheVehicleShown) {
    Open();
    // Only the first four characters are compared, so a suffix on the name of the spawned copy
    // does not matter.
    EXPECT_EQ(ShownModel().substr(0, 4), "Bus0");
    EXPECT_TRUE(screen->play->activeSelf());
    EXPECT_FALSE(screen->unlockVehicle->activeSelf());
    // Going back from vehicle 0 wraps to 5, the last of the six, and the Next press further down
    // wraps from 5 to 0.
    screen->OnPress_Prev();
    engine_->Frame(0.05f);
    EXPECT_EQ(screen->curVehicleIndex, 5);
    EXPECT_EQ(ShownModel().substr(0, 4), "Bus5");
    EXPECT_EQ(screen->vehicleCost->text, "2500");
    EXPECT_FALSE(screen->play->activeSelf());
    EXPECT_TRUE(screen->unlockVehicle->activeSelf());
    EXPECT_EQ(Prefs().lastSelectedVehicle, 5);  // also for a locked vehicle
    screen->OnPress_Next();
    engine_->Frame(0.05f);
    EXPECT_EQ(screen->curVehicleIndex, 0);
    EXPECT_EQ(screen->vehicleSpawnPosition->transform()->childCount(), 1);  // the old model went
}

TEST_F(VehicleScreenTest, ADrivableBusOnTheTurntableStandsStill) {
    // A model as the game ships them: a body that gravity pulls, a controller
    // that would drive it. The stage floor has nothing to stand on.
    std::ofstream(root_ / "content" / "t_models" / "0.json")
        << R"({"object":{"name":"Bus0","tag":"Player","components":[
            {"type":"Rigidbody","mass":12000},{"type":"BoxCollider","size":[2.5,3,12]},
            {"type":"VehicleController","startEngineOnStart":true}]}})";
    // The model file was rewritten just before this call, so the load started here picks up the
    // bus with a body and controller instead of the plain one from the set-up.
    Open();
    ASSERT_NE(screen->spawnedVehicleObj.get(), nullptr);
    // The position is taken once the model stands on display. Two seconds of gravity would clearly
    // move a body left free to fall.
    kb::Vec3 shownAt = screen->spawnedVehicleObj->transform()->position();
    Run(2);
    EXPECT_EQ(screen->spawnedVehicleObj->transform()->position(), shownAt);
    auto* vc = screen->spawnedVehicleObj->GetComponent<kb::VehicleController>();
    ASSERT_NE(vc, nullptr);
    // The controller stays on the model but must be disabled, even though its file asks for the
    // engine to start by itself.
    EXPECT_FALSE(vc->enabled());
}

TEST_F(VehicleScreenTest, AFailedLoadWritesItsLineAndKeepsWhatWasShown) {
    // Only the model of vehicle 4 is removed; its data file stays. The two loads for one vehicle
    // therefore end differently, which shows that they are handled separately.
    std::filesystem::remove(root_ / "content" / "t_models" / "4.json");
    Open();
    // The sink is created after Open, so the count covers the failed request and not the opening
    // of the screen.
    kb::MemoryLogSink log;
    screen->ShowBus(4);
    engine_->Frame(0.05f);
    EXPECT_EQ(log.Count("AdressableAssets Failed to Load"), 1);
    EXPECT_EQ(ShownModel().substr(0, 4), "Bus0");  // the model shown before stays
    EXPECT_EQ(screen->vehicleCost->text, "2000");  // the data of vehicle 4 did arrive
}

TEST_F(VehicleScreenTest, BuyingWithExactlyThePriceLeavesNothingAndShowsPlay) {
    Prefs().lastSelectedVehicle = 2;
    // Vehicle 2 costs 2 * 500 = 1000, exactly the balance, so a comparison that demanded more than
    // the price would refuse this purchase.
    Prefs().goldCoins = 1000;
    Open();
    screen->OnPress_UnlockVehicle();
    EXPECT_EQ(Prefs().goldCoins, 0);
    EXPECT_TRUE(Prefs().vehiclesUnlocked[2]);
    EXPECT_TRUE(screen->play->activeSelf());
    EXPECT_FALSE(screen->lockPanel->activeSelf());
    // Too few coins: the offer opens and nothing is bought.
    screen->OnPress_Next();
    engine_->Frame(0.05f);
    // Vehicle 3 costs 1500 and the balance is now 0. The offer panel has to be told which bus it
    // is for, so its index is checked along with the unchanged record.
    screen->OnPress_UnlockVehicle();
    EXPECT_TRUE(lowCoin->activeSelf());
    EXPECT_EQ(lowCoin->GetComponent<kb::LowCoinVehicleBuy>()->curVehicle, 3);
    EXPECT_FALSE(Prefs().vehiclesUnlocked[3]);
    EXPECT_EQ(Prefs().goldCoins, 0);
}

TEST_F(VehicleScreenTest, OpenedFromTheMainMenuItNeverShowsPlay) {
    // Marks the visit as one from the main menu. Buying still works, 500 coins for vehicle 1, but
    // Play must stay hidden since no level has been chosen on this path.
    gm->godirectshopfromMenu = true;
    Prefs().lastSelectedVehicle = 1;
    Prefs().goldCoins = 500;
    Open();
    screen->OnPress_UnlockVehicle();
    EXPECT_TRUE(Prefs().vehiclesUnlocked[1]);
    EXPECT_FALSE(screen->play->activeSelf());
    // The panel was opened with ShowUI rather than DirectShowShop, so the test sets this flag
    // itself; Back must then lead to panel 0 and clear the manager's flag.
    ui->directShowingShop = true;
    screen->OnPress_Back();
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(gm->godirectshopfromMenu);
}

TEST_F(VehicleScreenTest, PlayLoadsTheLevelDataAndAfterFourSecondsTheLoadingScreen) {
    Prefs().lastSelectedGameMode = 0;
    // Level index 3 of mode 0 is the pair that LevelDataAddress is later given to build the
    // expected address.
    Prefs().gamedata[0].lastselectedlevelofchapter = 3;
    Open();
    screen->OnPress_Play();
    EXPECT_TRUE(overlay->activeSelf());
    // The level data has to arrive during the four-second wait, because the scene is picked from
    // its weather. At 3.9 s the data is there but the loading screen is not yet.
    Run(3.9f);
    ASSERT_NE(gm->leveldata.get(), nullptr);
    EXPECT_EQ(gm->leveldata->resourceName, kb::GunSelectionListner::LevelDataAddress(0, 3));
    EXPECT_FALSE(loading->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(loading->activeSelf());
    // The names must follow the order of the weather values, since the value is used as the index.
    // The expected scene thus follows whatever weather the loaded level holds.
    const std::vector<std::string> byWeather{"Day", "Night", "Autumn", "Snow"};
    EXPECT_EQ(Prefs().lastSelectedscenename,
              byWeather[static_cast<size_t>(gm->leveldata->weather)]);
}

}  // namespace
