// Tween stepping and the public Tween/Tweener calls. See tween_system.h for the
// rules the list keeps; platform/tween.h for what callers may rely on.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace kb {

namespace {

// The system of the engine that is running. The engine's hook owns it; this
// only watches, so an engine that ends takes its tweens with it.
std::weak_ptr<TweenSystem> g_system;
// Only compared with the current engine, never dereferenced, so it may outlive the engine it
// points to.
Engine* g_systemEngine = nullptr;

// A leg that keeps finishing within one step (tiny duration, huge step) is cut
// short rather than spun through thousands of times.
constexpr int kMaxLegsPerStep = 64;
// Frame steps summed in float fall a hair short of round durations (fifty
// steps of 0.02 s make 0.99999994 s); a leg that is this close has ended.
constexpr float kEndTolerance = 1e-5f;

// Negative, infinite and NaN times become 0 (NaN fails the first comparison), so the stepping code
// can count on finite durations and delays.
float SafeSeconds(float s) {
    return s >= 0 && std::isfinite(s) ? s : 0.f;
}

// A template, not std::function: this wraps every step of every tween.
template <class F>
void Guarded(const char* what, F&& fn) {
    // A std::exception from a callback stops here, so Step goes on with the next tween and busy_
    // comes back down. If it escaped, busy_ would stay raised and Sweep would not free dead tweens
    // again.
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::Log(std::string("Exception in tween ") + what + ": " + e.what());
    }
}

// t is an eased value and may lie outside 0..1; clamping it would flatten the overshoot of the
// Back and Elastic curves.
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
Color LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
float Component3(Vec3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
// The conditional picks the member itself, not a copy, so the assignment writes into v.
void SetComponent3(Vec3& v, int axis, float x) {
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = x;
}

}  // namespace

// ---- the system ------------------------------------------------------------------

TweenSystem* TweenSystem::Peek() {
    Engine* e = Engine::current();
    auto s = g_system.lock();
    // Null when no system was made yet, when its engine has dropped it, or when another engine is
    // current. Callers that only ask or cancel use this, so they do not create a system.
    return s && e == g_systemEngine ? s.get() : nullptr;
}

TweenSystem* TweenSystem::Get() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    if (TweenSystem* s = Peek()) return s;
    auto s = std::make_shared<TweenSystem>();
    // The hook's copy of the pointer is what keeps the system alive, since g_system is weak.
    // Without the hook the system would be gone as soon as Get returns.
    e->AddFrameEndHook([s] { s->Step(); });
    g_system = s;
    g_systemEngine = e;
    return s.get();
}

// Puts a new tween in both list_, which owns it, and byId_, which finds it by id. The caller fills
// in the target values and duration afterwards, which is in time because Step passes over tweens
// born in the current frame.
TweenData* TweenSystem::Start(TweenData::Kind kind, Object* owner) {
    auto t = std::make_unique<TweenData>();
    t->id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;  // ids wrap after two billion tweens, never to 0
    t->kind = kind;
    t->owner = owner;
    // Remembers that there was an owner, so OwnerGone can tell a tween whose owner has vanished
    // from one started without any.
    t->hasOwner = owner != nullptr;
    t->ownerRaw = owner;
    // For a component the tween also records its GameObject, so cancelling by either one finds it,
    // and destroying the object ends it.
    if (auto* c = dynamic_cast<Component*>(owner))
        t->ownerObject = c->gameObject();
    else
        t->ownerObject = dynamic_cast<GameObject*>(owner);
    t->ownerGo = t->ownerObject;
    if (auto* tr = dynamic_cast<Transform*>(owner)) t->transform = tr;
    t->bornFrame = Time::frameCount();
    TweenData* raw = t.get();
    byId_[raw->id] = raw;
    list_.push_back(std::move(t));
    return raw;
}

// A tween leaves byId_ the moment it is marked dead, even if list_ holds it a while longer, so an
// id found here belongs to a live tween.
TweenData* TweenSystem::Find(TweenId id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

bool TweenSystem::Matches(const TweenData& t, const Object* target) {
    // Tweens without an owner have a null ownerRaw; without this test a null target would match
    // all of them.
    if (!target) return false;
    if (t.ownerRaw == target) return true;
    return t.ownerObject && static_cast<const Object*>(t.ownerObject) == target;
}

bool TweenSystem::OwnerGone(const TweenData& t) const {
    if (t.hasOwner && !t.owner) return true;
    // The object stays in memory until the frame's destroy step; a tween on an
    // object already marked for destruction stops now.
    if (t.ownerObject) {
        const GameObject* g = t.ownerGo.get();
        if (!g || g->destroyed()) return true;
    }
    return false;
}

// While busy_ is above 0, some caller up the stack still holds an index into list_ or a pointer to
// a tween, so erasing waits for the outermost one to finish.
void TweenSystem::Sweep() {
    if (busy_ == 0) std::erase_if(list_, [](auto& p) { return p->dead; });
}

bool TweenSystem::Cancel(TweenData* t, bool callComplete) {
    if (!t || t->dead) return false;
    // Marked dead and unregistered before Finish runs: a completion that cancels the same tween
    // again gets false, and the completion cannot run twice. Raising busy_ then keeps *t in memory
    // until Finish returns.
    t->dead = true;
    byId_.erase(t->id);
    ++busy_;
    if (callComplete) Finish(*t);
    --busy_;
    Sweep();
    return true;
}

int TweenSystem::CancelMatching(Object* target, bool callComplete) {
    // Collected first because completions may start tweens, and growing list_ would break the loop
    // over it. Tweens started that way are not among the hits and survive, even on the same
    // target.
    std::vector<TweenData*> hits;
    for (auto& t : list_)
        if (!t->dead && Matches(*t, target)) hits.push_back(t.get());
    int n = 0;
    ++busy_;  // the hits stay in memory while completions run
    // A hit that an earlier completion has already cancelled returns false and is not counted
    // again.
    for (TweenData* t : hits) n += Cancel(t, callComplete) ? 1 : 0;
    --busy_;
    Sweep();
    return n;
}

bool TweenSystem::IsTweening(Object* target) const {
    for (auto& t : list_)
        if (!t->dead && Matches(*t, target)) return true;
    return false;
}

void TweenSystem::CancelAll() {
    // No completion runs here. During a Step the tweens are only marked, and the Sweep at the end
    // of that Step frees them.
    for (auto& t : list_) t->dead = true;
    byId_.clear();
    Sweep();
}

void TweenSystem::Step() {
    Engine* e = Engine::current();
    if (!e) return;
    const int frame = Time::frameCount();
    const float scaled = e->clock().deltaTime;
    const float unscaled = e->clock().unscaledDeltaTime;
    ++busy_;
    // By index: callbacks may append tweens (they wait for the next frame).
    for (size_t i = 0; i < list_.size(); ++i) {
        // Refers to the tween, not to its slot in list_, so it stays valid when a callback appends
        // and list_ moves its slots.
        TweenData& t = *list_[i];
        // A tween started in frame 10 first moves in frame 11, whether it was started by a
        // callback of this loop or earlier in the frame.
        if (t.dead || t.bornFrame >= frame) continue;
        if (OwnerGone(t)) {
            // The tween ends silently: with its owner gone, no completion is called.
            t.dead = true;
            byId_.erase(t.id);
            continue;
        }
        Advance(t, t.ignoreTimeScale ? unscaled : scaled);
    }
    --busy_;
    Sweep();
}

void TweenSystem::CaptureFrom(TweenData& t) {
    // Value and setFrom have already given a start, which must not be overwritten. Otherwise the
    // start is read when the delay is over, so a delayed tween sets off from where its target is
    // by then.
    if (t.fromSet) return;
    Transform* tr = t.transform.get();
    switch (t.kind) {
        case TweenData::Kind::Move:
            t.from3 = tr->position();
            break;
        case TweenData::Kind::MoveLocal:
            t.from3 = tr->localPosition();
            break;
        case TweenData::Kind::Rotate:
            t.from3 = tr->eulerAngles();
            break;
        case TweenData::Kind::RotateLocal:
            t.from3 = tr->localEulerAngles();
            break;
        case TweenData::Kind::RotateAxis:
            t.from1 = Component3(tr->localEulerAngles(), t.axis);
            break;
        case TweenData::Kind::RotateAround:
            t.baseRotation = tr->localRotation();
            break;
        case TweenData::Kind::Scale:
            t.from3 = tr->localScale();
            break;
        case TweenData::Kind::Float:
            // Without a getter from1 keeps the value it has.
            if (t.get1) t.from1 = t.get1();
            break;
        case TweenData::Kind::Vector:
            if (t.get3) t.from3 = t.get3();
            break;
        case TweenData::Kind::Colour:
            if (t.getC) t.fromC = t.getC();
            break;
        default:
            break;
    }
}

// Works from the stored start and end rather than from the current value, so rounding does not
// pile up over the steps. For kinds after Scale tr may be null and is not used.
void TweenSystem::ApplyAt(TweenData& t, float f) {
    Transform* tr = t.transform.get();
    switch (t.kind) {
        case TweenData::Kind::Move:
            tr->setPosition(LerpUnclamped(t.from3, t.to3, f));
            break;
        case TweenData::Kind::MoveLocal:
            tr->setLocalPosition(LerpUnclamped(t.from3, t.to3, f));
            break;
        case TweenData::Kind::Rotate:
            tr->setEulerAngles(LerpUnclamped(t.from3, t.to3, f));
            break;
        case TweenData::Kind::RotateLocal:
            tr->setLocalEulerAngles(LerpUnclamped(t.from3, t.to3, f));
            break;
        case TweenData::Kind::RotateAxis: {
            // Only this axis: three of these may turn one object at once.
            Vec3 e = tr->localEulerAngles();
            SetComponent3(e, t.axis, t.from1 + (t.to1 - t.from1) * f);
            tr->setLocalEulerAngles(e);
            break;
        }
        case TweenData::Kind::RotateAround:
            // Turns afresh from the captured rotation by a share of the full angle: 90 degrees at
            // f = 0.5 gives 45. Because the angle itself is scaled, a turn of 720 degrees really
            // goes round twice.
            tr->setLocalRotation(
                (t.baseRotation * Quat::AngleAxis(t.to1 * f, t.axisVec)).normalized());
            break;
        case TweenData::Kind::Scale:
            tr->setLocalScale(LerpUnclamped(t.from3, t.to3, f));
            break;
        case TweenData::Kind::Float:
            if (t.set1) t.set1(t.from1 + (t.to1 - t.from1) * f);
            break;
        case TweenData::Kind::Vector:
            if (t.set3) t.set3(LerpUnclamped(t.from3, t.to3, f));
            break;
        case TweenData::Kind::Colour:
            if (t.setC) t.setC(LerpUnclamped(t.fromC, t.toC, f));
            break;
        case TweenData::Kind::Delay:
            break;
    }
}

// Moves one tween on by dt: first the delay is used up, then each leg that ends in this step is
// closed, and last the position inside the current leg is shown. Runs inside Step, whose raised
// busy_ keeps t in memory even when a callback cancels it.
void TweenSystem::Advance(TweenData& t, float dt) {
    if (!t.started) {
        t.delayLeft -= dt;
        if (t.delayLeft > 0) return;
        // With 0.01 s of delay left and a step of 0.016 s, delayLeft becomes -0.006 and the tween
        // gets 0.006 s. With no delay the whole step comes through unchanged.
        dt = -t.delayLeft;  // what is left of this step goes to the tween
        t.delayLeft = 0;
        t.started = true;
        Guarded("start", [&] { CaptureFrom(t); });
    }
    // Relies on the order of the enum: the kinds that need a Transform must come first, with Scale
    // the last of them. Finish makes the same assumption.
    const bool transformKind = t.kind <= TweenData::Kind::Scale;
    if (transformKind && !t.transform) {
        t.dead = true;
        byId_.erase(t.id);
        return;
    }
    auto legEnd = [&](int legIndex) {
        // Legs count from 0, so in a PingPong the odd ones run back and end at 0.
        bool backward = t.loop == LoopType::PingPong && legIndex % 2 == 1;
        return backward ? 0.f : 1.f;
    };
    t.elapsed += dt;
    int guard = 0;
    float lastEnd = -1;  // the end value shown when a leg ended on this step
    // The tolerance grows with durations above 1 s, as float rounding does: a 10 s leg ends from
    // 9.9999 s. A duration of 0 always enters the loop and returns from within it, so the division
    // further down cannot be by zero.
    while (t.duration <= 0 || t.elapsed >= t.duration - kEndTolerance * std::max(1.f, t.duration)) {
        lastEnd = legEnd(t.legsDone);
        Guarded("update", [&] { ApplyAt(t, lastEnd); });
        if (t.dead) return;  // a setter cancelled it
        t.legsDone++;
        // A negative legs means endless, so this end is not reached.
        if (t.legs >= 0 && t.legsDone >= t.legs) {
            if (t.onUpdate) Guarded("update", [&] { t.onUpdate(lastEnd); });
            // Dead before Complete runs, so the completion already sees this tween as inactive,
            // and cancelling the target from there does not touch it again.
            t.dead = true;
            byId_.erase(t.id);
            Complete(t);
            return;
        }
        // Zero-length legs end one per step. For the others, fmod drops the whole legs still left
        // after the limit, without adding them to legsDone.
        if (t.duration <= 0 || ++guard >= kMaxLegsPerStep) {
            t.elapsed = t.duration > 0 ? std::fmod(t.elapsed, t.duration) : 0;
            if (t.duration <= 0) return;  // an endless zero-length loop rests at its end value
            break;
        }
        // The rest carries over: 0.32 s into a 0.3 s leg leaves 0.02 s for the next one. A leg
        // ended early by the tolerance would leave a tiny negative time, hence the max.
        t.elapsed = std::max(0.f, t.elapsed - t.duration);
    }
    // lastEnd is -1 unless a leg ended. Going on here with almost no time elapsed would overwrite
    // the end value, in a Restart loop with the start value.
    if (lastEnd >= 0 && t.elapsed <= kEndTolerance * std::max(1.f, t.duration)) {
        // A leg ended right on this step: show its end; the next leg starts
        // moving on the next step.
        if (t.onUpdate && !t.dead) Guarded("update", [&] { t.onUpdate(lastEnd); });
        return;
    }
    float legT = t.elapsed / t.duration;
    bool backward = t.loop == LoopType::PingPong && t.legsDone % 2 == 1;
    // The way back is the way there played in reverse.
    float eased = EaseValue(t.ease, backward ? 1 - legT : legT);
    Guarded("update", [&] { ApplyAt(t, eased); });
    // The callback gets the eased fraction, not the interpolated value. The dead test is needed
    // because the setter just called may have cancelled the tween.
    if (t.onUpdate && !t.dead) Guarded("update", [&] { t.onUpdate(eased); });
}

// Cancelling "with completion": a tween that would end puts its target on its
// final value first, as if it had run to the end; an endless one only calls back.
void TweenSystem::Finish(TweenData& t) {
    if (t.legs >= 0 && !OwnerGone(t) && (t.kind > TweenData::Kind::Scale || t.transform)) {
        Guarded("completion", [&] {
            // A tween cancelled during its delay has not read its start yet, and a PingPong with
            // an even number of legs ends exactly there.
            if (!t.started) CaptureFrom(t);
            // The last leg has index legs - 1: two PingPong legs finish on the way back at 0,
            // three finish at 1.
            bool backward = t.loop == LoopType::PingPong && (t.legs - 1) % 2 == 1;
            ApplyAt(t, backward ? 0.f : 1.f);
        });
    }
    Complete(t);
}

void TweenSystem::Complete(TweenData& t) {
    if (t.onComplete) {
        // Moved into a local so that it runs once at most and stays alive while it runs.
        auto fn = std::move(t.onComplete);
        Guarded("completion", fn);
    }
    if (t.hasCompleteTarget) {
        // Looked up after the function above has run, since that may have removed the target.
        Object* target = t.completeTarget.get();
        if (!target) return;  // the target is gone: nothing to tell
        bool called = false;
        Guarded("completion", [&] {
            if (auto* g = dynamic_cast<GameObject*>(target))
                called = g->SendMessage(t.completeOp, t.completeArg);
            else
                called = CallOperation(*target, t.completeOp, t.completeArg);
        });
        // Also reached when the operation threw a std::exception, because called is then still
        // false; the log gets both messages.
        if (!called)
            Debug::Log("Tween: no operation '" + t.completeOp + "' on '" + target->name() + "'");
    }
}

// ---- Tweener ----------------------------------------------------------------------

namespace {
// Gives null for an ended tween or without a running system, which turns the setters below into
// harmless no-ops that can still be chained.
TweenData* Live(TweenId id) {
    TweenSystem* s = TweenSystem::Peek();
    return s ? s->Find(id) : nullptr;
}
}  // namespace

bool Tweener::isActive() const {
    return Live(id_) != nullptr;
}

Tweener& Tweener::setEase(Ease e) {
    if (auto* t = Live(id_)) t->ease = e;
    return *this;
}
Tweener& Tweener::setDelay(float seconds) {
    // Replaces the delay still left rather than adding to it; once the tween has started, the call
    // changes nothing.
    if (auto* t = Live(id_); t && !t->started) t->delayLeft = SafeSeconds(seconds);
    return *this;
}
Tweener& Tweener::setLoops(int legs, LoopType type) {
    if (auto* t = Live(id_)) {
        t->loop = type;
        // LoopType::None always means one leg, a negative count means endless, and 0 is raised to
        // 1. Legs are single trips: 4 with PingPong makes two round trips.
        t->legs = type == LoopType::None ? 1 : (legs < 0 ? -1 : std::max(legs, 1));
    }
    return *this;
}
Tweener& Tweener::setIgnoreTimeScale(bool ignore) {
    if (auto* t = Live(id_)) t->ignoreTimeScale = ignore;
    return *this;
}
// from1 is the start of the Float and RotateAxis kinds; the Vec3 overload serves the kinds that
// read from3.
Tweener& Tweener::setFrom(float v) {
    if (auto* t = Live(id_)) {
        t->from1 = v;
        t->fromSet = true;
    }
    return *this;
}
Tweener& Tweener::setFrom(Vec3 v) {
    if (auto* t = Live(id_)) {
        t->from3 = v;
        t->fromSet = true;
    }
    return *this;
}
Tweener& Tweener::setOnComplete(std::function<void()> fn) {
    if (auto* t = Live(id_)) t->onComplete = std::move(fn);
    return *this;
}
// Independent of the function overload: when both are set, Complete calls the function first and
// then this operation. A null target switches the operation off.
Tweener& Tweener::setOnComplete(Object* target, const std::string& op, Value arg) {
    if (auto* t = Live(id_)) {
        t->hasCompleteTarget = target != nullptr;
        t->completeTarget = target;
        t->completeOp = op;
        t->completeArg = std::move(arg);
    }
    return *this;
}
Tweener& Tweener::setOnUpdate(std::function<void(float)> fn) {
    if (auto* t = Live(id_)) t->onUpdate = std::move(fn);
    return *this;
}
void Tweener::cancel(bool callComplete) {
    if (TweenSystem* s = TweenSystem::Peek()) s->Cancel(s->Find(id_), callComplete);
}

// ---- Tween ------------------------------------------------------------------------

TweenData* BeginTween(TweenData::Kind kind, Object* owner, float seconds, const char* what,
                      bool needOwner) {
    // Value, fade and delay tweens may go without an owner; they then run until they end or are
    // cancelled.
    if (needOwner && !owner) {
        Debug::Log(std::string("Tween.") + what + ": no target");
        return nullptr;
    }
    TweenSystem* s = TweenSystem::Get();
    // No engine is running. Callers must expect null, and HandleOf turns it into a handle that
    // does nothing.
    if (!s) return nullptr;
    TweenData* t = s->Start(kind, owner);
    t->duration = SafeSeconds(seconds);
    return t;
}

namespace {
TweenData* Begin(TweenData::Kind kind, Object* owner, float seconds, const char* what,
                 bool needOwner) {
    return BeginTween(kind, owner, seconds, what, needOwner);
}
Tweener HandleOf(TweenData* t) {
    // Id 0 is not given to a tween, so such a handle reads as inactive.
    return Tweener(t ? t->id : 0);
}

Tweener TransformTween(TweenData::Kind kind, Transform* tr, Vec3 to, float seconds,
                       const char* what) {
    TweenData* t = Begin(kind, tr, seconds, what, true);
    // Only the end is stored; the start is left to CaptureFrom.
    if (t) t->to3 = to;
    return HandleOf(t);
}
}  // namespace

Tweener Tween::Move(Transform* t, Vec3 to, float s) {
    return TransformTween(TweenData::Kind::Move, t, to, s, "Move");
}
Tweener Tween::MoveLocal(Transform* t, Vec3 to, float s) {
    return TransformTween(TweenData::Kind::MoveLocal, t, to, s, "MoveLocal");
}
Tweener Tween::Rotate(Transform* t, Vec3 to, float s) {
    return TransformTween(TweenData::Kind::Rotate, t, to, s, "Rotate");
}
Tweener Tween::RotateLocal(Transform* t, Vec3 to, float s) {
    return TransformTween(TweenData::Kind::RotateLocal, t, to, s, "RotateLocal");
}
Tweener Tween::Scale(Transform* t, Vec3 to, float s) {
    return TransformTween(TweenData::Kind::Scale, t, to, s, "Scale");
}
Tweener Tween::RotateAxis(Transform* tr, int axis, float toDegrees, float s) {
    TweenData* t = Begin(TweenData::Kind::RotateAxis, tr, s, "RotateAxis", true);
    if (t) {
        // An axis outside 0..2 goes to the nearest valid one, so 5 turns about z.
        t->axis = std::clamp(axis, 0, 2);
        t->to1 = toDegrees;
    }
    return HandleOf(t);
}
Tweener Tween::RotateAround(Transform* tr, Vec3 axis, float degrees, float s) {
    TweenData* t = Begin(TweenData::Kind::RotateAround, tr, s, "RotateAround", true);
    if (t) {
        // A zero vector has no direction to turn about, so up stands in for it.
        t->axisVec = axis.sqrLength() > 0 ? axis : Vec3::up();
        t->to1 = degrees;
    }
    return HandleOf(t);
}
Tweener Tween::Fade(Object* owner, std::function<float()> get, std::function<void(float)> set,
                    float to, float s) {
    TweenData* t = Begin(TweenData::Kind::Float, owner, s, "Fade", false);
    if (t) {
        // The getter is called once, when the delay is over, to find the start; after that only
        // the setter is used.
        t->get1 = std::move(get);
        t->set1 = std::move(set);
        t->to1 = to;
    }
    return HandleOf(t);
}
Tweener Tween::Value(Object* owner, float from, float to, float s, std::function<void(float)> fn) {
    TweenData* t = Begin(TweenData::Kind::Float, owner, s, "Value", false);
    if (t) {
        t->from1 = from;
        t->to1 = to;
        // The start is known here, so CaptureFrom is skipped and no getter is needed. The other
        // two overloads do the same.
        t->fromSet = true;
        t->set1 = std::move(fn);
    }
    return HandleOf(t);
}
Tweener Tween::Value(Object* owner, Vec3 from, Vec3 to, float s, std::function<void(Vec3)> fn) {
    TweenData* t = Begin(TweenData::Kind::Vector, owner, s, "Value", false);
    if (t) {
        t->from3 = from;
        t->to3 = to;
        t->fromSet = true;
        t->set3 = std::move(fn);
    }
    return HandleOf(t);
}
Tweener Tween::Value(Object* owner, Color from, Color to, float s, std::function<void(Color)> fn) {
    TweenData* t = Begin(TweenData::Kind::Colour, owner, s, "Value", false);
    if (t) {
        t->fromC = from;
        t->toC = to;
        t->fromSet = true;
        t->setC = std::move(fn);
    }
    return HandleOf(t);
}
Tweener Tween::DelayedCall(Object* owner, float s, std::function<void()> fn) {
    TweenData* t = Begin(TweenData::Kind::Delay, owner, s, "DelayedCall", false);
    // The wait is a leg of s seconds that applies nothing, and the call is its completion. So 0
    // seconds still waits for a later frame, and cancelling with callComplete runs fn at once.
    if (t) t->onComplete = std::move(fn);
    return HandleOf(t);
}

int Tween::Cancel(Object* target, bool callComplete) {
    TweenSystem* s = TweenSystem::Peek();
    return s && target ? s->CancelMatching(target, callComplete) : 0;
}
bool Tween::Cancel(TweenId id, bool callComplete) {
    TweenSystem* s = TweenSystem::Peek();
    // An unknown or ended id makes Find return null, which Cancel answers with false.
    return s && s->Cancel(s->Find(id), callComplete);
}
void Tween::CancelAll() {
    if (TweenSystem* s = TweenSystem::Peek()) s->CancelAll();
}
bool Tween::IsTweening(Object* target) {
    TweenSystem* s = TweenSystem::Peek();
    return s && target && s->IsTweening(target);
}
bool Tween::IsTweening(TweenId id) {
    return Live(id) != nullptr;
}
int Tween::activeCount() {
    TweenSystem* s = TweenSystem::Peek();
    return s ? s->activeCount() : 0;
}

}  // namespace kb
