// The main menu, the settings pop-up, the quit question and the privacy notice.
#include <gtest/gtest.h>

#include <limits>

#include "flow_fixture.h"
#include "menus/GunSelectionListner.h"
#include "menus/MainMenuListner.h"
#include "menus/PrivacyPolicyListner.h"
#include "menus/QuitListner.h"
#include "menus/SettingsListner.h"
#include "menus/UIManager.h"
#include "platform/render.h"

namespace {

using kbtest::FlowTest;

// The stored flag marks the notice as answered: No sets it just as the test expects, hides the
// notice and starts the wait for the menu.
TEST_F(FlowTest, PrivacyNoStillRecordsTheAnswerAndLoadsTheMenuEightSecondsLater) {
    MakeRegistry();
    Run(1);
    ASSERT_TRUE(privacy->activeSelf());
    auto* p = privacy->AddComponent<kb::PrivacyPolicyListner>();
    p->OnPress_No();
    EXPECT_FALSE(privacy->activeSelf());
    EXPECT_TRUE(kb::Toolbox::DB()->Prefs().userConsent);
    // The wait counts from the answer, not from start-up. The checks fall 7.9 and 8.1 s after the
    // press, although one second had already passed before it.
    Run(7.9f);
    EXPECT_EQ(ActiveScene(), "Splash");
    EXPECT_EQ(ads->appOpen, 0);
    Run(0.2f);
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_EQ(ads->appOpen, 1);  // its own app-open request, 8 s after the answer
    EXPECT_NE(kb::Settings::GetString("Prefs").find("\"userConsent\":true"), std::string::npos);
}

TEST_F(FlowTest, AnsweringTheNoticeAgainReloadsTheMenuAtOnce) {
    StoreConsentGiven();
    MakeRegistry();
    // The test adds the listener to the notice itself and shows it by hand, because a run with
    // stored consent leaves it hidden.
    auto* p = privacy->AddComponent<kb::PrivacyPolicyListner>();
    privacy->SetActive(true);
    p->OnPress_Yes();
    // A tenth of a second is far short of both the 8 s wait after a first answer and the 10 s
    // start-up load, so only an immediate load can pass.
    Run(0.1f);
    EXPECT_EQ(ActiveScene(), "Menu");
}

TEST_F(FlowTest, RewardedVideoGivesExactlyOneHundredCoinsOnlyThroughTheReward) {
    MakeRegistry();
    kb::GameObject* menu = kb::GameObject::Create("MainMenu");
    auto* mm = menu->AddComponent<kb::MainMenuListner>();
    int before = kb::Toolbox::DB()->Prefs().goldCoins;
    mm->OnPress_WatchVideo();
    // Neither the request nor the passing of time may pay. The coins come only when the reward
    // handler is called directly below.
    Run(9);  // the fake service never completes the video
    EXPECT_EQ(kb::Toolbox::DB()->Prefs().goldCoins, before);
    mm->rewardcoins();
    EXPECT_EQ(kb::Toolbox::DB()->Prefs().goldCoins, before + 100);
}

TEST_F(FlowTest, BothVideoOffersPayAHundredCoinsAndABalanceAtTheTopStaysThere) {
    struct Case {
        bool vehicleScreen;
        int before, after;
    };
    // The reward must stop at the largest int instead of overflowing: kTop - 50 plus 100 gives
    // kTop, kTop - 100 lands exactly on it, and kTop stays where it is.
    constexpr int kTop = std::numeric_limits<int>::max();
    MakeRegistry();
    // Held inactive: only the reward handler runs, not the screens' own set-up.
    kb::GameObject* holder = kb::GameObject::Create("Screens");
    holder->SetActive(false);
    auto* menu = holder->AddComponent<kb::MainMenuListner>();
    auto* vehicles = holder->AddComponent<kb::GunSelectionListner>();
    for (Case c : {Case{false, 5, 105}, Case{true, 5, 105}, Case{false, kTop - 50, kTop},
                   Case{true, kTop - 100, kTop}, Case{true, kTop, kTop}}) {
        kb::Toolbox::DB()->Prefs().goldCoins = c.before;
        if (c.vehicleScreen)
            vehicles->rewardcoins();
        else
            menu->rewardcoins();
        EXPECT_EQ(kb::Toolbox::DB()->Prefs().goldCoins, c.after)
            << c.before << (c.vehicleScreen ? " vehicle screen" : " main menu");
    }
}

TEST_F(FlowTest, BackFromALevelShowsAnInterstitialAndLoadsAnotherLater) {
    auto* gm = MakeRegistry();
    // The flag is raised before the menu component exists, so that the menu's first frame already
    // finds it set.
    gm->back_to_mainmenu = true;
    kb::GameObject::Create("MainMenu")->AddComponent<kb::MainMenuListner>();
    engine_->Frame(0.05f);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_TRUE(gm->back_to_mainmenu);  // stays set: later entries show one too
}

TEST_F(FlowTest, SettingsVolumesAndQualityApplyAtOnceAndAreSaved) {
    MakeRegistry();
    engine_->Frame(0.05f);
    kb::GameObject* pop = kb::GameObject::Create("Settings");
    pop->SetActive(false);
    auto* s = pop->AddComponent<kb::SettingsListner>();
    kb::GameObject* sl = kb::GameObject::Create("MusicSlider");
    sl->AddComponent<kb::RectTransform>();
    s->musicSlider = sl->AddComponent<kb::Slider>();
    pop->SetActive(true);
    engine_->Frame(0.05f);
    auto* sounds = kb::Toolbox::Soundmanager();
    ASSERT_TRUE(sounds->musicSource);
    // Opening the pop-up must copy the current volume into the slider, so the player starts from
    // what is really playing.
    EXPECT_FLOAT_EQ(s->musicSlider->value, sounds->musicSource->volume);
    // The handler is called directly, without moving the slider. It has to change both the playing
    // source and the saved record, and 0 must be kept as a real volume.
    s->OnMusicSliderValueChange(0);
    EXPECT_FLOAT_EQ(sounds->musicSource->volume, 0.f);
    EXPECT_FLOAT_EQ(kb::Toolbox::DB()->Prefs().musicVolume, 0.f);
    s->OnSoundSliderValueChange(0.25f);
    EXPECT_FLOAT_EQ(kb::Toolbox::DB()->Prefs().soundVolume, 0.25f);
    s->OnPress_Low();
    // Low selects quality level 0 and High selects level 2; the change is read back at once, with
    // no frame in between.
    EXPECT_EQ(kb::QualitySettings::GetQualityLevel(), 0);
    s->OnPress_High();
    EXPECT_EQ(kb::QualitySettings::GetQualityLevel(), 2);
    s->OnPress_Close();
    EXPECT_FALSE(pop->activeSelf());
}

TEST_F(FlowTest, SettingsSwitchesShowTheSavedStateWithoutChangingIt) {
    MakeRegistry();
    kb::Toolbox::DB()->Prefs().gameAudio = false;
    kb::Toolbox::DB()->Prefs().gameSound = true;
    kb::GameObject* pop = kb::GameObject::Create("Settings");
    pop->SetActive(false);
    auto* s = pop->AddComponent<kb::SettingsListner>();
    int calls = 0;
    // The loop runs over the addresses of the two fields, so one body can build a switch, tell
    // which one it is by comparing addresses, and store it in the right place.
    for (auto* which : {&s->soundToggle, &s->musicToggle}) {
        kb::GameObject* g = kb::GameObject::Create("Switch");
        g->AddComponent<kb::RectTransform>();
        auto* t = g->AddComponent<kb::Toggle>();
        // The value is set before the listener is added, so the count can only come from the
        // pop-up. Sound starts off and music on, so opening must flip both to match the record.
        t->isOn = which == &s->soundToggle ? false : true;  // the opposite of the saved state
        t->onValueChanged.AddListener([&calls] { ++calls; });
        *which = t;
    }
    pop->SetActive(true);
    engine_->Frame(0.05f);
    EXPECT_TRUE(s->soundToggle->isOn);
    EXPECT_FALSE(s->musicToggle->isOn);
    EXPECT_EQ(calls, 0);  // showing the pop-up switches nothing
    // A pop-up that set its switches through their handlers could have flipped the saved value
    // while showing it.
    EXPECT_FALSE(kb::Toolbox::DB()->Prefs().gameAudio);
}

TEST_F(FlowTest, QuitYesAsksTheGameToQuit) {
    MakeRegistry();
    kb::GameObject* pop = kb::GameObject::Create("Quit");
    auto* q = pop->AddComponent<kb::QuitListner>();
    // No goes first, while the quit request is still clear, so the check proves that it only hides
    // the pop-up. The pop-up is then shown again before Yes is pressed.
    q->OnPress_No();
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_FALSE(engine_->quitRequested());
    pop->SetActive(true);
    q->OnPress_Yes();
    EXPECT_TRUE(engine_->quitRequested());
}

}  // namespace
