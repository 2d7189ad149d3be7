// The driving controls: the three schemes, who holds an input (touch button or
// key), boost and gas together, the steering wheel, and the keys and pad
// buttons of the bindings driving the same inputs as the touch buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "hud_fixture.h"
#include "level/HUDSteeringWheel.h"

namespace {

using kb::HUDListner;

class ControlsTest : public kbtest::HudTest {
  protected:
    void SetUp() override {
        Build();
        // The mission statement covers the HUD until its start button.
        ASSERT_TRUE(kb::UI::Click(Find("MissionStatement")->path() + "/Window/Start"));
        StartEngine();
        Frame();
        ASSERT_TRUE(Shown(hud->playerControlsPanel));
    }
    std::string Path(const kb::Ref<kb::GameObject>& g) const { return g->path(); }
};

TEST_F(ControlsTest, EachSchemeShowsItsControlsPlacesTheBrakeAndIsStored) {
    struct Case {
        int index;
        kb::Controls stored;
        kb::MobileControlScheme scheme;
        bool arrows, wheel, brakeAtTiltPlace;
    };
    const kb::Vec2 start = hud->brake->GetComponent<kb::RectTransform>()->anchoredPosition;
    const kb::Vec2 tiltPlace =
        hud->gyroBrakeButtonPos->gameObject()->GetComponent<kb::RectTransform>()->anchoredPosition;
    ASSERT_FALSE(start == tiltPlace);
    for (Case c :
         {Case{2, kb::Controls::Gyro, kb::MobileControlScheme::Gyro, false, false, true},
          Case{1, kb::Controls::steering, kb::MobileControlScheme::SteeringWheel, false, true,
               false},
          Case{0, kb::Controls::Touch, kb::MobileControlScheme::TouchScreen, true, false, false},
          Case{2, kb::Controls::Gyro, kb::MobileControlScheme::Gyro, false, false, true},
          Case{7, kb::Controls::Touch, kb::MobileControlScheme::TouchScreen, true, false, false}}) {
        SCOPED_TRACE(c.index);
        hud->setstatus_MobileController(c.index);
        Frame();
        EXPECT_EQ(prefs().SelectedControltype, c.stored);
        EXPECT_EQ(kb::VehicleSettings::mobileController, c.scheme);
        EXPECT_EQ(Shown(hud->Left), c.arrows);
        EXPECT_EQ(Shown(hud->right), c.arrows);
        EXPECT_EQ(Shown(hud->Steering), c.wheel);
        EXPECT_TRUE(Shown(hud->brake));
        EXPECT_TRUE(Shown(hud->race));
        kb::Vec2 at = hud->brake->GetComponent<kb::RectTransform>()->anchoredPosition;
        EXPECT_TRUE(at == (c.brakeAtTiltPlace ? tiltPlace : start));
    }
}

TEST_F(ControlsTest, TheSavedSchemeIsAppliedWhenTheHudStarts) {
    // A second HUD starting with the wheel scheme saved shows the wheel.
    prefs().SelectedControltype = kb::Controls::steering;
    hud->check_statuscontrols();
    EXPECT_TRUE(Shown(hud->Steering));
    EXPECT_FALSE(Shown(hud->Left));
    prefs().SelectedControltype = kb::Controls::Gyro;
    hud->check_statuscontrols();
    EXPECT_FALSE(Shown(hud->Steering));
    EXPECT_EQ(kb::VehicleSettings::mobileController, kb::MobileControlScheme::Gyro);
}

TEST_F(ControlsTest, ReleasingBoostKeepsTheThrottleWhileGasIsHeld) {
    ASSERT_TRUE(kb::UI::PointerDown(Path(hud->race)));
    EXPECT_EQ(HUDListner::Throtle, 1);
    hud->OnPress_Nos();
    EXPECT_EQ(HUDListner::Boostinput, 2);
    hud->OnPress_ReleaseNos();
    EXPECT_EQ(HUDListner::Boostinput, 0);
    EXPECT_EQ(HUDListner::Throtle, 1);  // the gas is still held
    ASSERT_TRUE(kb::UI::PointerUp(Path(hud->race)));
    EXPECT_EQ(HUDListner::Throtle, 0);
    // Boost alone drives and its release stops.
    hud->OnPress_Nos();
    EXPECT_EQ(HUDListner::Throtle, 1);
    hud->OnPress_ReleaseNos();
    EXPECT_EQ(HUDListner::Throtle, 0);
}

TEST_F(ControlsTest, BoostWhileReversingChangesNothing) {
    bus->direction = -1;
    hud->OnPress_Nos();
    EXPECT_EQ(HUDListner::Boostinput, 0);
    EXPECT_EQ(HUDListner::Throtle, 0);
    hud->OnPress_ReleaseNos();
    EXPECT_EQ(HUDListner::Throtle, 0);
}

TEST_F(ControlsTest, KeysAndTouchesHoldEachInputWithoutCancellingTheOther) {
    struct Case {
        const char* key;
        kb::Ref<kb::GameObject> HUDListner::*button;
        float* input;
        float held;
    };
    for (Case c : {Case{"Gas", &HUDListner::race, &HUDListner::Throtle, 1},
                   Case{"Brake", &HUDListner::brake, &HUDListner::Brake, 1},
                   Case{"Left", &HUDListner::Left, &HUDListner::steering, -1},
                   Case{"Right", &HUDListner::right, &HUDListner::steering, 1}}) {
        SCOPED_TRACE(c.key);
        const std::string path = Path(hud->*c.button);
        // Key, then touch; the key goes first: the touch still holds.
        Key(c.key, true);
        EXPECT_EQ(*c.input, c.held);
        ASSERT_TRUE(kb::UI::PointerDown(path));
        Key(c.key, false);
        EXPECT_EQ(*c.input, c.held);
        ASSERT_TRUE(kb::UI::PointerUp(path));
        EXPECT_EQ(*c.input, 0);
        // Touch, then key; the touch goes first: the key still holds.
        ASSERT_TRUE(kb::UI::PointerDown(path));
        Key(c.key, true);
        ASSERT_TRUE(kb::UI::PointerUp(path));
        Frame();
        EXPECT_EQ(*c.input, c.held);
        Key(c.key, false);
        EXPECT_EQ(*c.input, 0);
    }
}

TEST_F(ControlsTest, BoostAndHandbrakeKeysDriveTheirInputs) {
    Key("Boost", true);
    EXPECT_EQ(HUDListner::Boostinput, 2);
    EXPECT_EQ(HUDListner::Throtle, 1);
    Key("Gas", true);
    Key("Boost", false);
    EXPECT_EQ(HUDListner::Throtle, 1);
    Key("Gas", false);
    EXPECT_EQ(HUDListner::Throtle, 0);
    Key("Handbrake", true);
    EXPECT_EQ(HUDListner::Handbrake, 1);
    Key("Handbrake", false);
    EXPECT_EQ(HUDListner::Handbrake, 0);
}

TEST_F(ControlsTest, TheBusReadsTheHudsInputsAndDrivesOff) {
    Key("Gas", true);
    Run(4);
    EXPECT_GT(bus->inputs.throttle, 0.99f);
    EXPECT_GT(bus->speed, 10);
    Key("Gas", false);
    Key("Brake", true);
    Frame();  // the bus reads its input in the fixed step that opens the next frame
    EXPECT_GT(bus->inputs.brake, 0.99f);
    EXPECT_TRUE(brakeSound->isPlaying());  // the brake sound runs while it is held
    Key("Brake", false);
    EXPECT_FALSE(brakeSound->isPlaying());
}

TEST_F(ControlsTest, HiddenControlsLetGoOfEverythingAndKeysDoNotDriveThen) {
    Key("Gas", true);
    ASSERT_TRUE(kb::UI::PointerDown(Path(hud->Left)));
    gc->HUD_Status(false);
    EXPECT_FALSE(Shown(hud->playerControlsPanel));
    EXPECT_EQ(HUDListner::Throtle, 0);
    EXPECT_EQ(HUDListner::steering, 0);
    Key("Gas", false);
    Key("Brake", true);  // a key pressed while the controls are hidden does nothing
    EXPECT_EQ(HUDListner::Brake, 0);
    Key("Brake", false);
    gc->HUD_Status(true);
    Frame();
    EXPECT_TRUE(Shown(hud->playerControlsPanel));
    EXPECT_EQ(HUDListner::Throtle, 0);  // nothing drives off by itself
}

TEST_F(ControlsTest, TheResetAtAStopClearsEveryHolder) {
    Key("Gas", true);
    ASSERT_TRUE(kb::UI::PointerDown(Path(hud->race)));
    hud->Resetconrtrol();
    EXPECT_EQ(HUDListner::Throtle, 0);
    // A release after the reset does not bring anything back.
    Key("Gas", false);
    EXPECT_EQ(HUDListner::Throtle, 0);
    ASSERT_TRUE(kb::UI::PointerUp(Path(hud->race)));
    EXPECT_EQ(HUDListner::Throtle, 0);
}

TEST_F(ControlsTest, EngineHornPauseAndIndicatorKeysActLikeTheirButtons) {
    // Horn: one of the horn clips on the effects channel.
    auto horning = [&] {
        for (const kb::AudioVoice& v : sounds->soundSource->voices())
            for (auto& h : sounds->Horns)
                if (v.clip == h.get()) return true;
        return false;
    };
    ASSERT_FALSE(horning());
    Key("Horn", true);
    EXPECT_TRUE(horning());
    Key("Horn", false);
    // Indicators: the switch turns on, the other goes off.
    Key("LeftIndicator", true);
    Key("LeftIndicator", false);
    EXPECT_TRUE(hud->LeftIndicatorToggle->isOn);
    Key("RightIndicator", true);
    Key("RightIndicator", false);
    EXPECT_TRUE(hud->RightIndicatorToggle->isOn);
    EXPECT_FALSE(hud->LeftIndicatorToggle->isOn);
    // Pause opens the pause panel; the engine key switches the engine off.
    Key("Pause", true);
    Key("Pause", false);
    EXPECT_TRUE(Shown(hud->PausePanel));
    hud->PausePanel->SetActive(false);
    Key("Engine", true);
    Key("Engine", false);
    EXPECT_FALSE(bus->engineRunning);
    EXPECT_FALSE(Shown(hud->playerControlsPanel));
}

TEST_F(ControlsTest, AButtonKeyDoesNothingWhenAPanelCoversItsButton) {
    hud->Quit_Panel->SetActive(true);  // a full-screen pop-up over the HUD
    Key("Engine", true);
    Key("Engine", false);
    EXPECT_TRUE(bus->engineRunning);
    Key("Pause", true);
    Key("Pause", false);
    EXPECT_FALSE(Shown(hud->PausePanel));
}

TEST_F(ControlsTest, EveryDrivingButtonHasKeysAndPadInputsInTheBindings) {
    std::ifstream in(std::string(KB_CONTENT_SOURCE) + "/input/bindings.json");
    nlohmann::json b = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(b.is_object());
    for (const char* name : {"Gas", "Brake", "Left", "Right", "Boost", "Handbrake", "Horn",
                             "Engine", "LeftIndicator", "RightIndicator", "Pause"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(b["buttons"].contains(name));
        EXPECT_FALSE(b["buttons"][name]["keys"].empty());
        EXPECT_FALSE(b["buttons"][name]["pad"].empty());
    }
}

TEST_F(ControlsTest, TiltSteersInTheTiltSchemeOnly) {
    kb::Input::SetAcceleration({0.3f, 0, -1});
    hud->setstatus_MobileController(0);
    Run(1);
    EXPECT_EQ(HUDListner::gyroinput, 0);
    hud->setstatus_MobileController(2);
    Run(1);
    // Eased towards tilt x sensitivity (0.3 x 2), and there within a second.
    EXPECT_NEAR(HUDListner::gyroinput, 0.3f * kb::VehicleSettings::gyroSensitivity, 0.01f);
    kb::Input::SetAcceleration({-0.2f, 0, -1});
    Frame();
    EXPECT_GT(HUDListner::gyroinput, -0.4f);  // eased, not jumped
    Run(1);
    EXPECT_NEAR(HUDListner::gyroinput, -0.4f, 0.01f);
    kb::Input::SetAcceleration({0, 0, -1});
}

TEST_F(ControlsTest, TheWheelTurnsWithADragAndSpringsBack) {
    hud->setstatus_MobileController(1);
    Frame();
    auto* wheel = hud->Steering->GetComponent<kb::HUDSteeringWheel>();
    ASSERT_NE(wheel, nullptr);
    auto* rt = hud->Steering->GetComponent<kb::RectTransform>();
    kb::Vec2 c = rt->localToScreen().Apply({0, 0});
    float r = rt->screenRect().width * 0.4f;
    // A finger on the top of the rim dragged a quarter turn clockwise.
    std::vector<kb::Touch> t{{1, {c.x, c.y + r}, kb::Touch::Phase::Began}};
    kb::Input::SetTouches(t);
    Frame();
    for (int i = 1; i <= 9; ++i) {
        float a = 1.5708f - 1.5708f * i / 9;
        t[0] = {1, {c.x + r * std::cos(a), c.y + r * std::sin(a)}, kb::Touch::Phase::Moved};
        kb::Input::SetTouches(t);
        Frame();
    }
    EXPECT_TRUE(wheel->held());
    EXPECT_NEAR(HUDListner::steering, 90.f / wheel->maximumAngle, 0.05f);
    float z = wheel->transform()->localEulerAngles().z;
    EXPECT_NEAR(z > 180 ? z - 360 : z, -90, 5);  // the picture turned clockwise with it
    t[0].phase = kb::Touch::Phase::Ended;
    kb::Input::SetTouches(t);
    Frame();
    kb::Input::SetTouches({});
    Run(1);
    EXPECT_FALSE(wheel->held());
    EXPECT_EQ(HUDListner::steering, 0);
    // At rest the wheel leaves the steering to the keys.
    Key("Right", true);
    EXPECT_EQ(HUDListner::steering, 1);
    Key("Right", false);
}

}  // namespace
