// The Animator: the door's triggers from a content file, triggers consumed
// once, transitions by float, int and bool conditions, exit times, cross-fades,
// events, and the log lines for parameters that are not there.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace {

using kb::AnimatorConditionMode;
using kb::AnimatorParameterType;
using kbtest::EventProbe;

// Fixture with two ways to get a controller: SetUp writes the door's files for MakeDoor to load,
// and Machine with When builds one in memory. Frames(n) moves time on by 0.1 s a frame, the step
// behind the frame counts and poses expected below.
class AnimatorTest : public kbtest::AnimTest {
  protected:
    void SetUp() override {
        // The path "Door" is looked up below the animated object, so it needs a child of that
        // name. The yaw goes from 0 to 90 in 0.5 s, 18 degrees a frame, and the event sits on the
        // last key so that it fires just as the clip ends.
        content.Write("anim/door_open.json", R"({"type": "AnimationClip",
          "curves": [{"path": "Door", "property": "localEulerAngles.y",
                      "keys": [{"time": 0, "value": [0]}, {"time": 0.5, "value": [90]}]}],
          "events": [{"time": 0.5, "function": "Step", "parameter": "opened"}]})");
        // The same swing backwards and without events, so a full open and close must leave exactly
        // one call in the probe.
        content.Write("anim/door_close.json", R"({"type": "AnimationClip",
          "curves": [{"path": "Door", "property": "localEulerAngles.y",
                      "keys": [{"time": 0, "value": [90]}, {"time": 0.5, "value": [0]}]}]})");
        // Closed and Open have no clip, so the door keeps the pose the last clip left. The exit
        // time counts clip lengths, not seconds: 1 leaves Opening after 0.5 s.
        content.Write("anim/door.json", R"({"type": "AnimatorController", "defaultState": "Closed",
          "parameters": [{"name": "doorOpen", "type": "Trigger"}, {"name": "doorClose", "type": "Trigger"}],
          "states": [{"name": "Closed"}, {"name": "Opening", "clip": {"asset": "anim/door_open"}},
                     {"name": "Open"}, {"name": "Closing", "clip": {"asset": "anim/door_close"}}],
          "transitions": [
            {"from": "Closed", "to": "Opening", "conditions": [{"parameter": "doorOpen", "mode": "If"}]},
            {"from": "Opening", "to": "Open", "hasExitTime": true, "exitTime": 1},
            {"from": "Open", "to": "Closing", "conditions": [{"parameter": "doorClose", "mode": "If"}]},
            {"from": "Closing", "to": "Closed", "hasExitTime": true, "exitTime": 1}]})");
    }

    // The Animator goes on the bus, not on the door, because the clips address the door as a
    // child. The probe sits on the same object as the Animator to receive the clip's events.
    kb::Animator* MakeDoor() {
        bus = kb::GameObject::Create("Bus");
        door = kb::GameObject::Create("Door");
        door->transform()->SetParent(bus->transform());
        probe = bus->AddComponent<EventProbe>();
        auto* a = bus->AddComponent<kb::Animator>();
        a->controller = kb::Resources::Load<kb::AnimatorController>("anim/door");
        return a;
    }

    // A controller built in code: states and transitions as listed.
    std::unique_ptr<kb::AnimatorController> Machine(
        std::vector<kb::AnimatorParameterDef> params, std::vector<std::string> states,
        std::vector<kb::AnimatorTransitionDef> transitions) {
        // The caller owns the result, and an Animator is given only the raw pointer, so the test
        // must hold the unique_ptr while frames run. No default state is set; the tests rely on
        // starting in the first state listed.
        auto c = std::make_unique<kb::AnimatorController>();
        c->parameters = std::move(params);
        // States start without a clip. A test that needs a pose fills in the clip afterwards, as
        // the cross-fade test does.
        for (auto& s : states) c->states.push_back({s, nullptr, 1});
        c->transitions = std::move(transitions);
        return c;
    }
    // Sets only the ends and the conditions. Duration and exit time keep their defaults, so such a
    // transition completes in the frame that takes it, with no fade.
    static kb::AnimatorTransitionDef When(std::string from, std::string to,
                                          std::vector<kb::AnimatorConditionDef> conds) {
        kb::AnimatorTransitionDef t;
        t.from = std::move(from);
        t.to = std::move(to);
        t.conditions = std::move(conds);
        return t;
    }

    // Filled by MakeDoor alone; in tests that build their controller with Machine these stay null.
    kb::GameObject *bus = nullptr, *door = nullptr;
    EventProbe* probe = nullptr;
};

TEST_F(AnimatorTest, DoorOpensOnItsTriggerPlaysItsClipAndHoldsACloseSetWhileOpening) {
    kb::Animator* anim = MakeDoor();
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    anim->SetTrigger("doorOpen");
    // The frame that takes the transition only enters Opening. The clip starts to advance in the
    // next one, so the two frames below make 0.2 s and a yaw of 0.2 / 0.5 * 90 = 36.
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Opening");
    EXPECT_FALSE(anim->GetTrigger("doorOpen"));  // consumed by the transition
    Frames(2);
    EXPECT_NEAR(door->transform()->localEulerAngles().y, 36.f, 1e-2f);
    // Closing is asked for before the door is fully open: the trigger waits.
    // (By name, as a button or an animation event would.)
    EXPECT_TRUE(bus->SendMessage("SetTrigger", std::string("doorClose")));
    Frames(3);  // 0.5 s in: the clip ends (its event fires), exit time -> Open
    EXPECT_EQ(anim->currentStateName(), "Open");
    EXPECT_NEAR(door->transform()->localEulerAngles().y, 90.f, 1e-2f);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Step:opened"});
    EXPECT_TRUE(anim->GetTrigger("doorClose"));
    // A frame takes at most one transition here: the last one reached Open with doorClose already
    // set, and only this one spends it.
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Closing");
    // Five frames play the 0.5 s clip and exit to Closed. The sixth is slack and changes nothing,
    // since doorOpen is no longer set.
    Frames(6);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    EXPECT_NEAR(door->transform()->localEulerAngles().y, 0.f, 1e-2f);
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(AnimatorTest, OneTriggerMovesOnceEvenWhenSetTwice) {
    // The same trigger leads both ways, so one that was not consumed, or was counted twice, would
    // show as a return to A.
    auto ctl = Machine({{"go", AnimatorParameterType::Trigger, 0}}, {"A", "B"},
                       {When("A", "B", {{"go", AnimatorConditionMode::If, 0}}),
                        When("B", "A", {{"go", AnimatorConditionMode::If, 0}})});
    auto* go = kb::GameObject::Create("x");
    auto* anim = go->AddComponent<kb::Animator>();
    anim->controller = ctl.get();
    anim->SetTrigger("go");
    anim->SetTrigger("go");
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "B");
    // Several frames, because a leftover trigger would flip the state on every one of them, and an
    // odd number of flips cannot end on B by chance.
    Frames(3);
    EXPECT_EQ(anim->currentStateName(), "B");  // not bounced back by a leftover trigger
    // Resetting before the next frame withdraws the request. The set after it shows that B could
    // still be left all along.
    anim->SetTrigger("go");
    anim->ResetTrigger("go");
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "B");
    anim->SetTrigger("go");
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "A");
}

TEST_F(AnimatorTest, StatesFollowFloatIntAndBoolConditions) {
    using M = AnimatorConditionMode;
    // The passenger: 0.5 walks, 1 sits (from any state, never re-entering itself).
    auto passenger =
        Machine({{"passengerState", AnimatorParameterType::Float, 0}}, {"Idle", "Walk", "Sit"},
                {When("Any", "Walk",
                      {{"passengerState", M::Greater, 0.4f}, {"passengerState", M::Less, 0.6f}}),
                 When("Any", "Sit", {{"passengerState", M::Greater, 0.9f}})});
    // The pedestrian: 1 walk, 2 run, 3 idle.
    auto pedestrian =
        Machine({{"MoveState", AnimatorParameterType::Int, 0}}, {"Start", "Walk", "Run", "Idle"},
                {When("Any", "Walk", {{"MoveState", M::Equals, 1}}),
                 When("Any", "Run", {{"MoveState", M::Equals, 2}}),
                 When("Any", "Idle", {{"MoveState", M::Equals, 3}})});
    // The controls panel: a bool toggles between shown and hidden.
    auto panel = Machine({{"reverseAnim", AnimatorParameterType::Bool, 0}}, {"Show", "Hide"},
                         {When("Show", "Hide", {{"reverseAnim", M::If, 0}}),
                          When("Hide", "Show", {{"reverseAnim", M::IfNot, 0}})});
    auto* go = kb::GameObject::Create("actor");
    auto* anim = go->AddComponent<kb::Animator>();

    anim->controller = passenger.get();
    struct FloatStep {
        float v;
        const char* state;
    };
    // 0.7 passes Greater 0.4 but fails Less 0.6 and is not above 0.9, so no transition fits and
    // Walk stays. The final 0.5 shows that "Any" leads out of Sit as well.
    for (auto [v, state] :
         {FloatStep{0.f, "Idle"}, {0.5f, "Walk"}, {0.7f, "Walk"}, {1.f, "Sit"}, {0.5f, "Walk"}}) {
        anim->SetFloat("passengerState", v);
        Frames(1);
        EXPECT_EQ(anim->currentStateName(), state) << v;
        EXPECT_FLOAT_EQ(anim->GetFloat("passengerState"), v);
    }

    // The state is checked before a frame runs, so the assignment itself must bring the new
    // default state into force.
    anim->controller = pedestrian.get();  // a new controller starts at its default state
    EXPECT_EQ(anim->currentStateName(), "Start");
    struct IntStep {
        int v;
        const char* state;
    };
    // 7 matches none of the conditions, so the actor stays in Idle rather than falling back to the
    // default state.
    for (auto [v, state] : {IntStep{2, "Run"}, {3, "Idle"}, {7, "Idle"}, {1, "Walk"}}) {
        anim->SetInteger("MoveState", v);
        Frames(1);
        EXPECT_EQ(anim->currentStateName(), state) << v;
    }

    anim->controller = panel.get();
    // The repeated true must leave Hide alone: a bool is not consumed, but the only way out of
    // Hide asks for false.
    for (bool v : {true, true, false, true}) {
        anim->SetBool("reverseAnim", v);
        Frames(1);
        EXPECT_EQ(anim->currentStateName(), v ? "Hide" : "Show");
    }
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoClipsThenSettlesOnTheTarget) {
    // A clip whose two keys hold the same x never moves by itself, so a value between 0 and 1 can
    // only come from blending the two clips.
    auto hold = [](float x) {
        auto c = std::make_unique<kb::AnimationClip>();
        kb::ClipCurve cur;
        cur.property = "localPosition.x";
        cur.keys = {{0, {x}}, {1, {x}}};
        c->curves.push_back(cur);
        c->wrapMode = kb::WrapMode::Loop;
        return c;
    };
    auto left = hold(0), right = hold(1);
    auto ctl = Machine({{"go", AnimatorParameterType::Trigger, 0}}, {"L", "R"},
                       {When("L", "R", {{"go", AnimatorConditionMode::If, 0}})});
    ctl->states[0].clip = left.get();
    ctl->states[1].clip = right.get();
    ctl->transitions[0].duration = 0.4f;
    // Clips and duration were written straight into a finished controller. MarkChanged follows the
    // last of these edits and comes before the Animator gets the controller.
    ctl->MarkChanged();
    auto* go = kb::GameObject::Create("x");
    auto* anim = go->AddComponent<kb::Animator>();
    anim->controller = ctl.get();
    anim->SetTrigger("go");
    Frames(1);  // the fade begins
    EXPECT_TRUE(anim->IsInTransition());
    // While the fade runs the source still counts as the current state and the target is reported
    // as the next one; R becomes current only when the fade is over.
    EXPECT_EQ(anim->currentStateName(), "L");
    EXPECT_EQ(anim->nextStateName(), "R");
    // Two frames are 0.2 s of the 0.4 s fade, so both clips weigh one half: 0.5 * 0 + 0.5 * 1 =
    // 0.5. Two more complete it.
    Frames(2);
    EXPECT_NEAR(go->transform()->localPosition().x, 0.5f, 1e-4f);
    Frames(2);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(anim->currentStateName(), "R");
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.f);
}

TEST_F(AnimatorTest, SwitchingOnAgainStartsFromTheDefaultStateKeepingParameters) {
    kb::Animator* anim = MakeDoor();
    anim->SetTrigger("doorOpen");
    // One frame to enter Opening and five to play it reach Open; the other two are slack, as
    // doorClose is not set yet.
    Frames(8);
    EXPECT_EQ(anim->currentStateName(), "Open");
    anim->setEnabled(false);
    // Parameters can be set while the component is off. The trigger is stored, and with no
    // transition evaluated it is still there after switching on.
    anim->SetTrigger("doorClose");
    Frames(3);
    EXPECT_EQ(anim->currentStateName(), "Open");  // off: nothing moves
    anim->setEnabled(true);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    EXPECT_TRUE(anim->GetTrigger("doorClose"));
    anim->keepStateOnDisable = true;
    // No frame may run from here on: doorClose is still set and would carry Open on to Closing.
    anim->Play("Open");
    anim->setEnabled(false);
    anim->setEnabled(true);
    EXPECT_EQ(anim->currentStateName(), "Open");
}

TEST_F(AnimatorTest, MissingParametersAndBadTransitionsAreLoggedOnce) {
    using M = AnimatorConditionMode;
    // The sink has to exist before the first call that logs, which is the SetFloat made without a
    // controller.
    kb::MemoryLogSink log;
    // Each transition is broken in its own way: an unknown target, a mode that does not fit the
    // type, an unknown parameter, and nothing that could ever start it. The numbers in the log
    // lines are positions in this list.
    auto ctl = Machine(
        {{"flag", AnimatorParameterType::Bool, 1}}, {"A", "B"},
        {When("A", "Nowhere", {{"flag", M::If, 0}}), When("A", "B", {{"flag", M::Greater, 0}}),
         When("A", "B", {{"ghost", M::If, 0}}), When("A", "B", {})});
    auto* go = kb::GameObject::Create("Ped");
    auto* anim = go->AddComponent<kb::Animator>();
    anim->SetFloat("passengerState", 1);  // no controller yet
    anim->controller = ctl.get();
    EXPECT_TRUE(anim->GetBool("flag"));  // its default
    // Two calls with the same missing name must give one line. The earlier call without a
    // controller has a message of its own and does not use this one up.
    anim->SetFloat("passengerState", 1);
    anim->SetFloat("passengerState", 0.5f);
    // A setter of the wrong type is refused, not converted, and reading the Bool as an integer
    // gives 0 although its default is 1.
    anim->SetInteger("flag", 2);
    EXPECT_EQ(anim->GetInteger("flag"), 0);
    Frames(3);
    EXPECT_EQ(anim->currentStateName(), "A");  // every transition was left out
    EXPECT_EQ(log.Count("Animator on 'Ped': SetFloat(\"passengerState\") without a controller"), 1);
    EXPECT_EQ(log.Count("Animator on 'Ped': SetFloat: no parameter 'passengerState'"), 1);
    EXPECT_EQ(log.Count("SetInteger: parameter 'flag' is a Bool"), 1);
    EXPECT_EQ(log.Count("transition 0 (A -> Nowhere) left out: no state 'Nowhere'"), 1);
    EXPECT_EQ(
        log.Count(
            "transition 1 (A -> B) left out: mode Greater does not fit the Bool parameter 'flag'"),
        1);
    EXPECT_EQ(log.Count("transition 2 (A -> B) left out: no parameter 'ghost'"), 1);
    EXPECT_EQ(log.Count("transition 3 (A -> B) left out: neither a condition nor an exit time"), 1);
}

TEST_F(AnimatorTest, ControllerFieldsReadFromAnObjectFile) {
    kb::Animator* anim = MakeDoor();
    std::string err;
    const kb::TypeInfo& type = kb::Animator::StaticType();
    ASSERT_TRUE(kb::ReadFields(
        type, anim, kb::json::parse(R"({"speed": 2, "controller": {"asset": "anim/door"}})"),
        nullptr, err))
        << err;
    anim->SetTrigger("doorOpen");
    // One frame enters Opening, then each adds 0.2 s of clip time: 0.2, 0.4, 0.6, past the end. At
    // normal speed four frames would reach only 0.3 s and still be in Opening.
    Frames(4);  // at double speed the 0.5 s clip is done after 0.25 s
    EXPECT_EQ(anim->currentStateName(), "Open");
    // An unknown parameter type must fail the read, and the error must quote the word from the
    // file so that its author can find it.
    EXPECT_FALSE(kb::ReadFields(
        kb::AnimatorController::StaticType(), anim->controller.get(),
        kb::json::parse(R"({"parameters": [{"name": "x", "type": "Vector"}]})"), nullptr, err));
    EXPECT_NE(err.find("Vector"), std::string::npos);
}

}  // namespace
