// The menu's panel list, its pop-ups and the back key.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "menus/MessageListner.h"
#include "menus/UIManager.h"
#include "platform/input.h"

namespace {

// Builds a menu of four panels with a quit question, a loading screen and a coin label, but leaves
// its root inactive. Tests first change the record or the manager's flags and then call Open,
// because the menu reads them when it starts.
class PanelsTest : public kbtest::FlowTest {
  protected:
    void SetUp() override {
        gm = MakeRegistry();
        kb::GameObject* root = kb::GameObject::Create("Menu");
        root->SetActive(false);
        ui = root->AddComponent<kb::UIManager>();
        for (const char* n : {"MainMenu", "ModeSelection", "LevelSelection", "VehicleSelection"}) {
            kb::GameObject* p = kb::GameObject::Create(n);
            // Panels start hidden, so whatever Shown reports was shown by the menu.
            p->SetActive(false);
            panels.push_back(p);
            // The order of insertion is the panel index used throughout: 0 main menu, 1 modes, 2
            // levels, 3 vehicles.
            ui->uiList.emplace_back(p);
        }
        quit = kb::GameObject::Create("Quit");
        quit->SetActive(false);
        ui->Quit_Panel = quit;
        loading = kb::GameObject::Create("Gameplay_Loading");
        loading->SetActive(false);
        ui->Gameplay_Loading = loading;
        kb::GameObject* coins = kb::GameObject::Create("Coins");
        coins->AddComponent<kb::RectTransform>();
        ui->coinsTxt = coins->AddComponent<kb::Text>();
        // Button state is static, so a key left down by an earlier test has to be cleared here.
        kb::Input::Reset();
    }
    void Open() {
        ui->gameObject()->SetActive(true);
        engine_->Frame(0.05f);
    }
    // Returns the names in list order. Comparing the whole result proves both that the wanted
    // panel is shown and that the others are hidden.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (auto* p : panels)
            if (p->activeSelf()) out.push_back(p->name());
        return out;
    }
    kb::GameManager* gm = nullptr;
    kb::UIManager* ui = nullptr;
    std::vector<kb::GameObject*> panels;
    kb::GameObject *quit = nullptr, *loading = nullptr;
};

TEST_F(PanelsTest, StepsForwardAndBackOnePanelAtATime) {
    kb::Toolbox::DB()->Prefs().goldCoins = 1234;
    Open();
    EXPECT_EQ(kb::Toolbox::UIManager(), ui);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(ui->coinsTxt->text, "1234");
    ui->ShowPrevUI();  // on panel 0: stays
    EXPECT_EQ(ui->curUiIndex, 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MainMenu"}));
    ui->ShowNextUI();
    // Two steps from panel 0 reach panel 2, and the panel passed on the way must be hidden again.
    ui->ShowNextUI();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"LevelSelection"}));
    ui->ShowPrevUI();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"ModeSelection"}));
    ui->DirectShowShop();
    EXPECT_TRUE(ui->directShowingShop);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"VehicleSelection"}));
    ui->DirectShowMain();
    EXPECT_FALSE(ui->directShowingShop);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MainMenu"}));
    ui->DirectShowMain();  // showing the panel already shown keeps it shown
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MainMenu"}));
}

TEST_F(PanelsTest, PastTheLastPanelTheLevelStartsLoadingByTheChosenWeather) {
    Open();
    auto* data = new kb::LevelsData();  // owned by the test's asset below
    std::unique_ptr<kb::LevelsData> owner(data);
    // The weather and mode are set before the last step because the scene name is chosen there:
    // mode 0 with NIGHT gives "Night".
    data->weather = kb::LevelsData::Weather::NIGHT;
    gm->leveldata = data;
    kb::Toolbox::DB()->Prefs().lastSelectedGameMode = 0;
    ui->DirectShowShop();
    // The shop is panel 3, the last one, so there is no next panel to show and the step starts the
    // loading screen instead.
    ui->ShowNextUI();
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(kb::Toolbox::DB()->Prefs().lastSelectedscenename, "Night");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"VehicleSelection"}));  // nothing new shown
    // Hidden by hand, so that finding it active again proves the second step started the load
    // anew.
    loading->SetActive(false);
    ui->ShowNextUI();  // again: loads again
    EXPECT_TRUE(loading->activeSelf());
    ui->ShowUI(0);  // past the end, ShowUI does nothing until the scene changes
    EXPECT_EQ(Shown(), (std::vector<std::string>{"VehicleSelection"}));
}

TEST_F(PanelsTest, TheMenuCanOpenOnTheVehicleScreenOnce) {
    // This is a one-time request: it must be set before Open, which uses it to pick panel 3 and
    // clears it, so it does not steer a later visit.
    gm->directShowVehicleSelectionOnMenu = true;
    Open();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"VehicleSelection"}));
    EXPECT_TRUE(ui->directShowingShop);
    EXPECT_FALSE(gm->directShowVehicleSelectionOnMenu);
}

TEST_F(PanelsTest, HoldingBackShowsTheQuitQuestionAndReleasingKeepsIt) {
    Open();
    kb::Input::SetButton("Back", true);
    // A frame follows each change of the key because the menu acts on input as frames run. Letting
    // go must not close the question.
    engine_->Frame(0.05f);
    EXPECT_TRUE(quit->activeSelf());
    kb::Input::SetButton("Back", false);
    engine_->Frame(0.05f);
    EXPECT_TRUE(quit->activeSelf());
}

TEST_F(PanelsTest, MessageOkayHidesThePopupAndClearsAPendingReviveWithNoLevelRunning) {
    kb::GameObject* pop = kb::GameObject::Create("Message");
    auto* m = pop->AddComponent<kb::MessageListner>();
    kb::GameObject* body = kb::GameObject::Create("Body");
    body->AddComponent<kb::RectTransform>();
    m->messageTxt = body->AddComponent<kb::Text>();
    // The pop-up is hidden before the call, so ShowMessage itself has to make it visible.
    pop->SetActive(false);
    gm->MessagePopup = pop;
    // The body text is the first argument and the title the second. No title label is wired in
    // this test, so the call has to work without one.
    gm->ShowMessage("Not enough coins", "Oops");
    EXPECT_TRUE(pop->activeSelf());
    EXPECT_EQ(m->messageTxt->text, "Not enough coins");
    // The pending revive is set with no level present; pressing Okay must drop the flag and close
    // the pop-up without needing a player or a level.
    gm->reviveplayer = true;
    m->OnPress_Okay();
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_FALSE(gm->reviveplayer);
}

}  // namespace
