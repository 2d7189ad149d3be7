// The engine button, the game music it starts, the track button and the
// timed announcements.
#include <gtest/gtest.h>

#include "hud_fixture.h"

namespace {

class EngineMusicTest : public kbtest::HudTest {
  protected:
    void SetUp() override { Build(); }
    kb::AudioSource* music() const { return sounds->musicSource.get(); }
    bool Playing(int track) const {
        return music()->isPlaying() && music()->clip == sounds->gameBG[static_cast<size_t>(track)];
    }
    void PressEngine() { ASSERT_TRUE(kb::UI::Click(hud->EngineButton->path())); }
};

TEST_F(EngineMusicTest, TheEngineButtonTogglesTheEngineAndTheControlsThroughTheHold) {
    kb::Image* face = hud->EngineButton->GetComponent<kb::Image>();
    ASSERT_EQ(hud->engineOnOff.size(), 2u);
    // A placed bus stands with its engine off: no driving controls, the hint runs.
    EXPECT_FALSE(bus->engineRunning);
    EXPECT_FALSE(Shown(hud->playerControlsPanel));
    EXPECT_TRUE(Shown(hud->EngineHint));
    EXPECT_TRUE(Shown(hud->pauseBtn));
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(press);
        PressEngine();
        bool on = press % 2 == 1;
        EXPECT_EQ(bus->engineRunning, on);
        EXPECT_EQ(Shown(hud->playerControlsPanel), on);
        EXPECT_EQ(face->sprite, hud->engineOnOff[on ? 0 : 1]);
        EXPECT_EQ(Shown(hud->EngineHint), !on);
        EXPECT_TRUE(Shown(hud->pauseBtn));
    }
    // Another reason holding the bus keeps the controls hidden whatever the engine does.
    gc->HUD_Status(false);
    PressEngine();
    EXPECT_TRUE(bus->engineRunning);
    EXPECT_FALSE(Shown(hud->playerControlsPanel));
    gc->HUD_Status(true);
    EXPECT_TRUE(Shown(hud->playerControlsPanel));
}

TEST_F(EngineMusicTest, GameMusicStartsTwoSecondsAfterTheEngineAndStopsWithIt) {
    PressEngine();
    Run(1.9f);
    EXPECT_FALSE(music()->isPlaying());
    Run(0.2f);
    EXPECT_TRUE(Playing(0));
    PressEngine();
    EXPECT_FALSE(music()->isPlaying());
    // Switched off again before the music was due: it stays silent.
    PressEngine();
    Run(1);
    PressEngine();
    Run(3);
    EXPECT_FALSE(music()->isPlaying());
}

TEST_F(EngineMusicTest, TheTrackButtonCyclesThroughTheTracksAndASilence) {
    ASSERT_EQ(sounds->gameBG.size(), 3u);
    PressEngine();
    Run(2.1f);
    ASSERT_TRUE(Playing(0));
    struct Step {
        int index;  // GameMusicCurrentindex after the press; -1: silence
    };
    for (Step s : {Step{1}, Step{2}, Step{-1}, Step{0}, Step{1}}) {
        SCOPED_TRACE(s.index);
        hud->Musicchange();
        EXPECT_EQ(hud->GameMusicCurrentindex, s.index);
        if (s.index < 0) {
            EXPECT_FALSE(music()->isPlaying());
        } else {
            EXPECT_TRUE(Playing(s.index));
        }
    }
}

TEST_F(EngineMusicTest, TwoEngineStartsKeepOneAnnouncementSchedule) {
    // Ten entries, so that counting the calls is not hidden by the wrap.
    std::vector<kb::Ref<kb::AudioClip>> clips(
        10, kb::Ref<kb::AudioClip>(kb::AudioClips::Find("Announcement1")));
    hud->AutoAnnoucements = clips;
    hud->Autoannoucementhas = true;
    PressEngine();
    Run(2.1f);
    PressEngine();
    PressEngine();
    Run(2.1f);
    ASSERT_TRUE(hud->IsInvoking("auto_playAnnoucement"));
    // First call 10 s after the first start's music, then every 30 s.
    Run(10);
    EXPECT_EQ(hud->curindex, 1);
    Run(30);
    EXPECT_EQ(hud->curindex, 2);
    // Skipped while the level is paused, at a stop, complete or failed.
    gc->levelpaused = true;
    Run(30);
    EXPECT_EQ(hud->curindex, 2);
    gc->levelpaused = false;
    Run(30);
    EXPECT_EQ(hud->curindex, 3);
    // Disabling the HUD ends the schedule.
    hudObject->SetActive(false);
    EXPECT_FALSE(hud->IsInvoking("auto_playAnnoucement"));
}

TEST_F(EngineMusicTest, AnAnnouncementIsAVoiceOverThatLowersTheMusic) {
    hud->Autoannoucementhas = true;
    PressEngine();
    Run(2.1f + 10.1f);
    EXPECT_TRUE(sounds->Isplaying);
    EXPECT_NEAR(music()->volume, kb::SoundsManager::VoiceOverMusicVolume, 1e-4f);
    EXPECT_EQ(sounds->soundSource->clip, hud->AutoAnnoucements[0]);
}

TEST_F(EngineMusicTest, TheHudRegistersWhenEnabledAgain) {
    EXPECT_EQ(kb::Toolbox::HUDListner(), hud);
    kb::GameObject* other = kb::GameObject::Create("OtherHud");
    auto* second = other->AddComponent<kb::HUDListner>();
    EXPECT_EQ(kb::Toolbox::HUDListner(), second);
    hudObject->SetActive(false);
    hudObject->SetActive(true);
    EXPECT_EQ(kb::Toolbox::HUDListner(), hud);
}

}  // namespace
