// Keyframe animation: clips (data assets), the legacy Animation component that
// plays clips by name, and the Animator, a small state machine driven by
// parameters and triggers whose states play clips.
//
// A clip file (content JSON, loaded by name like any data asset):
//   {"type": "AnimationClip", "length": 1.0, "wrapMode": "Once",
//    "curves": [{"path": "Door", "property": "localEulerAngles",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
//               {"path": "Lamp", "property": "Light.intensity",
//                "keys": [{"time": 0, "value": [0]}, {"time": 0.5, "value": [2]}]}],
//    "events": [{"time": 1.0, "function": "AnimationEnd"}]}
// Properties: localPosition, localEulerAngles, localScale (3 values, or one with
// a ".x"/".y"/".z" suffix), localRotation (a quaternion x, y, z, w), active (one
// value, on at 0.5 and above, stepped), and "<Component>.<field>" for a float
// field of a component on that object. `path` is a child path from the
// animated object ("" is the object itself). Keys are interpolated linearly
// ("interpolation": "constant" holds each key until the next).
//
// A controller file:
//   {"type": "AnimatorController", "defaultState": "Closed",
//    "parameters": [{"name": "doorOpen", "type": "Trigger"}],
//    "states": [{"name": "Closed"}, {"name": "Opening", "clip": {"asset": "anim/door_open"}}],
//    "transitions": [{"from": "Closed", "to": "Opening",
//                     "conditions": [{"parameter": "doorOpen", "mode": "If"}]},
//                    {"from": "Opening", "to": "Open", "hasExitTime": true, "exitTime": 1}]}
// "from": "Any" is a transition from every state.
//
// What must stay true:
// - Animators and Animation components advance in LateUpdate (after Update,
//   scheduled calls and step lists), on scaled game time unless told otherwise.
// - A trigger stays set until a transition that tests it fires; the firing
//   consumes it, so one SetTrigger causes at most one transition.
// - Events fire once each time playback passes their time (an event at the
//   clip's end fires when a non-looping clip reaches its end, and on each lap
//   of a looping one) and call the named operation on every component of the
//   animated object that has it.
// - Bad content (an unknown property, a key of the wrong size, a transition to
//   an unknown state) is logged once, naming the clip or controller, and left
//   out; the rest plays.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

// Once: play to the end and stop. Loop: repeat. PingPong: forth and back.
// ClampForever: hold the last pose and keep playing. Default: the clip's own.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

struct ClipKey {
    KB_RECORD(ClipKey)
    float time = 0;
    std::vector<float> value;
};

struct ClipCurve {
    KB_RECORD(ClipCurve)
    std::string path;
    std::string property;
    std::string interpolation = "linear";  // or "constant"
    std::vector<ClipKey> keys;
};

// `function` is an operation name; `parameter`, when not empty, is passed as
// its argument (converted to the operation's parameter type).
struct ClipEvent {
    KB_RECORD(ClipEvent)
    float time = 0;
    std::string function;
    std::string parameter;
};

// One sampled value of one property of one object, before it is applied.
struct PoseChannel {
    Object* target = nullptr;  // Transform, GameObject (active) or component
    int kind = 0;
    int component = -1;  // -1 all, else 0..2 for a single axis
    const FieldInfo* field = nullptr;
    float v[4] = {0, 0, 0, 0};
};
using Pose = std::vector<PoseChannel>;

class AnimationClip : public Asset {
    KB_TYPE(AnimationClip, kb::Asset)
  public:
    std::string clipName;  // empty: the last part of the resource name
    float length = 0;      // 0: the time of the last key
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;

    // The name Animation components know the clip by.
    std::string displayName() const;
    float Length() const;
    // Poses `root`'s hierarchy as at `time` (clip seconds, clamped to 0..length).
    void SampleAnimation(GameObject* root, float time) const;
    // The channels the clip sets at `time`, resolved against `root`.
    void Sample(GameObject* root, float time, Pose& out) const;
    // Call after changing curves or events in code.
    void MarkChanged() { compiled_.reset(); }

    struct Compiled;
    const Compiled& compiled() const;

  private:
    mutable std::shared_ptr<Compiled> compiled_;
};

// Applies sampled channels; blending: `b` weighs `w` against `a`.
void ApplyPose(const Pose& pose);
void BlendPoses(const Pose& a, const Pose& b, float w, Pose& out);

// Calls an animation event's operation on every component of `obj` that has
// it; false when none does.
bool FireAnimationEvent(GameObject* obj, const ClipEvent& e);

// ---- legacy Animation ---------------------------------------------------------

class AnimationState {
  public:
    std::string name;
    Ref<AnimationClip> clip;
    float time = 0;  // seconds into the clip (may exceed the length for loops)
    float speed = 1;
    WrapMode wrapMode = WrapMode::Default;
    bool enabled = false;  // playing
    float length() const;
    float normalizedTime() const;
    void setNormalizedTime(float n);
    WrapMode effectiveWrap() const;

  private:
    friend class Animation;
    bool fresh_ = false;  // nothing played since it started: an event at the start is due
};

class Animation : public Component {
    KB_TYPE(Animation, kb::Component)
  public:
    Ref<AnimationClip> clip;  // the default clip
    std::vector<Ref<AnimationClip>> clips;
    bool playAutomatically = true;          // plays `clip` each time it is switched on
    WrapMode wrapMode = WrapMode::Default;  // for states that do not set their own
    bool ignoreTimeScale = false;

    // Plays the default clip, or the named one, stopping the others. A clip that
    // is already playing goes on from where it is. False (and a log line) when
    // there is no such clip.
    bool Play();
    bool Play(const std::string& name);
    // Stops every clip (or one), rewinding it.
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;
    void Rewind();
    // Applies the playing clips' pose at their current times now.
    void Sample();
    AnimationState* GetState(const std::string& name);
    AnimationState* operator[](const std::string& name) { return GetState(name); }
    void AddClip(AnimationClip* c, const std::string& name);
    int GetClipCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void EnsureStates();
    void Advance(AnimationState& s, float dt, Pose& pose);
    void Warn(const std::string& what);
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<std::string> warned_;
    Pose pose_;
};

// ---- Animator -----------------------------------------------------------------

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    KB_RECORD(AnimatorParameterDef)
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // bools and triggers: non-zero is set
};

struct AnimatorStateDef {
    KB_RECORD(AnimatorStateDef)
    std::string name;
    Ref<AnimationClip> clip;  // may be empty: then the state lasts one second
    float speed = 1;
};

// If/IfNot test bools (If also triggers); Greater/Less test floats and ints;
// Equals/NotEqual test ints.
struct AnimatorConditionDef {
    KB_RECORD(AnimatorConditionDef)
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    KB_RECORD(AnimatorTransitionDef)
    std::string from;  // a state name or "Any"
    std::string to;
    std::vector<AnimatorConditionDef> conditions;
    // The transition may fire only once the source has played `exitTime` of
    // its length (normalized; 1 = the end). Without conditions it then fires.
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;                // cross-fade seconds
    bool canTransitionToSelf = false;  // "Any" transitions only
};

class AnimatorController : public Asset {
    KB_TYPE(AnimatorController, kb::Asset)
  public:
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;

    int FindState(const std::string& name) const;
    // Call after changing the lists in code.
    void MarkChanged() { compiled_.reset(); }

    struct Compiled;
    std::shared_ptr<const Compiled> compiled() const;

  private:
    mutable std::shared_ptr<const Compiled> compiled_;
};

class Animator : public Component {
    KB_TYPE(Animator, kb::Component)
  public:
    Ref<AnimatorController> controller;
    float speed = 1;
    bool ignoreTimeScale = false;
    // Off: switching the component on again starts from the default state.
    bool keepStateOnDisable = false;

    // Parameters. An unknown name or a parameter of another type is logged once
    // and ignored; getters then answer 0/false.
    void SetFloat(const std::string& name, float v);
    void SetInteger(const std::string& name, int v);
    void SetBool(const std::string& name, bool v);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    bool GetTrigger(const std::string& name) const;  // set and not yet consumed
    bool HasParameter(const std::string& name) const;

    // The state playing (the source while a cross-fade runs); empty without a
    // controller.
    std::string currentStateName() const;
    bool IsInState(const std::string& name) const { return currentStateName() == name; }
    bool IsInTransition() const { return transitionTo_ >= 0; }
    std::string nextStateName() const;
    // Time in the current state in lengths (1.5 = half-way through the second lap).
    float normalizedTime() const;
    // Jumps to a state at once (also an operation: "Play" with the state name).
    void Play(const std::string& stateName, float normalizedTime = 0);
    void PlayState(const std::string& stateName);
    // Advances by `dt` seconds now (the engine calls this from LateUpdate).
    void Step(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Param {
        AnimatorParameterType type = AnimatorParameterType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float time = 0;    // clip seconds (unwrapped)
        float played = 0;  // lengths played since entering
        bool fresh = false;
    };
    bool Bind() const;
    void EnsureStarted();
    void Enter(int state, float normalized);
    Param* Lookup(const std::string& name, AnimatorParameterType want, const char* call) const;
    void Warn(const std::string& what) const;
    bool TryTransitions();
    void Advance(Playing& p, float dt);
    void Apply();
    float StateLength(int state) const;
    mutable std::shared_ptr<const AnimatorController::Compiled> compiled_;
    mutable const AnimatorController* boundTo_ = nullptr;
    mutable std::map<std::string, Param> params_;
    mutable std::vector<std::string> warned_;
    Playing current_, next_;
    int transitionTo_ = -1;
    float fadeElapsed_ = 0, fadeDuration_ = 0;
    bool needsRestart_ = true;
    Pose poseA_, poseB_, poseOut_;
    std::vector<const ClipEvent*> events_;
};

template <>
struct FieldCodec<WrapMode> {
    static const char* Name() { return "WrapMode"; }
    static bool Read(WrapMode& v, const json& j, RefContext*, std::string& err);
    static json Write(WrapMode v, RefContext*);
};
template <>
struct FieldCodec<AnimatorParameterType> {
    static const char* Name() { return "AnimatorParameterType"; }
    static bool Read(AnimatorParameterType& v, const json& j, RefContext*, std::string& err);
    static json Write(AnimatorParameterType v, RefContext*);
};
template <>
struct FieldCodec<AnimatorConditionMode> {
    static const char* Name() { return "AnimatorConditionMode"; }
    static bool Read(AnimatorConditionMode& v, const json& j, RefContext*, std::string& err);
    static json Write(AnimatorConditionMode v, RefContext*);
};

}  // namespace kb
