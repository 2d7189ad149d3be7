// Tween timing, loops, pause, cancellation and the end of a tween whose target
// goes away. Frames are 0.1 s (see the fixture).
#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"
#include "tween_fixture.h"

namespace {

using kb::Tween;
using kb::Vec3;
using kbtest::ExpectNear;

// Receives completions by operation name.
class TweenReceiver : public kb::Component {
    KB_TYPE(TweenReceiver, kb::Component)
  public:
    int done = 0;
    std::string last;
    void Done() { ++done; }
    void Named(std::string s) { last = s; }
};
// These strings are the names that setOnComplete looks up, so they must match the ones used in the
// tests below. Named takes a string, which lets a test check that the stored argument arrives.
KB_REFLECT(TweenReceiver) {
    t.op("Done", &TweenReceiver::Done).op("Named", &TweenReceiver::Named);
}

// Adds nothing to the fixture but a suite name. GoogleTest builds a new fixture for each test, so
// each one starts with its own engine and an empty scene.
class TweenBehaviour : public kbtest::TweenTest {};

// Ten frames of 0.1 s make up the 1 s tween. After five, the box is halfway from (1,0,0) to
// (3,2,0), at (2,1,0); after nine, the callback must still be waiting.
TEST_F(TweenBehaviour, MoveEndsExactlyOnItsValueWhenItsTimeHasPassedAndCallsBackOnce) {
    auto* go = kb::GameObject::Create("box");
    go->transform()->setPosition({1, 0, 0});
    int completions = 0;
    auto h = Tween::Move(go->transform(), {3, 2, 0}, 1.f).setOnComplete([&] { ++completions; });
    Frames(5);
    ExpectNear(go->transform()->position(), {2, 1, 0});
    EXPECT_TRUE(h.isActive());
    Frames(4);
    EXPECT_EQ(completions, 0);
    Frames(1);
    // Compared exactly, unlike the halfway point: the last step has to land on the target itself,
    // not on an interpolated value with rounding in it.
    EXPECT_EQ(go->transform()->position(), (Vec3{3, 2, 0}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.isActive());
    // Further frames show that the ended tween does not call back again.
    Frames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenBehaviour, TweenStartedInsideAFrameTakesItsFirstStepOnTheNextFrame) {
    auto* go = kb::GameObject::Create("box");
    // Starts its tween from Update, that is, in the middle of an engine frame, which is the case
    // under test.
    class Starter : public kb::Component {
      public:
        void Update() override {
            // The flag limits this to the first Update; without it every frame would start another
            // tween on the same transform.
            if (!started) kb::Tween::MoveLocal(transform(), {1, 0, 0}, 0.2f);
            started = true;
        }
        bool started = false;
    };
    go->AddComponent<Starter>();
    Frames(1);  // Start, Update starts the tween: no step yet
    EXPECT_EQ(go->transform()->localPosition().x, 0.f);
    Frames(1);
    // One step of 0.1 s out of 0.2 s gives 0.5. Had the tween also stepped in the frame that
    // started it, it would be finished by now.
    EXPECT_NEAR(go->transform()->localPosition().x, 0.5f, 1e-5f);
    Frames(1);
    EXPECT_EQ(go->transform()->localPosition().x, 1.f);
}

TEST_F(TweenBehaviour, DelayedTweenStartsFromWhereItsTargetIsWhenTheDelayEnds) {
    auto* go = kb::GameObject::Create("box");
    auto h = Tween::MoveLocal(go->transform(), {10, 0, 0}, 1.f).setDelay(0.5f);
    Frames(3);
    go->transform()->setLocalPosition({5, 0, 0});  // moved by something else meanwhile
    EXPECT_EQ(go->transform()->localPosition().x, 5.f);
    Frames(2);  // delay ends at 0.5 s exactly: the tween starts, no progress yet
    EXPECT_NEAR(go->transform()->localPosition().x, 5.f, 1e-4f);
    Frames(5);
    // Half of the way from 5 to 10 is 7.5. If the start had been read when the tween was created,
    // at 0, this would be 5.
    EXPECT_NEAR(go->transform()->localPosition().x, 7.5f, 1e-4f);
    Frames(5);
    EXPECT_EQ(go->transform()->localPosition().x, 10.f);
    EXPECT_FALSE(h.isActive());
}

// The tween lasts 0.4 s, so a leg is four frames. The frame that completes a leg shows that leg's
// end value, and the next leg's first step of 0.25 comes one frame later.
TEST_F(TweenBehaviour, RestartAndPingPongLoopsFollowTheirLegsAndCarryLeftoverTime) {
    struct Case {
        kb::LoopType type;
        int legs;
        std::vector<float> expected;  // value after each 0.1 s frame, duration 0.4 s
        int completions;
    };
    // The rows that complete run a few frames past their end, to show that the value holds and
    // that the completion count stays at 1. A loop calls back once for the whole tween, not once
    // per leg.
    const Case cases[] = {
        // Restart: 0.25 .. 1, then from 0 again; three legs then done at 1.
        {kb::LoopType::Restart,
         3,
         {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 1, 1},
         1},
        // Ping-pong: there and back is two legs; ends at the start value.
        {kb::LoopType::PingPong, 2, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0, 0}, 1},
        // Endless ping-pong never completes.
        {kb::LoopType::PingPong,
         -1,
         {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 0.75f},
         0},
        // No loop: the leg count is not used.
        {kb::LoopType::None, 5, {0.25f, 0.5f, 0.75f, 1, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        // Type and leg count are combined into one number so that a failure tells the two
        // ping-pong rows apart.
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.legs);
        // Starts outside the tween's 0 to 1 range, so a setter that is not called in the first
        // frame shows up as a mismatch.
        float value = -1;
        int completions = 0;
        auto h = Tween::Value(nullptr, 0.f, 1.f, 0.4f, [&](float v) { value = v; })
                     .setLoops(c.legs, c.type)
                     .setOnComplete([&] { ++completions; });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Frames(1);
            EXPECT_NEAR(value, c.expected[i], 1e-4f) << "frame " << i;
        }
        EXPECT_EQ(completions, c.completions);
        // Needed for the endless row: its setter holds references to this iteration's locals and
        // would go on writing to them after they are gone. For the rows that have completed it
        // changes nothing.
        h.cancel();
    }
}

// InQuad over five frames gives 0.04, 0.16, 0.36, 0.64, 1 on the way there, so the way back must
// read 0.64, 0.36, 0.16, 0.04, 0. Easing the return as a new leg from 1 to 0 would give 0.96 on
// its first frame instead.
TEST_F(TweenBehaviour, PingPongWayBackIsTheWayThereReversedWithTheEase) {
    std::vector<float> there, back;
    float v = 0;
    Tween::Value(nullptr, 0.f, 1.f, 0.5f, [&](float x) { v = x; })
        .setEase(kb::Ease::InQuad)
        .setLoopPingPong(2);
    // The comma makes both calls the loop body: step one frame, then record the value it produced.
    for (int i = 0; i < 5; ++i) Frames(1), there.push_back(v);
    for (int i = 0; i < 5; ++i) Frames(1), back.push_back(v);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], there[3 - i], 1e-4f);
    EXPECT_NEAR(there[0], 0.04f, 1e-4f);  // InQuad(0.2)
    EXPECT_EQ(back[4], 0.f);
}

TEST_F(TweenBehaviour, TimeScaleZeroHoldsGameTweensWhileUnscaledOnesRun) {
    auto* go = kb::GameObject::Create("panel");
    float menu = 0;
    Tween::MoveLocal(go->transform(), {1, 0, 0}, 1.f);
    // Both tweens last 1 s and cover 0 to 1, so each value reads directly as the time its tween
    // has seen.
    Tween::Value(go, 0.f, 1.f, 1.f, [&](float v) { menu = v; }).setIgnoreTimeScale();
    Frames(2);
    kb::Time::setTimeScale(0);
    Frames(3);
    // Two frames ran before the pause and three during it: the game tween stays at 0.2 while the
    // unscaled one has counted all five.
    EXPECT_NEAR(go->transform()->localPosition().x, 0.2f, 1e-5f);
    EXPECT_NEAR(menu, 0.5f, 1e-5f);
    kb::Time::setTimeScale(0.5f);  // slow motion: half speed
    Frames(2);
    // Two frames at half speed add 2 x 0.05 to the game tween and the full 2 x 0.1 to the unscaled
    // one.
    EXPECT_NEAR(go->transform()->localPosition().x, 0.3f, 1e-5f);
    EXPECT_NEAR(menu, 0.7f, 1e-5f);
    // The scale is set by a static call, not on the fixture's engine, so it is put back before
    // another test counts on normal speed.
    kb::Time::setTimeScale(1);
}

TEST_F(TweenBehaviour, CancelByObjectIdOrWithCompletion) {
    auto* a = kb::GameObject::Create("a");
    auto* b = kb::GameObject::Create("b");
    auto* recv = a->AddComponent<TweenReceiver>();
    int aDone = 0, bDone = 0;
    Tween::Move(a->transform(), {1, 0, 0}, 1.f).setOnComplete([&] { ++aDone; });
    // Owned by the component, whereas the Move above is owned by the transform; cancelling the
    // game object has to find both.
    Tween::Value(recv, 0.f, 1.f, 1.f, [](float) {}).setOnComplete([&] { ++aDone; });
    auto bScale = Tween::Scale(b->transform(), {2, 2, 2}, 1.f).setOnComplete([&] { ++bDone; });
    auto bMove = Tween::MoveLocal(b->transform(), {0, 4, 0}, 1.f).setOnComplete([&] { ++bDone; });
    EXPECT_TRUE(Tween::IsTweening(a));
    EXPECT_TRUE(Tween::IsTweening(recv));
    Frames(2);

    // The game object takes its transform's and its components' tweens with it.
    EXPECT_EQ(Tween::Cancel(a), 2);
    EXPECT_FALSE(Tween::IsTweening(a));
    // Recorded right after the cancel, to compare with the position once the tween's full time has
    // gone by.
    Vec3 held = a->transform()->position();
    // By id, without completion: stays where it was, no callback.
    EXPECT_TRUE(Tween::Cancel(bScale.id()));
    EXPECT_FALSE(Tween::Cancel(bScale.id()));  // already gone
    // With completion: jumps to the end and calls back.
    bMove.cancel(true);
    EXPECT_EQ(b->transform()->localPosition(), (Vec3{0, 4, 0}));
    // Twice the tweens' duration, so one that had survived its cancel would have finished and
    // called back.
    Frames(20);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(a->transform()->position(), held);
    // Two steps of the scale from 1 towards 2 were taken before the cancel, hence 1.2.
    ExpectNear(b->transform()->localScale(), {1.2f, 1.2f, 1.2f});
    EXPECT_EQ(Tween::activeCount(), 0);
    // Setters on a handle whose tween has ended are harmless.
    bScale.setEase(kb::Ease::OutBack).setDelay(1).setOnComplete([&] { ++bDone; });
    Frames(1);
    EXPECT_EQ(bDone, 1);
}

// Checks re-entrancy: completion callbacks cancel and start tweens while a cancel or a frame step
// is still under way. The shared counter shows that no callback runs twice.
TEST_F(TweenBehaviour, CompletionsThatCancelOtherTweensAreSafe) {
    auto* go = kb::GameObject::Create("panel");
    int calls = 0;
    kb::Tweener other = Tween::Value(nullptr, 0.f, 1.f, 5.f, [](float) {});
    // Cancelled with completion from outside a frame, its callback cancels the
    // rest of the object's tweens and everything else.
    Tween::MoveLocal(go->transform(), {1, 0, 0}, 1.f).setOnComplete([&] {
        ++calls;
        // This nested call names the object whose tweens are already being completed. It comes
        // before CancelAll so that the Scale tween still gets its completion.
        Tween::Cancel(go, true);
        Tween::CancelAll();
    });
    Tween::Scale(go->transform(), {2, 2, 2}, 1.f).setOnComplete([&] { ++calls; });
    Tween::Cancel(go, true);
    // One call from the Move and one from the Scale, despite the nested cancel.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(other.isActive());
    EXPECT_EQ(go->transform()->localPosition().x, 1.f);
    // The same inside a frame.
    Tween::Value(nullptr, 0.f, 1.f, 0.1f, [](float) {}).setOnComplete([&] {
        ++calls;
        // Drops the tween created just below, which is due in this same frame; CancelAll ends it
        // without calling back.
        Tween::CancelAll();
        // Started after CancelAll, so it survives, and it takes its first step in the next frame.
        Tween::Value(nullptr, 0.f, 1.f, 0.1f, [](float) {}).setOnComplete([&] { ++calls; });
    });
    Tween::Value(nullptr, 0.f, 1.f, 0.1f, [](float) {}).setOnComplete([&] { ++calls; });
    Frames(1);
    // Only the first of the two due tweens has called back, bringing 2 to 3. This relies on the
    // tween created earlier being stepped earlier.
    EXPECT_EQ(calls, 3);
    Frames(1);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(Tween::activeCount(), 0);
}

// The tweens belong to the destroyed object's transform, to a child's transform and to a component
// on that child, so ending them means following the whole subtree.
TEST_F(TweenBehaviour, TweenOfADestroyedObjectStopsSilently) {
    auto* go = kb::GameObject::Create("coin");
    auto* child = kb::GameObject::Create("shine");
    child->transform()->SetParent(go->transform());
    auto* recv = child->AddComponent<TweenReceiver>();
    int updates = 0, completions = 0;
    Tween::Scale(child->transform(), {3, 3, 3}, 1.f).setOnComplete([&] { ++completions; });
    Tween::Value(recv, 0.f, 1.f, 1.f, [&](float) { ++updates; }).setOnComplete([&] {
        ++completions;
    });
    Tween::MoveLocal(go->transform(), {0, 1, 0}, 0.5f).setOnComplete(recv, "Done");
    Frames(2);
    int before = updates;
    kb::Object::Destroy(go);  // the whole subtree goes at the end of this frame
    // Together with the first two frames this passes the tweens' full durations, so a survivor
    // would have reached its completion.
    Frames(10);
    // The count must not move even in the frame that carries out the destruction.
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tween::activeCount(), 0);
}

// The operation can be looked up on a component directly or through its game object, with or
// without a stored argument. A name that is not found is logged, and the tween still ends.
TEST_F(TweenBehaviour, CompletionCallsANamedOperationAndMayStartTheNextTween) {
    auto* go = kb::GameObject::Create("door");
    auto* recv = go->AddComponent<TweenReceiver>();
    kb::MemoryLogSink log;
    Tween::MoveLocal(go->transform(), {1, 0, 0}, 0.2f).setOnComplete(recv, "Done");
    Tween::Scale(go->transform(), {2, 2, 2}, 0.2f).setOnComplete(go, "Named", std::string("grown"));
    Tween::Value(nullptr, 0.f, 1.f, 0.1f, [](float) {}).setOnComplete(go, "NoSuchOp");
    // A chain: the completion of one starts another.
    Tween::RotateLocal(go->transform(), {0, 90, 0}, 0.2f).setOnComplete([go] {
        Tween::RotateLocal(go->transform(), {0, 180, 0}, 0.2f);
    });
    Frames(2);
    EXPECT_EQ(recv->done, 1);
    EXPECT_EQ(recv->last, "grown");
    EXPECT_TRUE(log.Contains("Tween: no operation 'NoSuchOp' on 'door'"));
    // The chained rotation has started but not stepped, so the angle is still the first one's end
    // value.
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 90.f, 1e-3f);
    // The one left is the rotation that the callback started.
    EXPECT_EQ(Tween::activeCount(), 1);
    Frames(2);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 180.f, 1e-3f);
}

// The three durations differ, so x and y finish while z is still turning. A tween that wrote back
// the whole rotation would overwrite the angles the others had reached.
TEST_F(TweenBehaviour, ThreeAxisTweensOnOneObjectEachTurnOnlyTheirAxis) {
    auto* go = kb::GameObject::Create("icon");
    Tween::RotateAxis(go->transform(), 0, 30.f, 0.4f);
    Tween::RotateAxis(go->transform(), 1, 60.f, 0.6f);
    Tween::RotateAxis(go->transform(), 2, 45.f, 0.8f);
    Frames(8);
    ExpectNear(go->transform()->localEulerAngles(), {30, 60, 45}, 1e-2f);
}

TEST_F(TweenBehaviour, FadeReadsTheStartValueAndRotateAroundTurnsRelatively) {
    auto* go = kb::GameObject::Create("group");
    float alpha = 0.8f;
    Tween::Fade(
        go, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.f, 0.4f);
    // A full turn ends in the orientation it began with, so tweening towards a target rotation
    // would show no movement; the angle has to be added to the start step by step.
    Tween::RotateAround(go->transform(), Vec3::up(), 360.f, 0.4f).setLoopClamp();
    Frames(2);
    EXPECT_NEAR(alpha, 0.4f, 1e-5f);
    // Compared as the angle between two orientations, since different Euler angles can describe
    // the same one.
    EXPECT_NEAR(kb::Angle(go->transform()->localRotation(), kb::Quat::Euler(0, 180, 0)), 0.f,
                0.05f);
    Frames(2);
    EXPECT_EQ(alpha, 0.f);
    EXPECT_NEAR(kb::Angle(go->transform()->localRotation(), kb::Quat::identity()), 0.f, 0.05f);
    // The 0.4 s are over, but the looping rotation is still active.
    EXPECT_TRUE(Tween::IsTweening(go->transform()));
}

TEST_F(TweenBehaviour, WorldTweensUnderAMovedParentAndAnExplicitStart) {
    auto* parent = kb::GameObject::Create("bus");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setEulerAngles({0, 90, 0});
    auto* child = kb::GameObject::Create("door");
    // With false the child keeps its local pose and so sits on its parent: world position (10,0,0)
    // and a world y angle of 90. Both tweens start from there.
    child->transform()->SetParent(parent->transform(), false);
    Tween::Move(child->transform(), {10, 0, 4}, 0.4f);
    Tween::Rotate(child->transform(), {0, 180, 0}, 0.4f);
    auto* other = kb::GameObject::Create("sign");
    // The sign itself stands at 0. With the explicit start of 2 the midpoint is 3; from its own
    // position it would be 2.
    Tween::MoveLocal(other->transform(), {4, 0, 0}, 0.4f).setFrom(Vec3{2, 0, 0});
    Frames(2);
    ExpectNear(child->transform()->position(), {10, 0, 2});
    // Halfway from the inherited 90 to 180.
    EXPECT_NEAR(child->transform()->eulerAngles().y, 135.f, 1e-2f);
    ExpectNear(other->transform()->localPosition(), {3, 0, 0});
    Frames(2);
    ExpectNear(child->transform()->position(), {10, 0, 4});
    ExpectNear(child->transform()->localPosition(), {-4, 0, 0});  // world +z is the bus's -x
    // World 180 less the parent's 90.
    EXPECT_NEAR(child->transform()->localEulerAngles().y, 90.f, 1e-2f);
}

// A move without a target is refused with a log line and an id of 0, while a value tween may have
// no owner, because its setter does the work.
TEST_F(TweenBehaviour, BadDurationsAndMissingTargetsDoNotBreakTheList) {
    kb::MemoryLogSink log;
    auto none = Tween::Move(nullptr, {1, 1, 1}, 1.f);
    EXPECT_EQ(none.id(), 0);
    EXPECT_TRUE(log.Contains("Tween.Move: no target"));
    float v = -1;
    int done = 0;
    // A duration that is not a number must still lead to the end value and one completion, rather
    // than a tween that never gets there.
    Tween::Value(nullptr, 0.f, 5.f, std::nanf(""), [&](float x) { v = x; }).setOnComplete([&] {
        ++done;
    });
    Tween::Value(nullptr, 0.f, 1.f, -3.f, [](float) {}).setOnComplete([&] { ++done; }).setDelay(-1);
    // The exception must not leave the frame loop: it is logged, and after three frames this tween
    // is gone from the list as well.
    Tween::Value(nullptr, 0.f, 1.f, 0.2f, [](float) { throw std::runtime_error("bad setter"); });
    Frames(3);
    EXPECT_EQ(v, 5.f);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(log.Contains("bad setter"));
    EXPECT_EQ(Tween::activeCount(), 0);
}

}  // namespace
