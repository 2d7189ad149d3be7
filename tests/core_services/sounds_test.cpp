// The sound service: settings applied at start, voice-overs ducking the music,
// and the channel operations.
#include <gtest/gtest.h>

#include <memory>

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core_fixture.h"

namespace {

using kb::AudioClip;
using kb::SoundsManager;

// Runs the sound service on the test engine with clips made in memory instead of loaded ones.
// Build() puts the saved-state, sound and registry components on one object, and most tests then
// edit the saved record before the first engine.Frame, because that frame starts the service and
// applies the record. After that the tests call its operations and read volume, clip and voices
// straight from the music and effects sources. RunFor moves time on so that a voice-over can reach
// its end. The last two tests build their own object, one for clips loaded by name and one with no
// saved state.
std::unique_ptr<AudioClip> Clip(const char* name, float seconds) {
    auto c = std::make_unique<AudioClip>();
    c->setName(name);
    c->length = seconds;
    return c;
}

class SoundsTest : public kbtest::CoreTest {
  protected:
    // The registry object with the saved-state and sound services; the saved
    // record can be changed before the first frame starts the sound service.
    void Build() {
        auto* go = kb::GameObject::Create("Registry");
        // Kept inactive while the components are added: on an active object Awake would run inside
        // AddComponent, before the other components exist and before clipsResource is set.
        go->SetActive(false);
        db = go->AddComponent<kb::DB>();
        sm = go->AddComponent<SoundsManager>();
        sm->clipsResource = "";  // clips come from the test
        go->AddComponent<kb::Toolbox>();
        go->SetActive(true);
        sm->menuBG = menu.get();
        sm->gameBG = {track0.get(), track1.get()};
        // ASSERT needs a function that returns void, and a failure here leaves Build() but not the
        // test that called it.
        ASSERT_EQ(kb::Toolbox::Soundmanager(), sm);
    }
    // Reads the live source rather than the saved record, so a test can tell a changed setting
    // from a changed output.
    float Music() const { return sm->musicSource->volume; }
    float Effects() const { return sm->soundSource->volume; }

    std::unique_ptr<AudioClip> menu = Clip("menu", 30), track0 = Clip("t0", 40),
                               track1 = Clip("t1", 50), voice = Clip("arrival", 1.7f),
                               other = Clip("departure", 2.0f), click = Clip("click", 0.1f);
    kb::DB* db = nullptr;
    SoundsManager* sm = nullptr;
};

TEST_F(SoundsTest, StartAppliesTheSavedSwitchesThenTheSavedVolumes) {
    Build();
    // The object is already active here, yet the values still count: the service reads them when
    // it starts, in the frame below.
    db->Prefs().soundVolume = 0.6f;
    db->Prefs().musicVolume = 0.3f;
    engine.Frame(0.02f);
    EXPECT_FLOAT_EQ(Effects(), 0.6f);
    EXPECT_FLOAT_EQ(Music(), 0.3f);
}

TEST_F(SoundsTest, ChannelsSwitchedOffStaySilentAfterARestart) {
    Build();
    db->Prefs().gameAudio = false;
    db->Prefs().gameSound = false;
    db->Prefs().musicVolume = 0.3f;
    engine.Frame(0.02f);
    // The switch has to win over the saved volume: with gameAudio off, the stored 0.3 must not
    // reach the source.
    EXPECT_EQ(Music(), 0.0f);
    EXPECT_EQ(Effects(), 0.0f);
    EXPECT_FALSE(db->Prefs().gameAudio);
    EXPECT_FALSE(db->Prefs().gameSound);
    // Nor does a voice-over bring the music back.
    sm->Playvoiceovers(voice.get());
    EXPECT_EQ(Music(), 0.0f);
    // 1.9 s is past the 1.7 s clip, so the end of the voice-over has been handled, and its restore
    // step must respect the switch too.
    engine.RunFor(1.9f, 0.02f);
    EXPECT_EQ(Music(), 0.0f);
}

TEST_F(SoundsTest, VoiceOverDucksTheMusicIgnoresASecondAndRestoresAtItsEnd) {
    Build();
    db->Prefs().musicVolume = 0.3f;
    engine.Frame(0.02f);
    sm->Playvoiceovers(voice.get());
    EXPECT_TRUE(sm->Isplaying);
    EXPECT_FLOAT_EQ(Music(), SoundsManager::VoiceOverMusicVolume);
    EXPECT_EQ(sm->soundSource->clip.get(), voice.get());
    EXPECT_TRUE(sm->soundSource->isPlaying());

    sm->Playvoiceovers(other.get());  // ignored while the first plays
    EXPECT_EQ(sm->soundSource->clip.get(), voice.get());

    // The clip is 1.7 s long: a voice-over timed by anything but its own
    // clip (a fixed second, say) ends at the wrong moment.
    engine.RunFor(1.6f, 0.02f);
    // 1.6 s have passed, 0.1 s short of the clip's end, so the music must still be ducked. The
    // next run brings the total to 1.8 s.
    EXPECT_TRUE(sm->Isplaying);
    EXPECT_FLOAT_EQ(Music(), SoundsManager::VoiceOverMusicVolume);
    engine.RunFor(0.2f, 0.02f);  // past the clip's length
    EXPECT_FALSE(sm->Isplaying);
    // The level comes back from the saved record, 0.3, and not from a default.
    EXPECT_FLOAT_EQ(Music(), 0.3f);

    sm->Playvoiceovers(other.get());  // idle again: accepted
    EXPECT_EQ(sm->soundSource->clip.get(), other.get());
}

TEST_F(SoundsTest, StoppingEndsTheVoiceOverAndRestoresTheSavedMusicVolume) {
    Build();
    db->Prefs().musicVolume = 0.35f;
    engine.Frame(0.02f);
    sm->Playvoiceovers(voice.get());
    sm->PlaySound(click.get());  // mixes with the voice-over
    // One voice is the voice-over and the other the click, so a one-shot neither replaces nor cuts
    // off the announcement.
    EXPECT_EQ(sm->soundSource->voices().size(), 2u);
    sm->Stop_PlayingSound();
    EXPECT_FALSE(sm->Isplaying);
    // The delayed call that ends a voice-over has to be cancelled as well. Left pending, it would
    // still fire at the old clip's time, perhaps in the middle of a later voice-over.
    EXPECT_FALSE(sm->IsInvoking("AudioFinished"));
    EXPECT_FALSE(sm->soundSource->isPlaying());
    EXPECT_FLOAT_EQ(Music(), 0.35f);

    // With no voice-over running it still puts the music back.
    sm->Set_MusicVolume(0.9f);
    sm->Stop_PlayingSound();
    EXPECT_FLOAT_EQ(Music(), 0.35f);
}

TEST_F(SoundsTest, PlaySoundWithoutAClipChangesNothing) {
    Build();
    engine.Frame(0.02f);
    // A null clip is accepted quietly and must not add an empty voice to the source.
    sm->PlaySound(nullptr);
    sm->PlaySoundAfterStop(nullptr);
    EXPECT_TRUE(sm->soundSource->voices().empty());
    sm->PlaySound(click.get());
    sm->PlaySound(click.get());
    EXPECT_EQ(sm->soundSource->voices().size(), 2u);  // overlapping one-shots
    sm->Stopsound();
    EXPECT_TRUE(sm->soundSource->voices().empty());
}

TEST_F(SoundsTest, SwitchesUseTheDefaultVolumesAndStoreTheSetting) {
    Build();
    // The values 0.9, 0.7 and 0.3 differ on purpose, so each assertion shows which setting the
    // volume came from.
    sm->defaultMusicSourceVolume = 0.9f;
    sm->defaultSoundSourceVolume = 0.7f;
    db->Prefs().musicVolume = 0.3f;
    engine.Frame(0.02f);
    sm->Set_MusicStatus(false);
    EXPECT_EQ(Music(), 0.0f);
    EXPECT_FALSE(db->Prefs().gameAudio);
    sm->Set_MusicStatus(true);
    EXPECT_FLOAT_EQ(Music(), 0.9f);  // the default, not the slider's 0.3
    EXPECT_TRUE(db->Prefs().gameAudio);
    sm->Set_SoundStatus(false);
    EXPECT_EQ(Effects(), 0.0f);
    EXPECT_FALSE(db->Prefs().gameSound);
    sm->Set_SoundStatus(true);
    EXPECT_FLOAT_EQ(Effects(), 0.7f);

    // These setters act on the sources alone. The record keeps 0.3 for music and, for effects, the
    // 1.0 that this test never wrote.
    sm->Set_SoundVolume(0.2f);
    sm->Set_MusicVolume(0.1f);
    EXPECT_FLOAT_EQ(Effects(), 0.2f);
    EXPECT_FLOAT_EQ(Music(), 0.1f);
    EXPECT_FLOAT_EQ(db->Prefs().musicVolume, 0.3f);  // sliders' settings untouched
    EXPECT_FLOAT_EQ(db->Prefs().soundVolume, 1.0f);
}

TEST_F(SoundsTest, MusicTracksPauseAndStop) {
    Build();
    engine.Frame(0.02f);
    EXPECT_TRUE(sm->musicSource->loop);
    sm->PlayMusic_Menu();
    EXPECT_EQ(sm->musicSource->clip.get(), menu.get());
    EXPECT_TRUE(sm->musicSource->isPlaying());
    sm->PlayMusic_Game(1);
    EXPECT_EQ(sm->musicSource->clip.get(), track1.get());
    // The list holds two tracks, so 0 and 1 are valid. Both 2 and -1 must leave track1 on the
    // source, and the refusal of 2 is logged with its index.
    sm->PlayMusic_Game(2);  // outside the list: nothing changes
    sm->PlayMusic_Game(-1);
    EXPECT_EQ(sm->musicSource->clip.get(), track1.get());
    EXPECT_TRUE(log.Contains("SoundsManager: no game track 2"));

    sm->PlaySound(click.get());
    // No frame runs between PlaySound and UnPause, so the 0.1 s click cannot run out and the
    // effects source must report playing again.
    sm->Pause();
    EXPECT_FALSE(sm->musicSource->isPlaying());
    EXPECT_FALSE(sm->soundSource->isPlaying());
    sm->UnPause();
    EXPECT_TRUE(sm->musicSource->isPlaying());
    EXPECT_TRUE(sm->soundSource->isPlaying());
    sm->Stop_PlayingMusic();
    EXPECT_FALSE(sm->musicSource->isPlaying());
}

TEST_F(SoundsTest, EveryClipComesFromContentByName) {
    auto* go = kb::GameObject::Create("Sounds");
    go->SetActive(false);
    // clipsResource keeps its default here, so activation itself must fill the clip fields; no
    // frame is run before they are read.
    auto* named = go->AddComponent<SoundsManager>();  // the default clip names
    go->SetActive(true);
    EXPECT_FALSE(log.Contains("SoundsManager: clip names"));
    // The list holds pointers to the fields, so the loop looks at the service's own references and
    // not at copies.
    for (const kb::Ref<AudioClip>* c :
         {&named->menuBG, &named->Gearshiftingclip, &named->RevreseBeepclip, &named->CarLock,
          &named->CarHitAlarm, &named->Enginestart, &named->GameUIclicks, &named->levelComplete,
          &named->levelFail, &named->singleCoinsSound, &named->Door, &named->DepartureTime,
          &named->ArrivalTime})
        EXPECT_NE(c->get(), nullptr);
    EXPECT_EQ(named->gameBG.size(), 3u);
    EXPECT_EQ(named->Horns.size(), 3u);
    EXPECT_GT(named->ArrivalTime->length, 0.0f);
}

TEST_F(SoundsTest, WorksWithoutASavedStateService) {
    auto* go = kb::GameObject::Create("Lonely");
    go->SetActive(false);
    // There is no saved-state component on this object, so starting, switching the music and
    // ending a voice-over must each cope without a record to read or write.
    auto* lonely = go->AddComponent<SoundsManager>();
    lonely->clipsResource = "";
    go->SetActive(true);
    engine.Frame(0.02f);
    lonely->Set_MusicStatus(false);
    lonely->Playvoiceovers(voice.get());
    engine.RunFor(1.9f, 0.02f);  // past the clip's 1.7 s
    EXPECT_FALSE(lonely->Isplaying);
}

}  // namespace
