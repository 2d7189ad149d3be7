// Clip content as files give it, sampled at chosen times: each property kind,
// key interpolation, clamping outside the clip, and bad curves left out with
// one log line while the rest still plays.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace {

using kbtest::EventProbe;
using kbtest::ExpectNear;

// Fixture with a small hierarchy, Bus over Door and Lamp and Door over Handle, whose names match
// the curve paths. The tests sample clips directly at chosen times, without a player component.
class ClipTest : public kbtest::AnimTest {
  protected:
    void SetUp() override {
        // Written before any test loads it. Door's position keys are listed backwards on purpose,
        // and the empty path addresses the sampled object itself.
        content.Write("anim/door_swing.json", R"({
          "type": "AnimationClip", "wrapMode": "Loop",
          "curves": [
            {"path": "Door", "property": "localPosition",
             "keys": [{"time": 1, "value": [2, 0, 0]}, {"time": 0, "value": [0, 0, 0]}]},
            {"path": "Door", "property": "localEulerAngles.y",
             "keys": [{"time": 0, "value": [0]}, {"time": 2, "value": [90]}]},
            {"path": "Door/Handle", "property": "localScale",
             "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [3, 3, 3]}]},
            {"path": "", "property": "localRotation",
             "keys": [{"time": 0, "value": [0, 0, 0, 1]}, {"time": 2, "value": [0, 0.70710678, 0, 0.70710678]}]},
            {"path": "Lamp", "property": "active", "keys": [{"time": 0, "value": [0]}, {"time": 1.5, "value": [1]}]},
            {"path": "Lamp", "property": "EventProbe.intensity", "interpolation": "constant",
             "keys": [{"time": 0, "value": [0.5]}, {"time": 1, "value": [2]}]}
          ],
          "events": [{"time": 2, "function": "AnimationEnd"}]
        })");
        root = kb::GameObject::Create("Bus");
        door = kb::GameObject::Create("Door");
        door->transform()->SetParent(root->transform());
        handle = kb::GameObject::Create("Handle");
        handle->transform()->SetParent(door->transform());
        lamp = kb::GameObject::Create("Lamp");
        lamp->transform()->SetParent(root->transform());
        // On the lamp, because the "EventProbe.intensity" curve looks for that component on the
        // object its path names.
        probe = lamp->AddComponent<EventProbe>();
    }
    kb::GameObject *root = nullptr, *door = nullptr, *handle = nullptr, *lamp = nullptr;
    EventProbe* probe = nullptr;
};

TEST_F(ClipTest, SamplesEveryPropertyKindFromAFile) {
    auto* clip = kb::Resources::Load<kb::AnimationClip>("anim/door_swing");
    ASSERT_NE(clip, nullptr);
    // The file gives no name, so the clip goes by the file's base name.
    EXPECT_EQ(clip->displayName(), "door_swing");
    EXPECT_FLOAT_EQ(clip->Length(), 2.f);  // the last key or event
    EXPECT_EQ(clip->wrapMode, kb::WrapMode::Loop);

    struct Case {
        float time;
        kb::Vec3 doorPos;
        float doorYaw;
        float handleScale;
        float rootYaw;
        bool lampOn;
        float intensity;
    };
    // At 0.5 s the position is halfway between its keys at 0 and 1, so x = 1, while the yaw is a
    // quarter of the way to 2 s: 90 / 4 = 22.5. Intensity is constant, so it holds 0.5 until the
    // key at 1. The lamp is still off at 1 s, where a linear value would be 0.67: "active" changes
    // at its key.
    const Case cases[] = {
        {0.f, {0, 0, 0}, 0, 1, 0, false, 0.5f},
        {0.5f, {1, 0, 0}, 22.5f, 1.5f, 22.5f, false, 0.5f},  // keys given out of order still sort
        {1.f, {2, 0, 0}, 45, 2, 45, false, 2},
        {1.5f, {2, 0, 0}, 67.5f, 2.5f, 67.5f, true, 2},  // past the last key: held
        {-1.f, {0, 0, 0}, 0, 1, 0, false, 0.5f},         // before the clip: its start
        {9.f, {2, 0, 0}, 90, 3, 90, true, 2},            // after it: its end
    };
    // The times also run backwards, from 1.5 to -1, so every sample must write the whole pose,
    // switching the lamp off again. Although the clip loops, 9 s gives the end and not the pose at
    // 9 mod 2 = 1, as direct sampling does not wrap.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        clip->SampleAnimation(root, c.time);
        ExpectNear(door->transform()->localPosition(), c.doorPos);
        EXPECT_NEAR(door->transform()->localEulerAngles().y, c.doorYaw, 1e-2f);
        ExpectNear(handle->transform()->localScale(),
                   {c.handleScale, c.handleScale, c.handleScale});
        // Compares the rotations by the angle between them, so the check does not depend on how a
        // quaternion splits into Euler angles.
        EXPECT_NEAR(kb::Angle(root->transform()->localRotation(), kb::Quat::Euler(0, c.rootYaw, 0)),
                    0.f, 0.05f);
        EXPECT_EQ(lamp->activeSelf(), c.lampOn);
        // At 1 s the lamp is inactive and its intensity must still change to 2: curves reach
        // inactive objects too.
        EXPECT_FLOAT_EQ(probe->intensity, c.intensity);
    }
}

TEST_F(ClipTest, BadCurvesAreLeftOutWithOneLineEachAndTheRestPlays) {
    // Five curves each have one fault and the sixth is good. EventProbe.calls exists in the class
    // but is not among its registered fields.
    content.Write("anim/bad.json", R"({
      "type": "AnimationClip",
      "curves": [
        {"path": "Door", "property": "localWobble", "keys": [{"time": 0, "value": [1]}]},
        {"path": "Door", "property": "localPosition", "keys": [{"time": 0, "value": [1, 2]}]},
        {"path": "Door", "property": "localScale", "interpolation": "cubic", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"path": "Nowhere", "property": "localPosition", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"path": "Lamp", "property": "EventProbe.calls", "keys": [{"time": 0, "value": [1]}]},
        {"path": "Door", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 40, 0]}]}
      ],
      "events": [{"time": 0.5, "function": ""}]
    })");
    // Made before the load, so that lines logged while loading and while sampling are both
    // counted.
    kb::MemoryLogSink log;
    auto* clip = kb::Resources::Load<kb::AnimationClip>("anim/bad");
    ASSERT_NE(clip, nullptr);
    clip->SampleAnimation(root, 0.5f);
    clip->SampleAnimation(root, 0.75f);
    // The good curve turns 40 degrees in 1 s, so the second sample gives 0.75 * 40 = 30.
    EXPECT_NEAR(door->transform()->localEulerAngles().y, 30.f, 1e-2f);
    EXPECT_EQ(log.Count("'bad': curve 0 (Door localWobble) left out: unknown property"), 1);
    EXPECT_EQ(
        log.Count(
            "curve 1 (Door localPosition) left out: key at 0.000000 has 2 values, expected 3"),
        1);
    EXPECT_EQ(log.Count("unknown interpolation 'cubic'"), 1);
    EXPECT_EQ(log.Count("no object 'Nowhere' under 'Bus'"), 1);  // once, though sampled twice
    EXPECT_EQ(log.Count("no float field EventProbe.calls on 'Lamp'"), 1);
    EXPECT_EQ(log.Count("event at 0.500000 left out"), 1);
    // The curve with two values is dropped whole; applying the values it has would have moved the
    // door to x = 1, y = 2.
    EXPECT_EQ(door->transform()->localPosition(), kb::Vec3{});
}

}  // namespace
