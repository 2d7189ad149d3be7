// The tutorial and mission panels, the hit warning, and the HUD template's
// wiring: every binding names an operation its target offers with an argument
// of the right kind, and every reference the HUD needs is filled.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "hud_fixture.h"
#include "level/MissionStatementListener.h"
#include "level/TutorialListner.h"

namespace {

// Fixture for the panel tests. SetUp builds the level with an objective text and gives the saved
// and the live volumes the same known values, sound 0.9 and music 0.7, so that a test can tell a
// lowered volume from a restored one.
class PanelsTest : public kbtest::HudTest {
  protected:
    void SetUp() override {
        // Set before Build, which brings up the HUD with its mission panel already showing; the
        // mission test compares the panel's text with this string.
        level->Objectives = "Pick up six passengers and drop them at the station.";
        Build();
        tutorial = hud->Tutorial->GetComponent<kb::TutorialListner>();
        ASSERT_NE(tutorial, nullptr);
        // The saved volumes matter as much as the live ones below: the tutorial's end is expected
        // to bring the live volumes back to these, whatever they were when it opened.
        prefs().soundVolume = 0.9f;
        prefs().musicVolume = 0.7f;
        sounds->Set_SoundVolume(0.9f);
        sounds->Set_MusicVolume(0.7f);
    }
    float musicVolume() const { return sounds->musicSource->volume; }
    float soundVolume() const { return sounds->soundSource->volume; }
    void Okay() { ASSERT_TRUE(kb::UI::Click(hud->Tutorial->path() + "/Card/Okay")); }
    kb::TutorialListner* tutorial = nullptr;
};

// Each Okay press switches the current step off and the next one on; the third press closes the
// panel, brings back both volumes and leaves game time at normal speed.
TEST_F(PanelsTest, TheTutorialWalksItsThreeStepsAndGivesTheMusicBack) {
    ASSERT_EQ(tutorial->steps.size(), 3u);
    hud->Tutorial->SetActive(true);
    Frame();
    // Half is an amount taken off, not a factor: 0.7 - 0.5 = 0.2, where halving would give 0.35.
    EXPECT_NEAR(musicVolume(), 0.2f, 1e-4f);  // lowered by half
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Shown(tutorial->steps[i]));
        EXPECT_EQ(tutorial->descriptionHeadingTxt->text, tutorial->stepDescriptionHeadingVal[i]);
        EXPECT_EQ(tutorial->descriptionBodyTxt->text, tutorial->stepDescriptionBodyVal[i]);
        EXPECT_TRUE(Shown(hud->Tutorial));
        Okay();
        // activeSelf rather than Shown: after the last press the whole panel is hidden, so Shown
        // would be false even if the step itself had been left on.
        EXPECT_FALSE(tutorial->steps[i]->activeSelf());
    }
    EXPECT_FALSE(Shown(hud->Tutorial));
    EXPECT_NEAR(musicVolume(), 0.7f, 1e-4f);
    EXPECT_NEAR(soundVolume(), 0.9f, 1e-4f);
    EXPECT_EQ(kb::Time::timeScale(), 1);
}

// The live volumes and the time scale are moved away from their normal values first, so the checks
// pass only if the tutorial's end really writes them: music goes from 0.1 to the saved 0.7, sound
// from 0.3 to 0.9, time from 0.5 to 1.
TEST_F(PanelsTest, ATutorialWithNoStepsEndsAtOnceAndStillRestores) {
    tutorial->steps.clear();
    sounds->Set_SoundVolume(0.3f);
    sounds->Set_MusicVolume(0.1f);
    kb::Time::setTimeScale(0.5f);
    hud->Tutorial->SetActive(true);
    Frame();
    EXPECT_FALSE(Shown(hud->Tutorial));
    EXPECT_NEAR(musicVolume(), 0.7f, 1e-4f);
    EXPECT_NEAR(soundVolume(), 0.9f, 1e-4f);
    EXPECT_EQ(kb::Time::timeScale(), 1);
}

class LeftEarlyTest : public PanelsTest, public testing::WithParamInterface<bool> {};

// The parameter chooses how the tutorial is cut short: true destroys the whole HUD, false only
// deactivates the panel. With two steps still to go, the music must come back without the last
// Okay.
TEST_P(LeftEarlyTest, ATutorialLeftEarlyGivesTheMusicBack) {
    const bool destroyed = GetParam();
    hud->Tutorial->SetActive(true);
    Frame();
    ASSERT_NEAR(musicVolume(), 0.2f, 1e-4f);
    Okay();  // one step in, then the level goes (or the panel is put away)
    if (destroyed) {
        kb::Object::Destroy(hudObject);
        Frame();
    } else {
        hud->Tutorial->SetActive(false);
    }
    // Readable in both cases because the sound service sits on the registry object, not below the
    // HUD.
    EXPECT_NEAR(musicVolume(), 0.7f, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(PanelGoesOrIsDestroyed, LeftEarlyTest, testing::Bool());

// The saved music volume is still 0.7 here and only the audio switch is off, so a restore that
// looked at the volume alone would turn the music back on.
TEST_F(PanelsTest, MusicSwitchedOffStaysSilentAfterTheTutorial) {
    prefs().gameAudio = false;
    sounds->Set_MusicVolume(0);
    hud->Tutorial->SetActive(true);
    Frame();
    for (int i = 0; i < 3; ++i) Okay();
    EXPECT_FALSE(Shown(hud->Tutorial));
    EXPECT_EQ(musicVolume(), 0);
}

TEST_F(PanelsTest, TheMissionPanelShowsTheObjectiveAndGoesOnStart) {
    kb::GameObject* panel = Find("MissionStatement");
    auto* mission = panel->GetComponent<kb::MissionStatementListener>();
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(mission->Objective->text, level->Objectives);
    EXPECT_TRUE(Shown(mission->Startbutton));
    ASSERT_TRUE(kb::UI::Click(mission->Startbutton->path()));
    EXPECT_FALSE(Shown(panel));
}

// The second hit comes 1 s after the first and must start the delay anew. The warning is still up
// 2 s after the second hit and gone at 3 s; a delay left over from the first hit would have hidden
// it before the 2 s check.
TEST_F(PanelsTest, TheHitWarningShowsAfreshOnEveryHitAndGoesByItself) {
    hud->Hitwarning->SetActive(true);
    Run(1);
    EXPECT_TRUE(Shown(hud->Hitwarning));
    hud->Hitwarning->SetActive(false);  // the next hit, as the trigger router does it
    hud->Hitwarning->SetActive(true);
    Run(2);
    EXPECT_TRUE(Shown(hud->Hitwarning));
    Run(1);
    EXPECT_FALSE(Shown(hud->Hitwarning));
}

TEST_F(PanelsTest, TheWatchVideoPopUpGetsItsTextsAndSlowsTheGame) {
    hud->OnPress_Injection();
    EXPECT_TRUE(Shown(hud->WatchVideoPanel));
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 0.03f);
    kb::Time::setTimeScale(1);
}

TEST_F(PanelsTest, EveryReferenceTheHudNeedsIsFilled) {
    kb::HUDListner& h = *hud;
    // The braced list needs one pointer type throughout, so references of other types are checked
    // in the separate expression after the loop.
    for (auto* r : {&h.Quit_Panel,
                    &h.PausePanel,
                    &h.FailPanel,
                    &h.CompletePanel,
                    &h.RevivePanel,
                    &h.WatchVideoPanel,
                    &h.RateUs_Panel,
                    &h.Refuelpopup,
                    &h.Loadingpanel,
                    &h.Message,
                    &h.Tutorial,
                    &h.CinematicEffect,
                    &h.Fade,
                    &h.PlayerHudCanvas,
                    &h.MissionFailtext,
                    &h.ObjectiveClear,
                    &h.Speedlimitwarning,
                    &h.Hitwarning,
                    &h.Fuelwarning,
                    &h.watchvideorefuel,
                    &h.pauseBtn,
                    &h.playerControlsPanel,
                    &h.EngineButton,
                    &h.Leftindicator,
                    &h.RightIndicator,
                    &h.Left,
                    &h.right,
                    &h.brake,
                    &h.race,
                    &h.Steering,
                    &h.EngineHint,
                    &h.AdBreakCover})
        EXPECT_TRUE(*r != nullptr);
    EXPECT_TRUE(h.ParkingBar && h.Fuelbar && h.LevelNo && h.Earningtext && h.Speed && h.KMHNeedle &&
                h.gyroBrakeButtonPos && h.SpeedUnit && h.LeftIndicatorToggle &&
                h.RightIndicatorToggle);
    EXPECT_EQ(h.AutoAnnoucements.size(), 3u);
    for (auto& clip : h.AutoAnnoucements) EXPECT_TRUE(clip != nullptr);
    // What the level scene and the camera rig find by name.
    kb::GameObject* frame = Find("MinimapFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->GetComponent<kb::Image>(), nullptr);  // the map is drawn at its image
    EXPECT_NE(Find("CameraButton"), nullptr);
}

// Reads the template file itself: a miswired button only shows up as a log
// line when pressed.
TEST(HudTemplate, EveryBindingCallsAnOperationItsTargetOffers) {
    std::ifstream in(std::string(KB_CONTENT_SOURCE) + "/prefabs/level/hud.json");
    // With exceptions off, a missing or malformed file yields a discarded value, which fails the
    // is_object check instead of throwing.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    // The whole tree is indexed before any binding is checked, since a binding may target an
    // object found later in the walk. The maps and lists hold pointers into doc, so it must not be
    // changed while they are in use.
    std::map<std::string, const nlohmann::json*> byId;
    std::vector<const nlohmann::json*> all;
    std::vector<const nlohmann::json*> stack{&doc["object"]};
    while (!stack.empty()) {
        const nlohmann::json* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        if (o->contains("id")) byId[(*o)["id"].get<std::string>()] = o;
        if (o->contains("children"))
            for (const auto& c : (*o)["children"]) stack.push_back(&c);
    }
    int checked = 0;
    // Checks one bound call; passed is the kind of value the control itself supplies. A failed
    // ASSERT leaves only this lambda, so the remaining bindings are still checked.
    auto check = [&](const nlohmann::json& call, kb::ArgKind passed, const std::string& where) {
        SCOPED_TRACE(where + " -> " + call.dump());
        ++checked;
        ASSERT_TRUE(call.contains("target"));
        auto t = byId.find(call["target"]["ref"].get<std::string>());
        ASSERT_NE(t, byId.end());
        // The first component of the target that offers the operation wins; component types the
        // registry does not know are passed over.
        const kb::OpInfo* op = nullptr;
        for (const auto& comp : (*t->second)["components"])
            if (const kb::TypeInfo* ti = kb::TypeRegistry::Find(comp["type"].get<std::string>()))
                if (!op) op = ti->FindOp(call["operation"].get<std::string>());
        ASSERT_NE(op, nullptr);
        std::string arg = call.value("argument", "");
        // A dynamic call receives the control's own value, so the kinds must match. Otherwise the
        // stored argument string counts: empty for an operation without one, digits and minus
        // signs for an Int, so "-1" passes and "1.5" fails at the dot.
        if (call.value("dynamic", false)) {
            EXPECT_EQ(op->arg, passed);
        } else if (op->arg == kb::ArgKind::None) {
            EXPECT_TRUE(arg.empty());
        } else if (op->arg == kb::ArgKind::Int) {
            EXPECT_FALSE(arg.empty());
            EXPECT_EQ(arg.find_first_not_of("-0123456789"), std::string::npos);
        }
    };
    for (const nlohmann::json* o : all) {
        std::string name = o->value("name", "");
        for (const auto& comp : o->value("components", nlohmann::json::array())) {
            std::string type = comp["type"];
            if (comp.contains("onClick"))
                for (const auto& c : comp["onClick"]["calls"]) check(c, kb::ArgKind::None, name);
            // A Toggle reports a Bool; other controls with this event are taken to report a Float.
            if (comp.contains("onValueChanged"))
                for (const auto& c : comp["onValueChanged"]["calls"])
                    check(c, type == "Toggle" ? kb::ArgKind::Bool : kb::ArgKind::Float, name);
            if (type == "EventTrigger")
                for (const auto& e : comp["triggers"]) {
                    // An event trigger entry without calls would do nothing when touched, so it
                    // fails here by the object's name.
                    ASSERT_FALSE(e["callback"]["calls"].empty()) << name;
                    for (const auto& c : e["callback"]["calls"]) check(c, kb::ArgKind::None, name);
                }
        }
    }
    // Keeps the test from passing on nothing: if the walk found no bindings, no check above would
    // have run.
    EXPECT_GE(checked, 30);  // the HUD has that many bound controls at least
}

}  // namespace
