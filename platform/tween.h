// Tweens: move, rotate, scale, fade and value animations over time with ease
// curves, delays and loops, plus the shine sweep that highlights a UI element.
//
//   kb::Tween::MoveLocal(panel->transform(), {0, 40, 0}, 0.3f)
//       .setEase(kb::Ease::OutBack)
//       .setDelay(0.1f)
//       .setOnComplete([] { ... });
//
// What must stay true:
// - Tweens advance once per frame, after the frame's game logic (a frame-end
//   step of the engine), on scaled game time unless setIgnoreTimeScale(true):
//   at time scale 0 they stand still, and ignoring it they run on unscaled time.
// - A tween started during a frame makes its first step on the next frame, so
//   a tween of d seconds ends on the first frame at which d seconds of its
//   clock have passed since it was started.
// - "From" values of move/rotate/scale/fade are read when the delay ends, so a
//   delayed tween starts from wherever its target is at that moment.
// - Every leg ends on exactly its end value; loops carry the time left over.
// - A tween whose target (or owner) is destroyed stops silently: no more
//   updates, no completion callback. Cancel(...) stops tweens without calling
//   their completion unless asked to.
// - Callbacks may start or cancel tweens; a callback that throws is logged and
//   the other tweens go on.
#pragma once

#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class CanvasGroup;
class Graphic;
class RectTransform;

// Ease curves; each maps 0 to 0 and 1 to 1. Back and Elastic overshoot between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
// The eased fraction for t in 0..1 (t is clamped).
float EaseValue(Ease ease, float t);
// "InOutQuad" <-> Ease::InOutQuad; the names also accept an "ease" prefix
// ("easeOutBack") and any letter case. False when the name is unknown.
bool EaseFromName(const std::string& name, Ease& out);
const char* EaseName(Ease ease);

// None: play once. Restart: each repeat starts again from the start value
// (a "clamp" loop). PingPong: legs alternate direction.
enum class LoopType { None, Restart, PingPong };

using TweenId = int;  // 0 is never a tween

// A handle to a started tween; setters apply to the tween while it exists and
// do nothing once it has ended. Copyable, cheap.
class Tweener {
  public:
    Tweener() = default;
    explicit Tweener(TweenId id) : id_(id) {}
    TweenId id() const { return id_; }
    // Running (delay included).
    bool isActive() const;

    Tweener& setEase(Ease e);
    Tweener& setDelay(float seconds);
    // `legs` is the number of times the tween plays in total (a ping-pong
    // there-and-back is 2); -1 repeats without end. Restart with 1 leg is no loop.
    Tweener& setLoops(int legs, LoopType type);
    Tweener& setLoopClamp(int legs = -1) { return setLoops(legs, LoopType::Restart); }
    Tweener& setLoopPingPong(int legs = -1) { return setLoops(legs, LoopType::PingPong); }
    // Run on unscaled time (menus that work while the game is paused).
    Tweener& setIgnoreTimeScale(bool ignore = true);
    // Overrides the start value read when the delay ends (float and vector tweens).
    Tweener& setFrom(float v);
    Tweener& setFrom(Vec3 v);
    Tweener& setOnComplete(std::function<void()> fn);
    // Calls the registered operation `op` on `target` when the tween ends: on a
    // component its own operation, on a game object every component that has it.
    Tweener& setOnComplete(Object* target, const std::string& op, Value arg = {});
    // Called after each step with the eased fraction of the current leg.
    Tweener& setOnUpdate(std::function<void(float)> fn);
    void cancel(bool callComplete = false);

  private:
    TweenId id_ = 0;
};

class Tween {
  public:
    // Position in world space, or local to the parent.
    static Tweener Move(Transform* t, Vec3 to, float seconds);
    static Tweener MoveLocal(Transform* t, Vec3 to, float seconds);
    // Euler angles (degrees) interpolated component by component from the
    // current angles (0..360) to `to`, world or local.
    static Tweener Rotate(Transform* t, Vec3 toEuler, float seconds);
    static Tweener RotateLocal(Transform* t, Vec3 toEuler, float seconds);
    // One local Euler component (axis 0 = x, 1 = y, 2 = z) to `toDegrees`.
    static Tweener RotateAxis(Transform* t, int axis, float toDegrees, float seconds);
    // Turns by `degrees` about a local axis, relative to where it starts.
    static Tweener RotateAround(Transform* t, Vec3 axis, float degrees, float seconds);
    static Tweener Scale(Transform* t, Vec3 to, float seconds);
    // A float read and written through the given functions (an alpha, a fill, a
    // volume); `owner` ties the tween's life to an object and is what Cancel
    // and IsTweening match.
    static Tweener Fade(Object* owner, std::function<float()> get, std::function<void(float)> set,
                        float to, float seconds);
    // UI: a group's alpha, a graphic's colour alpha (the other channels kept),
    // a graphic's whole colour, and an element's anchored position.
    static Tweener Fade(CanvasGroup* group, float toAlpha, float seconds);
    static Tweener Fade(Graphic* graphic, float toAlpha, float seconds);
    static Tweener ColorTo(Graphic* graphic, Color to, float seconds);
    static Tweener MoveAnchored(RectTransform* rect, Vec2 to, float seconds);
    // Value tweens: `onValue` is called with the eased value after each step.
    // `owner` may be null (then only the id cancels it).
    static Tweener Value(Object* owner, float from, float to, float seconds,
                         std::function<void(float)> onValue);
    static Tweener Value(Object* owner, Vec3 from, Vec3 to, float seconds,
                         std::function<void(Vec3)> onValue);
    static Tweener Value(Object* owner, Color from, Color to, float seconds,
                         std::function<void(Color)> onValue);
    // Runs `fn` after `seconds` (a tween with no value).
    static Tweener DelayedCall(Object* owner, float seconds, std::function<void()> fn);

    // Cancels every tween of `target`: the object itself, and for a game object
    // also its transform and components. Returns how many were cancelled.
    static int Cancel(Object* target, bool callComplete = false);
    static bool Cancel(TweenId id, bool callComplete = false);
    static void CancelAll();
    static bool IsTweening(Object* target);
    static bool IsTweening(TweenId id);
    // Tweens running now (delays included).
    static int activeCount();
};

// A highlight band that sweeps across a UI element and loops: `location` goes
// from 0 to 1 over `duration` (eased), then rests off the element for
// `interval` seconds, then sweeps again. Switching the component on starts a
// sweep at once; off hides the band. The renderer draws the band at
// `location` (0 = left edge, 1 = right edge) while `visible()`.
class ShineEffect : public Component {
    KB_TYPE(ShineEffect, kb::Component)
  public:
    float duration = 1.f;   // seconds per sweep
    float interval = 1.5f;  // seconds between sweeps
    float width = 0.25f;    // band width, fraction of the element
    float softness = 0.5f;  // edge blur, fraction of the band
    float rotation = 20.f;  // band tilt, degrees
    float brightness = 1.f;
    Color color = Color::white();
    Ease ease = Ease::Linear;
    bool loop = true;             // false: one sweep per switching on
    bool ignoreTimeScale = true;  // menus shine while the game is paused

    float location() const { return location_; }
    bool visible() const { return visible_; }
    // Starts a sweep now (also an operation: "Play").
    void Play();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float clock_ = 0;
    float location_ = 0;
    bool visible_ = false;
    bool done_ = false;
};

// Ease fields read and write their names in content ("OutBack"); integers are
// accepted too.
template <>
struct FieldCodec<Ease> {
    static const char* Name() { return "Ease"; }
    static bool Read(Ease& v, const json& j, RefContext*, std::string& err);
    static json Write(Ease v, RefContext*);
};
template <>
struct FieldCodec<LoopType> {
    static const char* Name() { return "LoopType"; }
    static bool Read(LoopType& v, const json& j, RefContext*, std::string& err);
    static json Write(LoopType v, RefContext*);
};

}  // namespace kb
