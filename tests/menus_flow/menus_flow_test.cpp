// The front end played end to end: the kerbside executable runs headless on the
// real content (first scene, menu scene, the level scenes it leads to) with a
// script of taps and button presses, and each test reads what the run logged,
// dumped and stored. Times are the script's unscaled seconds, which equal game
// seconds here because the menus never change the time scale.
#include "tests/support/kerbside_run.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kbtest::json;
using kbtest::RunResult;
using kbtest::Script;

// Screen points of the 1920 x 1080 layout (the headless screen), origin at the
// bottom left: the privacy notice's answers.
constexpr float kAgreeX = 1200, kAgreeY = 300, kDeclineX = 720, kDeclineY = 300;

class MenusFlowTest : public kbtest::KerbsideTest {
  protected:
    // No ad fills: an app-open ad holds the game clock on the way in, and
    // these runs time the menus by that clock.
    RunResult Kerbside(const Script& s, const std::string& extra = "") {
        return KerbsideTest::Kerbside(s, extra + " --ads nofill");
    }
};

TEST_F(MenusFlowTest, FirstStartShowsThePrivacyNoticeAndLoadsNothingUntilAnswered) {
    RunResult r = Kerbside(Script().Dump(1, "Canvas/PrivacyPolicy").Dump(25, "Splash").Quit(25));
    ASSERT_EQ(r.status, 0) << r.out;
    json notice = r.Dump("Canvas/PrivacyPolicy");
    ASSERT_TRUE(notice.is_object()) << r.out;
    EXPECT_TRUE(notice["components"].contains("PrivacyPolicyListner"));
    EXPECT_TRUE(r.Dump("Splash").is_object()) << "the first scene must still be shown at 25 s";
    ASSERT_TRUE(r.Prefs().is_object()) << r.out;
    EXPECT_FALSE(r.Prefs()["userConsent"].get<bool>());
}

TEST_F(MenusFlowTest, DeclineStillRecordsTheAnswerAndLoadsTheMenuEightSecondsLater) {
    Script s;
    s.Tap(2, kDeclineX, kDeclineY)
        .Dump(3, "Splash")
        .Dump(9.8, "Splash")
        .Dump(10.3, "Canvas/MainMenu");
    RunResult r = Kerbside(s.Quit(10.5));
    ASSERT_EQ(r.status, 0) << r.out;  // every dump found its object: the load came in (9.8, 10.3]
    EXPECT_TRUE(r.Prefs()["userConsent"].get<bool>()) << r.out;
}

TEST_F(MenusFlowTest, TheNextStartGoesStraightToTheMenuAfterTenSeconds) {
    RunResult first = Kerbside(Script().Tap(1, kAgreeX, kAgreeY).Quit(1.5));
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_TRUE(first.Prefs()["userConsent"].get<bool>()) << first.out;

    Script s;
    s.Dump(1, "Canvas/PrivacyPolicy").Dump(7.9, "Splash").Dump(9.8, "Splash");
    RunResult next = Kerbside(s.Dump(10.3, "Canvas/MainMenu").Quit(10.5));
    // Only the look for the notice fails: it is not shown on a later start.
    EXPECT_EQ(next.status, 3) << next.out;
    EXPECT_EQ(next.Count("Script: dump: no active object \"Canvas/PrivacyPolicy\""), 1) << next.out;
    EXPECT_EQ(next.Count("Script: 1 action(s) failed"), 1) << next.out;
    EXPECT_TRUE(next.Dump("Canvas/MainMenu").is_object()) << next.out;
}

TEST_F(MenusFlowTest, OpenWorldLevelThreeBuyABusWithItsExactPriceAndPlay) {
    const int busPrice = [] {
        std::ifstream in(std::string(KB_CONTENT_SOURCE) + "/data/vehicles/1.json");
        return json::parse(in)["cost"].get<int>();
    }();
    ASSERT_GT(busPrice, 0);
    const std::string kLevel3 = "Canvas/LevelSelection/Scroll/Content/Level3";
    std::string seed = SeedPrefs([&](json& p) {
        p["goldCoins"] = busPrice;
        for (int i = 0; i < 3; ++i) p["gamedata"][0]["levelUnlocked"][i] = true;
    });
    Script s;
    s.Press(11, "Canvas/MainMenu/Buttons/Play")
        .Press(12, "Mode0")                   // open world: overlay, then the level list
        .Dump(15.3, "Canvas/UIDummyLoading")  // still covered at 3.3 s
        .Dump(15.3, "Canvas/ModeSelection")
        .Dump(15.8, "Canvas/LevelSelection")  // shown after 3.5 s
        .Dump(15.8, kLevel3 + "/Face/Number")
        .Dump(15.8, kLevel3 + "/Face/Marker")
        .Press(16, "Level3")
        .Dump(16.5, "Canvas/VehicleSelection")
        .Press(17, "Canvas/VehicleSelection/Next")
        .Dump(17.5, "Canvas/VehicleSelection/PriceTag/Cost")
        .Press(18, "Canvas/VehicleSelection/Buy")
        .Dump(18.5, "Coins")
        .Dump(18.5, "Canvas/VehicleSelection/Play")
        .Press(19, "Canvas/VehicleSelection/Play")
        .Dump(22.9, "Canvas/VehicleSelection")  // the overlay holds the screen for 4 s
        .Dump(23.05, "Canvas/GameplayLoading")
        .Dump(25, "RenderSettings")
        .Quit(25);
    RunResult r = Kerbside(s, seed);
    ASSERT_EQ(r.status, 0) << r.out;
    // The tile shows its number, and the current level (the last unlocked) is highlighted.
    EXPECT_EQ(TextOf(r.Dump(kLevel3 + "/Face/Number")), "3");
    EXPECT_TRUE(r.Dump(kLevel3 + "/Face/Marker").is_object()) << r.out;
    EXPECT_EQ(TextOf(r.Dump("Canvas/VehicleSelection/PriceTag/Cost")), std::to_string(busPrice));
    EXPECT_EQ(TextOf(r.Dump("Coins")), "0");
    // Level 3 of the open world is a night level: its scene is loaded by name.
    json sky = r.Dump("RenderSettings");
    ASSERT_TRUE(sky.is_object()) << r.out;
    EXPECT_EQ(sky["components"]["SceneRenderSettings"]["skybox"]["asset"], "materials/sky_night");
    json p = r.Prefs();
    ASSERT_TRUE(p.is_object()) << r.out;
    EXPECT_EQ(p["goldCoins"], 0);
    EXPECT_EQ(p["vehiclesUnlocked"][1], true);
    EXPECT_EQ(p["lastSelectedVehicle"], 1);
    EXPECT_EQ(p["gamedata"][0]["lastselectedlevelofchapter"], 2);
    EXPECT_EQ(p["lastSelectedscenename"], "Night");
}

TEST_F(MenusFlowTest, OffroadGoesStraightToLoadingAndBackReturnsToTheModeList) {
    std::string seed = SeedPrefs([](json& p) { p["gamedata"][3]["modeunlocked"] = true; });
    Script s;
    s.Press(11, "Canvas/MainMenu/Buttons/Play")
        .Press(12, "Mode3")
        .Dump(15.8, "Canvas/LevelSelection")
        .Press(16, "Canvas/LevelSelection/Back")
        .Dump(16.5, "Canvas/ModeSelection")
        .Press(17, "Mode3")
        .Press(21, "Level1")
        .Dump(21.05, "Canvas/GameplayLoading")
        .Dump(23, "Environment")
        .Quit(24);
    RunResult r = Kerbside(s, seed);
    ASSERT_EQ(r.status, 0) << r.out;
    json env = r.Dump("Environment");
    ASSERT_TRUE(env.is_object()) << r.out;
    EXPECT_NE(
        env["components"]["GameplayAssetsHandler"]["address"].get<std::string>().find("Offroad"),
        std::string::npos);
    EXPECT_EQ(r.Prefs()["lastSelectedGameMode"], 3);
    // Straight to loading: the vehicle screen never came up.
    EXPECT_EQ(r.Count("dump Canvas/VehicleSelection"), 0);
}

TEST_F(MenusFlowTest, TheChapterUnlockMessageAppearsOnce) {
    std::string seed = SeedPrefs([](json& p) {
        for (int i = 0; i < 6; ++i) p["gamedata"][0]["levelUnlocked"][i] = true;
    });
    Script s;
    s.Press(11, "Canvas/MainMenu/Buttons/Play")
        .Press(12, "Mode0")
        .Dump(16, "Canvas/MessagePopup/Window/Message")
        .Dump(16, "Canvas/MessagePopup/Window/Ribbon/Title")
        .Press(16.5, "Canvas/MessagePopup/Window/OK")
        .Press(17, "Canvas/LevelSelection/Back")
        .Press(17.5, "Mode0")
        .Dump(21.5, "Canvas/LevelSelection")
        .Dump(21.5, "Canvas/MessagePopup")  // not shown the second time: this look fails
        .Quit(22);
    RunResult r = Kerbside(s, seed);
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_EQ(r.Count("Script: 1 action(s) failed"), 1) << r.out;
    EXPECT_EQ(r.Count("no active object \"Canvas/MessagePopup\""), 1) << r.out;
    EXPECT_TRUE(r.Dump("Canvas/LevelSelection").is_object()) << r.out;
    std::string msg = TextOf(r.Dump("Canvas/MessagePopup/Window/Message"));
    EXPECT_EQ(msg.rfind("You have unlocked No ", 0), 0u) << msg;
    EXPECT_EQ(TextOf(r.Dump("Canvas/MessagePopup/Window/Ribbon/Title")), "Congratulations");
    json p = r.Prefs();
    EXPECT_TRUE(p["mode2Unlocked"].get<bool>());
    int k = p["lastSelectedchapter_of_gamemode"].get<int>();
    EXPECT_EQ(msg, "You have unlocked No " + std::to_string(k + 1) + " Chapter.");
    EXPECT_TRUE(p["gamedata"][k]["modeunlocked"].get<bool>());
}

TEST_F(MenusFlowTest, SettingsSlidersChangeTheChannelVolumesAndPersistAcrossARestart) {
    // The music slider spans x 800..1240 at y 610 on the settings pop-up; a tap
    // near its left end moves it there. The sound slider sits 120 units above.
    std::string seed = SeedPrefs([](json&) {});
    Script s;
    s.Press(11, "Canvas/MainMenu/Buttons/Settings")
        .Tap(11.5, 880, 610)
        .Tap(12, 1000, 730)
        .Dump(12.5, "MusicSlider")
        .Dump(12.5, "SoundSlider")
        .Dump(12.5, "Registry")
        .Quit(13);
    RunResult r = Kerbside(s, seed);
    ASSERT_EQ(r.status, 0) << r.out;
    float music = r.Dump("MusicSlider")["components"]["Slider"]["value"].get<float>();
    float sound = r.Dump("SoundSlider")["components"]["Slider"]["value"].get<float>();
    EXPECT_GT(music, 0.05f);
    EXPECT_LT(music, 0.4f);  // moved from the default 0.4 down towards the left end
    EXPECT_LT(sound, 0.9f);  // moved from the default 1
    // The music channel is the registry's last audio source in the dump.
    EXPECT_FLOAT_EQ(r.Dump("Registry")["components"]["AudioSource#1"]["volume"].get<float>(),
                    music);
    EXPECT_FLOAT_EQ(r.Prefs()["musicVolume"].get<float>(), music);
    EXPECT_FLOAT_EQ(r.Prefs()["soundVolume"].get<float>(), sound);

    // The next start: the saved volumes come back on the channel and the sliders.
    Script again;
    again.Press(11, "Canvas/MainMenu/Buttons/Settings")
        .Dump(11.5, "MusicSlider")
        .Dump(11.5, "SoundSlider")
        .Dump(11.5, "Registry")
        .Quit(12);
    RunResult next = Kerbside(again);
    ASSERT_EQ(next.status, 0) << next.out;
    EXPECT_FLOAT_EQ(next.Dump("MusicSlider")["components"]["Slider"]["value"].get<float>(), music);
    EXPECT_FLOAT_EQ(next.Dump("SoundSlider")["components"]["Slider"]["value"].get<float>(), sound);
    EXPECT_FLOAT_EQ(next.Dump("Registry")["components"]["AudioSource#1"]["volume"].get<float>(),
                    music);
}

TEST_F(MenusFlowTest, KeyboardReachesTheButtonsAndEscapeOpensTheQuitQuestion) {
    std::string seed = SeedPrefs([](json&) {});
    auto key = [](Script& s, double at, const char* button) {
        s.Add(at, "press", {{"button", button}}).Add(at + 0.1, "release", {{"button", button}});
    };
    Script s;
    key(s, 11.3, "UIDown");  // from PLAY, selected when the menu showed, to the garage
    key(s, 11.6, "UISubmit");
    s.Dump(12, "Canvas/VehicleSelection");
    key(s, 12.5, "Back");  // Escape on the desktop
    s.Dump(13, "Canvas/QuitPanel").Quit(13.5);
    RunResult r = Kerbside(s, seed);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.Dump("Canvas/VehicleSelection")["components"].contains("GunSelectionListner"));
    EXPECT_TRUE(r.Dump("Canvas/QuitPanel")["components"].contains("QuitListner"));
}

TEST_F(MenusFlowTest, TheMusicSwitchSilencesTheMusicAndStaysOffAfterARestart) {
    // The music switch sits at the right end of the music row (x 1310..1410, y 610).
    std::string seed = SeedPrefs([](json&) {});
    Script s;
    s.Press(11, "Canvas/MainMenu/Buttons/Settings")
        .Dump(11.3, "Registry")
        .Tap(11.5, 1360, 610)
        .Dump(12, "Registry")
        .Dump(12, "MusicToggle")
        .Quit(12.5);
    RunResult r = Kerbside(s, seed);
    ASSERT_EQ(r.status, 0) << r.out;
    auto musicVolume = [](const json& registry) {
        return registry["components"]["AudioSource#1"]["volume"].get<float>();
    };
    EXPECT_GT(musicVolume(r.Dump("Registry", 0)), 0.f);
    EXPECT_EQ(musicVolume(r.Dump("Registry", 1)), 0.f);
    EXPECT_FALSE(r.Dump("MusicToggle")["components"]["Toggle"]["isOn"].get<bool>());
    EXPECT_FALSE(r.Prefs()["gameAudio"].get<bool>());

    RunResult next = Kerbside(Script().Dump(11, "Registry").Quit(11.5));
    ASSERT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(musicVolume(next.Dump("Registry")), 0.f) << "music switched off must stay off";
}

TEST_F(MenusFlowTest, EverySceneOfTheBuildListLoadsOnItsOwn) {
    const char* names[] = {"Splash", "Demo",   "Career", "ZIGZAG",      "Menu",   "Day",
                           "Night",  "Autumn", "Snow",   "PoliceChase", "Offroad"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        RunResult r = Kerbside(Script().Quit(0.5), std::string("--scene ") + name);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.Count("Scene load failed"), 0) << r.out;
        EXPECT_EQ(r.Count("not found"), 0) << r.out;
    }
}

TEST_F(MenusFlowTest, WithdrawingConsentShowsTheNoticeAgainAndAgreeingReloadsTheMenuAtOnce) {
    std::string seed = SeedPrefs([](json&) {});
    Script s;
    s.Press(11, "Canvas/MainMenu/Buttons/Settings")
        .Call(11.2, "Canvas", "ShowUI", 1)  // a panel other than the main menu behind the pop-up
        .Press(11.5, "Canvas/SettingsPanel/Window/Withdraw")
        .Dump(12, "Canvas/SurePopup")
        .Press(12.5, "Canvas/SurePopup/Window/Yes")
        .Dump(13, "Canvas/PrivacyPolicy")
        .Dump(13, "Canvas/ModeSelection")
        .Press(13.5, "Canvas/PrivacyPolicy/Window/PrivacyYes")
        .Dump(14, "Canvas/MainMenu")
        .Dump(14, "Canvas/ModeSelection")  // gone: the reloaded menu opens on its main panel
        .Quit(14.5);
    RunResult r = Kerbside(s, seed);
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_EQ(r.Count("Script: 1 action(s) failed"), 1) << r.out;
    EXPECT_EQ(r.Count("no active object \"Canvas/ModeSelection\""), 1) << r.out;
    EXPECT_TRUE(r.Dump("Canvas/SurePopup")["components"].contains("SureListner"));
    EXPECT_TRUE(r.Dump("Canvas/PrivacyPolicy")["components"].contains("PrivacyPolicyListner"));
    EXPECT_TRUE(r.Dump("Canvas/MainMenu").is_object());
    EXPECT_TRUE(r.Prefs()["userConsent"].get<bool>());
}

}  // namespace
