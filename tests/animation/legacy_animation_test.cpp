// The Animation component: clips by name, the end of a one-shot clip, loops,
// events, playing on activation, and the clip that switches its own object off.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {

using kbtest::EventProbe;

// A clip that moves the object itself along x from 0 to `len` over `len` seconds.
std::unique_ptr<kb::AnimationClip> Slide(const std::string& name, float len, kb::WrapMode wrap) {
    auto c = std::make_unique<kb::AnimationClip>();
    c->clipName = name;
    c->wrapMode = wrap;
    kb::ClipCurve cur;
    cur.property = "localPosition.x";
    cur.keys = {{0, {0}}, {len, {len}}};
    c->curves.push_back(cur);
    return c;
}

class LegacyAnimationTest : public kbtest::AnimTest {};

TEST_F(LegacyAnimationTest, OneShotClipEndsOnItsLastPoseAndStopsWhileALoopGoesOn) {
    auto door = Slide("Door", 0.5f, kb::WrapMode::Once);
    auto idle = Slide("Idle", 0.4f, kb::WrapMode::Loop);
    auto* go = kb::GameObject::Create("bus");
    auto* anim = go->AddComponent<kb::Animation>();
    anim->playAutomatically = false;
    anim->AddClip(door.get(), "Door");
    anim->AddClip(idle.get(), "Idle");
    EXPECT_EQ(anim->GetClipCount(), 2);
    EXPECT_FALSE(anim->isPlaying());

    ASSERT_TRUE(anim->Play("Door"));
    Frames(3);
    EXPECT_TRUE(anim->IsPlaying("Door"));
    EXPECT_NEAR(go->transform()->localPosition().x, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ((*anim)["Door"]->length(), 0.5f);
    Frames(3);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.5f);
    EXPECT_FALSE(anim->IsPlaying("Door"));
    EXPECT_FALSE(anim->isPlaying());

    ASSERT_TRUE(anim->Play("Idle"));
    Frames(6);  // 0.6 s into a 0.4 s loop: 0.2
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_NEAR(go->transform()->localPosition().x, 0.2f, 1e-4f);

    // Playing another clip stops the first; playing a clip already playing does
    // not rewind it; Stop rewinds.
    ASSERT_TRUE(anim->Play("Door"));
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    Frames(2);
    ASSERT_TRUE(anim->Play("Door"));
    Frames(1);
    EXPECT_NEAR(go->transform()->localPosition().x, 0.3f, 1e-5f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ((*anim)["Door"]->time, 0.f);
}

TEST_F(LegacyAnimationTest, UnknownClipIsRefusedWithOneLogLine) {
    auto* go = kb::GameObject::Create("coin");
    auto* anim = go->AddComponent<kb::Animation>();
    kb::MemoryLogSink log;
    EXPECT_FALSE(anim->Play("Spin"));
    EXPECT_FALSE(anim->Play("Spin"));
    EXPECT_FALSE(anim->Play());
    EXPECT_EQ(log.Count("Animation on 'coin': no clip 'Spin'"), 1);
    EXPECT_EQ(log.Count("Animation on 'coin': no default clip to play"), 1);
    EXPECT_EQ(anim->GetState("Spin"), nullptr);
}

TEST_F(LegacyAnimationTest, CutsceneClipPlaysWhenItsObjectIsSwitchedOnAndItsEndEventFiresOnce) {
    auto clip = Slide("Cutscene", 1.f, kb::WrapMode::Once);
    clip->events = {{0.f, "Step", "start"}, {0.5f, "Step", "half"}, {1.f, "Hide", ""}};
    clip->MarkChanged();
    auto* go = kb::GameObject::Create("Cutsceneobj");
    auto* probe = go->AddComponent<EventProbe>();
    go->SetActive(false);
    auto* anim = go->AddComponent<kb::Animation>();
    anim->clip = clip.get();
    Frames(3);
    EXPECT_TRUE(probe->calls.empty());
    go->SetActive(true);  // the trigger activates the cutscene: it plays
    EXPECT_TRUE(anim->IsPlaying("Cutscene"));
    Frames(12);
    // The end event switches the object off; the clip does not start again.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Step:start", "Step:half", "Hide"}));
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.f);
}

TEST_F(LegacyAnimationTest, LoopingEventsFireOncePerLapAndStateTimeCanBeSetAndSampled) {
    auto clip = Slide("Blink", 0.4f, kb::WrapMode::Loop);
    clip->events = {{0.4f, "AnimationEnd", ""}};
    clip->MarkChanged();
    auto* go = kb::GameObject::Create("indicator");
    auto* probe = go->AddComponent<EventProbe>();
    auto* anim = go->AddComponent<kb::Animation>();
    anim->clip = clip.get();
    anim->playAutomatically = false;
    anim->Play("Blink");
    Frames(10);  // 1.0 s: laps end at 0.4 and 0.8
    EXPECT_EQ(probe->calls.size(), 2u);
    // Skipping to the end of the clip by hand, as an intro skip does.
    kb::AnimationState* s = anim->GetState("Blink");
    s->speed = 0;
    s->setNormalizedTime(0.75f);
    anim->Sample();
    EXPECT_NEAR(go->transform()->localPosition().x, 0.3f, 1e-5f);
    // Paused game: scaled playback stands still, unscaled runs.
    s->speed = 1;
    kb::Time::setTimeScale(0);
    Frames(1);
    EXPECT_NEAR(s->time, 0.3f, 1e-5f);
    anim->ignoreTimeScale = true;
    Frames(1);
    EXPECT_NEAR(s->time, 0.4f, 1e-5f);
    kb::Time::setTimeScale(1);
}

}  // namespace
