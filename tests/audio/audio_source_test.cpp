// Sources: the main voice and overlapping one-shots, pause and stop, mute,
// the listener's volume and pause, the clock they run on, and the output.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/time.h"

namespace kb {
namespace {

using Sources = kbtest::SourceTest;

// voices() lists the main voice first, then the one-shots in the order they were started. The
// indices below depend on that order.
TEST_F(Sources, OneShotsOverlapTheMainVoiceAndEndAtTheirOwnLengths) {
    auto music = Clip("music", 10), click = Clip("click", 0.25f), coin = Clip("coin", 0.5f);
    source->clip = music.get();
    source->Play();
    source->PlayOneShot(click.get());
    engine.Frame(0.1f);
    source->PlayOneShot(coin.get(), 0.5f);
    source->PlayOneShot(click.get());  // the same clip twice at once
    engine.Frame(0.1f);

    // Two frames of 0.1 have passed for the music and the first click, but only one for the coin
    // and the second click, hence 0.2 against 0.1.
    auto v = source->voices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].clip, music.get());
    EXPECT_FALSE(v[0].oneShot);
    EXPECT_FLOAT_EQ(v[0].position, 0.2f);
    EXPECT_EQ(v[1].clip, click.get());
    EXPECT_TRUE(v[1].oneShot);
    EXPECT_FLOAT_EQ(v[1].position, 0.2f);
    EXPECT_EQ(v[2].clip, coin.get());
    EXPECT_FLOAT_EQ(v[2].position, 0.1f);
    EXPECT_FLOAT_EQ(v[2].volume, 0.5f);
    EXPECT_EQ(v[3].clip, click.get());
    // Both voices play the same clip, so the id is what tells them apart.
    EXPECT_NE(v[1].id, v[3].id);

    engine.Frame(0.1f);  // the first click ends (0.3 >= 0.25)
    // The ended click leaves the list and the later voices move down one place: the coin goes from
    // index 2 to 1.
    v = source->voices();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].clip, coin.get());
    EXPECT_EQ(v[2].clip, click.get());
    engine.Frame(0.35f);  // the coin and the second click end (0.55)
    ASSERT_EQ(source->voices().size(), 1u);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.65f);

    // Play restarts only the main voice; one-shots keep running.
    source->PlayOneShot(coin.get());
    engine.Frame(0.1f);
    // The coin has already run 0.1 here. After the next frame it stands at 0.2, while the
    // restarted main voice is back at 0.1.
    source->Play();
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(source->time(), 0.1f);
    ASSERT_EQ(source->voices().size(), 2u);
    EXPECT_FLOAT_EQ(source->voices()[1].position, 0.2f);
}

// Plays a one-shot from its Update, once.
class Shooter : public Component {
  public:
    AudioSource* target = nullptr;
    AudioClip* clip = nullptr;
    // Clearing `clip` after the shot makes it fire once. A test arms it again by setting `clip`
    // between frames.
    void Update() override {
        if (clip) target->PlayOneShot(clip);
        clip = nullptr;
    }
};

// A voice must start at the same point whether its starter updates before or after the source. The
// first shot is fired in frame 1 and moves in frames 2 and 3, giving 0.2; the second is fired in
// frame 2 and moves in frame 3 only, giving 0.1. If a new voice moved in its own frame, the first
// would read 0.3.
TEST_F(Sources, VoiceStartedDuringAFrameFirstMovesOnTheNext) {
    auto fx = Clip("fx", 1);
    // The shooter updates before the source it plays on, and after it.
    Shooter* before = GameObject::Create("before")->AddComponent<Shooter>();
    // Created between the two shooters on purpose, since the test relies on objects updating in
    // creation order.
    AudioSource* speaker = GameObject::Create("speaker2")->AddComponent<AudioSource>();
    Shooter* after = GameObject::Create("after")->AddComponent<Shooter>();
    before->target = after->target = speaker;
    before->clip = fx.get();
    engine.Frame(0.1f);
    after->clip = fx.get();
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    auto v = speaker->voices();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FLOAT_EQ(v[0].position, 0.2f);
    EXPECT_FLOAT_EQ(v[1].position, 0.1f);
}

TEST_F(Sources, OneShotAloneCountsAsPlayingAndNullClipsDoNothing) {
    auto beep = Clip("beep", 0.2f);
    source->PlayOneShot(nullptr);
    source->Play();  // no clip
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->voices().empty());
    source->PlayOneShot(beep.get());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);  // time is the main voice's
    // Three steps of 0.1 carry the 0.2 s clip past its end, and with no main voice left the source
    // falls silent.
    engine.RunFor(0.3f, 0.1f);
    EXPECT_FALSE(source->isPlaying());
}

// The steps are quarters and halves, which floats hold exactly, so the positions gather no
// rounding error on the way to an end or a wrap.
TEST_F(Sources, MainVoiceEndsOrLoops) {
    auto clip = Clip("tune", 1);
    source->clip = clip.get();
    source->Play();
    engine.Frame(0.f);
    engine.RunFor(0.75f, 0.25f);
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    // 0.75 + 0.5 passes the 1 s length, so the voice ends and time() goes back to 0 instead of
    // staying at the end.
    engine.Frame(0.5f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);

    source->loop = true;
    source->Play();
    engine.Frame(0.f);
    // 2.5 s on a 1 s looping clip wraps twice and leaves 0.5.
    engine.RunFor(2.5f, 0.25f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    EXPECT_TRUE(source->voices()[0].loop);

    // Pitch is the playback rate.
    source->pitch = 2;
    // At pitch 2 a frame of 0.125 s moves the clip by 0.25, from 0.5 to 0.75.
    engine.Frame(0.125f);
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
}

// Paused voices stay in the source's own voices() with their positions held, but are left out of
// ActiveVoices(). Stop, by contrast, drops them from both the main voice and the one-shots.
TEST_F(Sources, PauseHoldsEveryVoiceAndStopEndsThemAll) {
    auto music = Clip("music", 10), fx = Clip("fx", 1);
    source->clip = music.get();
    source->Play();
    source->PlayOneShot(fx.get());
    engine.Frame(0.f);
    engine.Frame(0.25f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Five seconds would be enough to end the 1 s effect if paused voices still moved.
    engine.RunFor(5, 0.5f);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    EXPECT_TRUE(ActiveVoices().empty());  // a mixer hears nothing from a paused source
    ASSERT_EQ(source->voices().size(), 2u);
    EXPECT_FLOAT_EQ(source->voices()[1].position, 0.25f);
    // A one-shot asked for while paused waits with the rest.
    source->PlayOneShot(fx.get());
    engine.Frame(0.5f);
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(source->voices().size(), 3u);
    EXPECT_FLOAT_EQ(source->voices()[2].position, 0.f);

    source->UnPause();
    // All three voices move on from where they were held: the music and the first effect from 0.25
    // to 0.75, the late one-shot from 0 to 0.5. The effects last 1 s, so none has ended yet.
    engine.Frame(0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    EXPECT_EQ(ActiveVoices().size(), 3u);
    EXPECT_FLOAT_EQ(source->voices()[2].position, 0.5f);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->voices().empty());
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    // Pausing a silent source leaves nothing to resume.
    source->Pause();
    EXPECT_FALSE(source->isPaused());
}

TEST_F(Sources, MuteSilencesButKeepsTime) {
    auto music = Clip("music", 10);
    source->clip = music.get();
    source->volume = 0.8f;
    source->Play();
    engine.Frame(0.f);
    source->mute = true;
    engine.RunFor(1, 0.25f);
    // A muted voice is still handed over, at volume 0, and keeps moving, so unmuting picks the
    // music up at 1 s and not where it was muted.
    auto v = ActiveVoices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].volume, 0.f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 1.f);
    source->mute = false;
    EXPECT_FLOAT_EQ(ActiveVoices()[0].volume, 0.8f);
}

TEST_F(Sources, ListenerVolumeScalesAndListenerPauseHolds) {
    auto music = Clip("music", 10), fx = Clip("fx", 10);
    source->clip = music.get();
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(fx.get(), 0.5f);
    AudioSource* ui = GameObject::Create("ui")->AddComponent<AudioSource>();
    ui->ignoreListenerPause = true;
    ui->clip = fx.get();
    ui->Play();
    engine.Frame(0.f);

    // The listener's volume multiplies on top of the source's and the one-shot's own: 0.5 × 0.5 =
    // 0.25 for the music, 0.5 × 0.5 × 0.5 = 0.125 for the effect, and 1 × 0.5 for `ui`.
    AudioListener::volume = 0.5f;
    auto v = ActiveVoices();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(v[1].volume, 0.125f);
    EXPECT_FLOAT_EQ(v[2].volume, 0.5f);
    // Out-of-range volumes are used clamped.
    AudioListener::volume = 3;
    // A source volume of -1 counts as 0 and a listener volume of 3 as 1, so the music gives 0 and
    // `ui` gives 1.
    source->volume = -1;
    EXPECT_FLOAT_EQ(ActiveVoices()[0].volume, 0.f);
    EXPECT_FLOAT_EQ(ActiveVoices()[2].volume, 1.f);

    // Both voices of `source` are held and leave ActiveVoices(), while `ui`, which ignores the
    // listener's pause, runs on for two steps of 0.5.
    AudioListener::pause = true;
    engine.RunFor(1, 0.5f);
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    EXPECT_FLOAT_EQ(ui->time(), 1.f);
    v = ActiveVoices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].source, ui);
    AudioListener::pause = false;
    engine.Frame(0.5f);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(Sources, RunsOnUnscaledTimeUnlessToldOtherwise) {
    auto music = Clip("music", 10);
    AudioSource* scaled = GameObject::Create("scaled")->AddComponent<AudioSource>();
    scaled->useScaledTime = true;
    // Both sources get the same clip and the same start, so useScaledTime is the only difference
    // between them.
    for (AudioSource* s : {source, scaled}) {
        s->clip = music.get();
        s->Play();
    }
    engine.Frame(0.f);
    Time::setTimeScale(0);
    engine.RunFor(1, 0.25f);
    // The scale is set through a static call and not on this engine, so it goes back to 1 before
    // the test ends.
    Time::setTimeScale(1);
    EXPECT_FLOAT_EQ(source->time(), 1.f);
    EXPECT_FLOAT_EQ(scaled->time(), 0.f);
}

TEST_F(Sources, DisablingStopsAndPlayOnAwakeStartsOnEnable) {
    auto music = Clip("music", 10);
    source->clip = music.get();
    source->playOnAwake = true;
    source->Play();
    engine.Frame(0.f);
    engine.Frame(0.5f);
    // Deactivating the object stops the source outright instead of pausing it: the 0.5 s already
    // played is lost, and playOnAwake starts the clip again from 0.
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // With playOnAwake off, enabling alone starts nothing, which shows that the earlier restart
    // came from that flag and not from a remembered voice.
    source->playOnAwake = false;
    source->setEnabled(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Sources, DestroyedClipEndsItsVoices) {
    auto fx = Clip("fx", 10);
    source->clip = fx.get();
    source->Play();
    source->PlayOneShot(fx.get());
    fx.reset();
    // Checked before a frame runs: the voices must be gone as soon as the clip is, because a voice
    // still pointing at it would dangle. The frame after this also shows that the source can
    // update with its `clip` destroyed.
    EXPECT_TRUE(source->voices().empty());
    engine.Frame(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Sources, OutputGetsTheVoicesEveryFrame) {
    auto fx = Clip("fx", 10);
    HeadlessAudioOutput out;
    SetAudioOutput(&out);
    EXPECT_EQ(GetAudioOutput(), &out);
    // The output is called once a frame even when nothing plays, so it sees an empty list and can
    // fall silent.
    engine.Frame(0.1f);
    EXPECT_EQ(out.submits(), 1);
    EXPECT_TRUE(out.lastVoices().empty());
    source->PlayOneShot(fx.get(), 0.5f);
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    ASSERT_EQ(out.lastVoices().size(), 1u);
    EXPECT_EQ(out.lastVoices()[0].clip, fx.get());
    EXPECT_FLOAT_EQ(out.lastVoices()[0].position, 0.2f);
    EXPECT_FLOAT_EQ(out.lastVoices()[0].volume, 0.5f);

    HeadlessAudioOutput other;
    SetAudioOutput(&other);
    engine.Frame(0.1f);
    EXPECT_EQ(out.submits(), 3);  // the replaced output is no longer called
    EXPECT_EQ(other.submits(), 1);
    // Both outputs are locals of this test and are registered by address, so the last one must be
    // taken out before it goes out of scope.
    SetAudioOutput(nullptr);
    engine.Frame(0.1f);
    EXPECT_EQ(other.submits(), 1);
}

}  // namespace
}  // namespace kb
