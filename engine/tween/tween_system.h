// The engine's side of platform/tween.h: every running tween of the current
// engine, stepped by one frame-end hook.
//
// What must stay true:
// - One system per engine. The engine's hook list owns it, so it dies with the
//   engine and a later engine starts with no tweens.
// - Tweens started while the list is being stepped are appended and take their
//   first step on the next frame; cancelled ones are only marked and swept after
//   the pass, so callbacks can start and cancel tweens freely.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/tween.h"

namespace kb {

struct TweenData {
    enum class Kind {
        Move,
        MoveLocal,
        Rotate,
        RotateLocal,
        RotateAxis,
        RotateAround,
        Scale,
        Float,  // Fade and float value tweens
        Vector,
        Colour,
        Delay,
    };
    TweenId id = 0;
    Kind kind = Kind::Delay;
    Ref<Object> owner;
    bool hasOwner = false;
    Object* ownerRaw = nullptr;         // for matching only, never dereferenced
    GameObject* ownerObject = nullptr;  // likewise
    Ref<GameObject> ownerGo;            // the owner's object, to stop with it
    Ref<Transform> transform;

    float duration = 0;
    float delayLeft = 0;
    float elapsed = 0;  // in the current leg
    Ease ease = Ease::Linear;
    LoopType loop = LoopType::None;
    int legs = 1;  // -1: without end
    int legsDone = 0;
    bool ignoreTimeScale = false;
    bool started = false;  // delay over, start value read
    bool fromSet = false;
    bool dead = false;
    int bornFrame = 0;

    int axis = 0;
    Vec3 axisVec;
    Quat baseRotation;
    float from1 = 0, to1 = 0;
    Vec3 from3, to3;
    Color fromC, toC;

    std::function<float()> get1;
    std::function<Vec3()> get3;  // start values read when the delay ends, if set
    std::function<Color()> getC;
    std::function<void(float)> set1;
    std::function<void(Vec3)> set3;
    std::function<void(Color)> setC;
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    bool hasCompleteTarget = false;
    Ref<Object> completeTarget;
    std::string completeOp;
    Value completeArg;
};

class TweenSystem {
  public:
    // The current engine's system, created (and hooked into the engine) on
    // first use; null when no engine runs.
    static TweenSystem* Get();
    // The current engine's system if one exists already.
    static TweenSystem* Peek();

    TweenData* Start(TweenData::Kind kind, Object* owner);
    TweenData* Find(TweenId id);
    void Step();
    bool Cancel(TweenData* t, bool callComplete);
    int CancelMatching(Object* target, bool callComplete);
    bool IsTweening(Object* target) const;
    void CancelAll();
    int activeCount() const { return static_cast<int>(byId_.size()); }

  private:
    void Advance(TweenData& t, float dt);
    void CaptureFrom(TweenData& t);
    void ApplyAt(TweenData& t, float fraction);
    void Complete(TweenData& t);
    void Finish(TweenData& t);
    bool OwnerGone(const TweenData& t) const;
    static bool Matches(const TweenData& t, const Object* target);

    std::vector<std::unique_ptr<TweenData>> list_;
    std::unordered_map<TweenId, TweenData*> byId_;
    TweenId nextId_ = 1;
    // Above 0 while tweens are being stepped or cancelled: callbacks may run, so
    // dead tweens stay in the list (a callback's own tween among them) until the
    // outermost call sweeps them.
    int busy_ = 0;
    void Sweep();
};

// Starts a tween of `kind` lasting `seconds` (bad values taken as 0); null,
// with a log line, when a target is needed and missing, or without an engine.
TweenData* BeginTween(TweenData::Kind kind, Object* owner, float seconds, const char* what,
                      bool needOwner);

}  // namespace kb
