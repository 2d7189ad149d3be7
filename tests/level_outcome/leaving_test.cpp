// Leaving a level from its panels: which scene each button asks for, after
// how long, by the name of the level's scene (the off-road mode included),
// what the last selected level becomes, and that the state is saved right
// after the request; next fetches the next level's data first and asks for its
// scene once, and a fetch that fails asks for none and says so.
#include "menus/MessageListner.h"
#include "outcome_fixture.h"

namespace {

// Presses the buttons that leave a level from the complete, fail and pause panels, and follows
// each press to the scene request it causes. A LeaveCase row holds the level played, the button
// and the expected results; LeavingTest checks them in order of time, first right after the press,
// then just before and just after the delay, then 5 s later. The NextTest cases follow the level
// data behind Next, and the refusals when the data or the scene name is missing. Requests are read
// from the log, since no scene really loads.
enum class Panel { Complete, Fail, Pause };

struct LeaveCase {
    const char* name;
    Panel panel;
    const char* button;  // below the panel's window
    int mode, level;
    const char* scene;  // the scene asked for
    float delay;        // after the press
    // Restart keeps the level played, while Next and Home after a completion move on: level 1
    // stores 2, and Home from level 14 stores 15. Home from the fail or pause panel keeps it.
    int stored;         // the mode's last selected level as stored
    bool home;          // back_to_mainmenu set
    const char* event;  // design event after mode_level
    // Which of the two analytics lines the press must log; the other must be absent.
    bool design, firebase;
};

class LeavingTest : public kbtest::OutcomeTest, public testing::WithParamInterface<LeaveCase> {
  protected:
    kb::Ref<kb::GameObject>& PanelOf(Panel p) {
        return p == Panel::Complete ? hud->CompletePanel
               : p == Panel::Fail   ? hud->FailPanel
                                    : hud->PausePanel;
    }
};

TEST_P(LeavingTest, AsksForItsSceneByNameAfterItsDelayAndSaves) {
    const LeaveCase& c = GetParam();
    Build();
    Playing(c.mode, c.level);
    prefs().goldCoins = 77;
    if (c.panel == Panel::Pause)
        ASSERT_TRUE(kb::UI::Click(hud->pauseBtn->path()));
    else
        PanelOf(c.panel)->SetActive(true);
    Frame();
    // Read after the panel's first frame, because the complete panel pays its bonuses there. Only
    // the fail and pause rows still hold 77.
    const int coins = prefs().goldCoins;
    // Built from the level played and not from the stored one, which the press may already have
    // moved on.
    const std::string modeLevel = gm->Get_CurGameModeName() + "_" + std::to_string(c.level);
    ASSERT_TRUE(Click(PanelOf(c.panel), c.button)) << LogText();
    EXPECT_TRUE(Shown(hud->Loadingpanel));
    EXPECT_EQ(prefs().gamedata[static_cast<size_t>(c.mode)].lastselectedlevelofchapter, c.stored);
    EXPECT_EQ(gm->back_to_mainmenu, c.home);
    EXPECT_EQ(gm->call_ad_after_restart, !c.home);
    EXPECT_EQ(log.Count("Analytics: DESIGN_" + modeLevel + c.event), c.design ? 1 : 0);
    std::string fb = modeLevel + c.event;
    // The design line keeps the spaces of the mode's name and the other line has underscores:
    // "DESIGN_Open World_1_Cmplte_HomePress" against "Open_World_1_Cmplte_HomePress".
    std::replace(fb.begin(), fb.end(), ' ', '_');
    EXPECT_EQ(log.Count("Analytics: " + fb), c.firebase ? 1 : 0);

    // Brackets the delay: for 3 s there must be no request after 2.9 s and exactly one after 3.1
    // s.
    Run(c.delay - 0.1f);
    EXPECT_TRUE(Switches().empty()) << "too early";
    EXPECT_FALSE(PanelOf(c.panel)->activeSelf());
    // The pause rows started from a scale of 0, so here the press must have set time running
    // again.
    EXPECT_EQ(kb::Time::timeScale(), 1);
    Run(0.2f);
    EXPECT_EQ(Switches(), std::vector<std::string>{c.scene}) << LogText();
    nlohmann::json saved = Saved();
    // Checked before indexing: if nothing valid was stored, the parse gives a value that is not an
    // object.
    ASSERT_TRUE(saved.is_object()) << "saved right after the request";
    EXPECT_EQ(saved["gamedata"][c.mode]["lastselectedlevelofchapter"], c.stored);
    EXPECT_EQ(saved["goldCoins"], coins);
    Run(5);
    EXPECT_EQ(Switches().size(), 1u) << "one request only";
}

// Level 1 of mode 0 plays in "Day" and level 2 in "Night", so Restart and Next from the same level
// must ask for different scenes. Mode 3 asks for "Offroad" both ways. Home takes 4 s and Restart 3
// s, except from the pause panel, where Restart takes 1 s.
INSTANTIATE_TEST_SUITE_P(
    Buttons, LeavingTest,
    testing::Values(LeaveCase{"complete_restart", Panel::Complete, "ThreeButtons/Restart", 0, 1,
                              "Day", 3, 1, false, "_LevelComplete_Restart_Pressed", true, false},
                    LeaveCase{"complete_home", Panel::Complete, "ThreeButtons/Home", 0, 1, "Menu",
                              4, 2, true, "_Cmplte_HomePress", true, true},
                    LeaveCase{"complete_home_last", Panel::Complete, "TwoButtons/Home", 0, 14,
                              "Menu", 4, 15, true, "_Cmplte_HomePress", true, true},
                    LeaveCase{"complete_next", Panel::Complete, "ThreeButtons/Next", 0, 1, "Night",
                              3, 2, false, "_LevelComplete_Next_Pressed", true, true},
                    LeaveCase{"complete_next_offroad", Panel::Complete, "ThreeButtons/Next", 3, 0,
                              "Offroad", 3, 1, false, "_LevelComplete_Next_Pressed", true, true},
                    LeaveCase{"fail_restart", Panel::Fail, "Restart", 0, 4, "Day", 3, 4, false,
                              "_LevelFail_Restart_Pressed", true, false},
                    LeaveCase{"fail_restart_offroad", Panel::Fail, "Restart", 3, 2, "Offroad", 3, 2,
                              false, "_LevelFail_Restart_Pressed", true, false},
                    LeaveCase{"fail_home", Panel::Fail, "Home", 0, 4, "Menu", 4, 4, true,
                              "_LevelFail_Home_Pressed", true, false},
                    LeaveCase{"pause_restart", Panel::Pause, "Restart", 0, 6, "Day", 1, 6, false,
                              "_Pause_Restart", false, true},
                    LeaveCase{"pause_home", Panel::Pause, "Home", 0, 6, "Menu", 4, 6, true,
                              "_PauseHome_Press", false, true}),
    [](const testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

using NextTest = kbtest::OutcomeTest;

TEST_F(NextTest, NextStartsTheNextLevelWithItsOwnData) {
    Build();
    Playing(0, 1);
    hud->CompletePanel->SetActive(true);
    Frame();
    ASSERT_TRUE(Click(hud->CompletePanel, "ThreeButtons/Next"));
    // Far shorter than the 3 s before the scene request: the next level's data must already be in
    // place by then.
    Run(0.1f);
    ASSERT_TRUE(gm->leveldata);
    EXPECT_NE(gm->leveldata->resourceName.find("LevelMode0/2.asset"), std::string::npos)
        << gm->leveldata->resourceName;
    EXPECT_EQ(gm->leveldata->weather, kb::LevelsData::Weather::NIGHT);
    EXPECT_EQ(prefs().lastSelectedscenename, "Night");
}

TEST_F(NextTest, NextWhoseDataCannotBeFetchedStartsNothingAndSaysSo) {
    Build();
    // A saved state with more levels than there are level data.
    prefs().gamedata[0].levelUnlocked.resize(17, false);
    // Both lists grow to 17 entries so that level 14 has a successor and the panel offers Next.
    // With 15 entries it would show the two-button set, and the click below would find no such
    // button.
    prefs().gamedata[0].levelstar.resize(17, 0);
    Playing(0, 14);
    hud->CompletePanel->SetActive(true);
    Frame();
    ASSERT_TRUE(Click(hud->CompletePanel, "ThreeButtons/Next"));
    // Twice the usual 3 s delay, so a request that was made in spite of the failed fetch would
    // have appeared.
    Run(6);
    EXPECT_TRUE(Switches().empty());
    EXPECT_TRUE(log.Contains("AdressableAssets Failed to Load"));
    EXPECT_TRUE(Shown(hud->Message));
    auto* message = hud->Message->GetComponent<kb::MessageListner>();
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->messageTxt->text.find("could not be loaded"), std::string::npos);
    EXPECT_FALSE(Shown(hud->Loadingpanel));
    EXPECT_TRUE(Shown(hud->CompletePanel)) << "the player keeps the panel's other ways out";
    // The failed fetch must leave no half-made move: the selected level and the level data are
    // still those of level 14.
    EXPECT_EQ(SelectedLevel(), 14);
    EXPECT_EQ(gm->leveldata.get(), level.get());
    // The panel still works: home goes to the menu.
    ASSERT_TRUE(kb::UI::Click(hud->Message->path() + "/Window/OK"));
    ASSERT_TRUE(Click(hud->CompletePanel, "ThreeButtons/Home"));
    Run(4.1f);
    // Comparing the whole list also shows that the failed Next left no late request behind.
    EXPECT_EQ(Switches(), std::vector<std::string>{"Menu"});
}

TEST_F(NextTest, ALevelWithoutASceneIsNotRestartedAndThePlayerIsTold) {
    Build();
    Playing(4, 0);  // the free mode names no scene
    hud->FailPanel->SetActive(true);
    Frame();
    ASSERT_TRUE(Click(hud->FailPanel, "Restart"));
    // Longer than the 3 s that Restart takes from this panel, so the empty list means refused and
    // not merely early.
    Run(4);
    EXPECT_TRUE(Switches().empty());
    EXPECT_TRUE(Shown(hud->Message));
    EXPECT_FALSE(Shown(hud->Loadingpanel));
    EXPECT_TRUE(Shown(hud->FailPanel));
}

}  // namespace
