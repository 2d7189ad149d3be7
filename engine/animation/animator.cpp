// The Animator: parameters, the state machine of its controller, clip playback
// with cross-fades, and events. Stepped in LateUpdate; one transition at most
// per step, "Any" transitions tried before the current state's own.
#include <algorithm>
#include <cmath>

#include "engine/animation/clip_internal.h"
#include "engine/tween/enum_names.h"
#include "platform/log.h"
#include "platform/time.h"

namespace kb {

// Builds a checked, index-based form of a controller once, then drives one object's pose from it.
// Each LateUpdate runs Step, which binds the controller, starts the default state if a restart is
// pending, moves clip times on, tries transitions, applies the pose and last fires the clip events
// it passed. Parameter setters only store values, and TryTransitions reads them on a later step.
// During a cross-fade current_ is the state being left, next_ the one being entered, and
// transitionTo_ >= 0 marks the fade. Step must bind first, because a changed controller rebuilds
// params_ and compiled_.
KB_REFLECT(AnimatorParameterDef) {
    t.field("name", &AnimatorParameterDef::name)
        .field("type", &AnimatorParameterDef::type)
        .field("defaultValue", &AnimatorParameterDef::defaultValue);
}
KB_REFLECT(AnimatorStateDef) {
    t.field("name", &AnimatorStateDef::name)
        .field("clip", &AnimatorStateDef::clip)
        .field("speed", &AnimatorStateDef::speed);
}
KB_REFLECT(AnimatorConditionDef) {
    t.field("parameter", &AnimatorConditionDef::parameter)
        .field("mode", &AnimatorConditionDef::mode)
        .field("threshold", &AnimatorConditionDef::threshold);
}
KB_REFLECT(AnimatorTransitionDef) {
    t.field("from", &AnimatorTransitionDef::from)
        .field("to", &AnimatorTransitionDef::to)
        .field("conditions", &AnimatorTransitionDef::conditions)
        .field("hasExitTime", &AnimatorTransitionDef::hasExitTime)
        .field("exitTime", &AnimatorTransitionDef::exitTime)
        .field("duration", &AnimatorTransitionDef::duration)
        .field("canTransitionToSelf", &AnimatorTransitionDef::canTransitionToSelf);
}
KB_REFLECT(AnimatorController) {
    t.field("defaultState", &AnimatorController::defaultState)
        .field("parameters", &AnimatorController::parameters)
        .field("states", &AnimatorController::states)
        .field("transitions", &AnimatorController::transitions);
}
// The "Play" operation is bound to PlayState, the one-argument form, so a state played by name
// this way starts at normalized time 0.
KB_REFLECT(Animator) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("ignoreTimeScale", &Animator::ignoreTimeScale)
        .field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::PlayState));
}

namespace {

// The strings are what the field codecs below write into stored controllers, and warnings print
// them too, so changing one changes the data format.
const std::pair<AnimatorParameterType, const char*> kParamNames[] = {
    {AnimatorParameterType::Float, "Float"},
    {AnimatorParameterType::Int, "Int"},
    {AnimatorParameterType::Bool, "Bool"},
    {AnimatorParameterType::Trigger, "Trigger"}};
const std::pair<AnimatorConditionMode, const char*> kModeNames[] = {
    {AnimatorConditionMode::If, "If"},           {AnimatorConditionMode::IfNot, "IfNot"},
    {AnimatorConditionMode::Greater, "Greater"}, {AnimatorConditionMode::Less, "Less"},
    {AnimatorConditionMode::Equals, "Equals"},   {AnimatorConditionMode::NotEqual, "NotEqual"}};

// Checked once while compiling, so TryTransitions can choose the Param member by mode alone: If
// and IfNot read b, Equals and NotEqual read i.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Float:
            return mode == M::Greater || mode == M::Less;
        case AnimatorParameterType::Int:
            return mode == M::Greater || mode == M::Less || mode == M::Equals ||
                   mode == M::NotEqual;
        case AnimatorParameterType::Bool:
            return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Trigger:
            return mode == M::If;
    }
    // Reached only by a type value outside the four cases, which then fits no mode.
    return false;
}

// An empty state still takes time, so exit-time transitions out of it work.
constexpr float kEmptyStateLength = 1.f;

}  // namespace

// ---- controller ---------------------------------------------------------------------

int AnimatorController::FindState(const std::string& n) const {
    // The lowest index wins when a name appears twice, as the warning in compiled() says.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The result is kept in compiled_ and handed out again while that is set, so later edits to states
// or transitions are not picked up until it is cleared. Animator::Bind compares this pointer to
// notice a rebuilt controller.
std::shared_ptr<const AnimatorController::Compiled> AnimatorController::compiled() const {
    if (compiled_) return compiled_;
    auto c = std::make_shared<Compiled>();
    const std::string who =
        "AnimatorController '" + (resourceName.empty() ? name() : resourceName) + "'";
    for (size_t i = 0; i < states.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (states[i].name == states[j].name)
                Debug::Log(who + ": state '" + states[i].name +
                           "' appears twice; the first is used");
    // Index 0 is stored even when there are no states; EnsureStarted checks for an empty list
    // before it enters this index.
    c->defaultState = 0;
    if (!defaultState.empty()) {
        int d = FindState(defaultState);
        if (d < 0)
            Debug::Log(who + ": no default state '" + defaultState + "'; starting in the first");
        else
            c->defaultState = d;
    }
    auto paramType = [&](const std::string& n, AnimatorParameterType& out) {
        for (const auto& p : parameters)
            if (p.name == n) return out = p.type, true;
        return false;
    };
    // Kept apart while reading so that "Any" transitions end up in front, with the authored order
    // preserved inside each group.
    std::vector<Compiled::Transition> any, own;
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransitionDef& d = transitions[i];
        auto fail = [&](const std::string& why) {
            Debug::Log(who + ": transition " + std::to_string(i) + " (" + d.from + " -> " + d.to +
                       ") left out: " + why);
        };
        Compiled::Transition t;
        // -1 stands for "Any" here, but FindState also returns -1 for an unknown name, so the
        // check below has to look at d.from again to tell the two apart.
        t.from = d.from == "Any" ? -1 : FindState(d.from);
        t.to = FindState(d.to);
        if (d.from != "Any" && t.from < 0) {
            fail("no state '" + d.from + "'");
            continue;
        }
        if (t.to < 0) {
            fail("no state '" + d.to + "'");
            continue;
        }
        // The breaks below leave only the condition loop, so this flag carries the failure out.
        // One bad condition drops the whole transition; dropping just the condition would let the
        // transition fire more easily than its author asked.
        bool ok = true;
        for (const auto& cd : d.conditions) {
            Compiled::Condition cond;
            cond.parameter = cd.parameter;
            cond.mode = cd.mode;
            cond.threshold = cd.threshold;
            if (!paramType(cd.parameter, cond.type)) {
                fail("no parameter '" + cd.parameter + "'");
                ok = false;
                break;
            }
            if (!ModeFits(cond.type, cond.mode)) {
                fail(std::string("mode ") + detail::EnumName(kModeNames, cond.mode) +
                     " does not fit the " + detail::EnumName(kParamNames, cond.type) +
                     " parameter '" + cd.parameter + "'");
                ok = false;
                break;
            }
            t.conditions.push_back(cond);
        }
        if (!ok) continue;
        if (t.conditions.empty() && !d.hasExitTime) {
            fail("neither a condition nor an exit time: it would fire at once, every time");
            continue;
        }
        t.hasExitTime = d.hasExitTime;
        // Negative times become 0. An exit time that is NaN or infinite becomes 1, one full play
        // of the state, and such a duration becomes 0, an immediate cut.
        t.exitTime = std::isfinite(d.exitTime) ? std::max(0.f, d.exitTime) : 1.f;
        t.duration = std::isfinite(d.duration) ? std::max(0.f, d.duration) : 0.f;
        t.canTransitionToSelf = d.canTransitionToSelf;
        (t.from < 0 ? any : own).push_back(std::move(t));
    }
    // TryTransitions walks this list from the front and takes the first match, so the order made
    // here is the priority.
    c->transitions = std::move(any);
    c->transitions.insert(c->transitions.end(), own.begin(), own.end());
    compiled_ = c;
    return compiled_;
}

// ---- parameters ---------------------------------------------------------------------

void Animator::Warn(const std::string& what) const {
    // The message text itself is the key, so each distinct message is logged once per Animator.
    // Without this, a bad event in a looping clip would log again on each pass.
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    Debug::Log("Animator on '" + (gameObject() ? gameObject()->name() : std::string("?")) +
               "': " + what);
}

// Returns false without a controller. Otherwise it makes compiled_ and params_ match the
// controller, and is cheap when nothing changed, which is why the getters, setters and Step can
// each call it first.
bool Animator::Bind() const {
    const AnimatorController* ctl = controller.get();
    if (!ctl) {
        // Forgetting the controller here means that assigning the same one again later counts as
        // new: parameters return to defaults and the state machine restarts.
        compiled_.reset();
        boundTo_ = nullptr;
        return false;
    }
    auto c = ctl->compiled();
    // Both must match: the same controller object can hand out a new compiled form after its
    // content changed.
    if (ctl == boundTo_ && c == compiled_) return true;
    // A new (or changed) controller: parameters start from its defaults; values
    // of parameters it still has are kept.
    std::map<std::string, Param> fresh;
    for (const auto& d : ctl->parameters) {
        Param p;
        p.type = d.type;
        p.f = d.defaultValue;
        // One float default serves each type. A default of 2.7 gives f = 2.7, i = 2 (the fraction
        // is cut) and b = true.
        p.i = static_cast<int>(d.defaultValue);
        p.b = d.defaultValue != 0;
        auto old = params_.find(d.name);
        // Old values survive only when the same controller was recompiled and the parameter kept
        // its type; a different controller starts from its own defaults even for names they share.
        if (old != params_.end() && old->second.type == d.type && ctl == boundTo_) p = old->second;
        fresh[d.name] = p;
    }
    params_ = std::move(fresh);
    // Has to be worked out before boundTo_ is overwritten below.
    const bool sameController = ctl == boundTo_;
    compiled_ = c;
    boundTo_ = ctl;
    // Only a flag is set, so a getter that binds does not itself enter a state; EnsureStarted does
    // that. After a recompile the current state goes on playing, unless its index no longer
    // exists.
    auto* self = const_cast<Animator*>(this);
    if (!sameController || self->current_.state >= static_cast<int>(ctl->states.size()))
        self->needsRestart_ = true;
    return true;
}

// Finds a parameter of the wanted type, or warns with the caller's name and returns null. The
// pointer goes into params_, which a later Bind may replace, so it must be used at once and not
// stored.
Animator::Param* Animator::Lookup(const std::string& name, AnimatorParameterType want,
                                  const char* call) const {
    if (!Bind()) {
        Warn(std::string(call) + "(\"" + name + "\") without a controller");
        return nullptr;
    }
    auto it = params_.find(name);
    if (it == params_.end()) {
        Warn(std::string(call) + ": no parameter '" + name + "'");
        return nullptr;
    }
    if (it->second.type != want) {
        Warn(std::string(call) + ": parameter '" + name + "' is a " +
             detail::EnumName(kParamNames, it->second.type));
        return nullptr;
    }
    return &it->second;
}

// On a failed lookup the setters change nothing and the getters return 0 or false; the warning
// from Lookup is the only sign.
void Animator::SetFloat(const std::string& n, float v) {
    if (Param* p = Lookup(n, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (Param* p = Lookup(n, AnimatorParameterType::Int, "SetInteger")) p->i = v;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (Param* p = Lookup(n, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
// The flag stays set until a transition that tests it fires or ResetTrigger is called. Setting it
// twice before then still counts once.
void Animator::SetTrigger(const std::string& n) {
    if (Param* p = Lookup(n, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& n) {
    if (Param* p = Lookup(n, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
float Animator::GetFloat(const std::string& n) const {
    Param* p = Lookup(n, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.f;
}
int Animator::GetInteger(const std::string& n) const {
    Param* p = Lookup(n, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
bool Animator::GetBool(const std::string& n) const {
    Param* p = Lookup(n, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
bool Animator::GetTrigger(const std::string& n) const {
    Param* p = Lookup(n, AnimatorParameterType::Trigger, "GetTrigger");
    return p && p->b;
}
// Unlike the getters, this asks without logging, so it suits testing for an optional parameter.
bool Animator::HasParameter(const std::string& n) const {
    return Bind() && params_.count(n) > 0;
}

// ---- states -------------------------------------------------------------------------

float Animator::StateLength(int s) const {
    if (!controller || s < 0 || s >= static_cast<int>(controller->states.size()))
        return kEmptyStateLength;
    const AnimationClip* c = controller->states[s].clip.get();
    // A clip of length 0, such as one with a single key at time 0, also counts as one second. The
    // result is therefore above zero and normalizedTime and Advance can divide by it.
    float len = c ? c->Length() : 0.f;
    return len > 0 ? len : kEmptyStateLength;
}

std::string Animator::currentStateName() const {
    if (!Bind()) return {};
    // A restart may still be pending before the first LateUpdate; starting here makes the answer
    // the default state and not a stale one.
    const_cast<Animator*>(this)->EnsureStarted();
    if (current_.state < 0) return {};
    return controller->states[current_.state].name;
}

std::string Animator::nextStateName() const {
    // This getter does not bind, so the index is checked against the controller assigned now,
    // which may have fewer states than the one the fade began in.
    if (transitionTo_ < 0 || !controller ||
        transitionTo_ >= static_cast<int>(controller->states.size()))
        return {};
    return controller->states[transitionTo_].name;
}

float Animator::normalizedTime() const {
    if (current_.state < 0) return 0;
    // Not wrapped: a looping state of length 2 at time 5 gives 2.5, and one played backwards past
    // its start goes negative.
    return current_.time / StateLength(current_.state);
}

void Animator::EnsureStarted() {
    // When Bind fails the flag stays set, so the start happens on the first call after a
    // controller is assigned.
    if (!needsRestart_ || !Bind()) return;
    needsRestart_ = false;
    transitionTo_ = -1;
    if (controller->states.empty()) {
        current_ = {};
        return;
    }
    Enter(compiled_->defaultState, 0);
}

// Resets the playback record, so time played counts from here, and ends a running cross-fade. The
// index must be valid, because it is used on the states list unchecked.
void Animator::Enter(int s, float normalized) {
    current_ = {};
    current_.state = s;
    // The product decides the direction: a state speed of -1 under an Animator speed of -2 plays
    // forwards.
    float speedSign = controller->states[s].speed * speed < 0 ? -1.f : 1.f;
    // A state played backwards starts from its end unless told otherwise.
    float n = normalized;
    // For a state of length 2 played at speed -1, a start of 0 becomes 1 and time begins at 2.
    if (speedSign < 0 && n == 0) n = 1;
    current_.time = n * StateLength(s);
    // Makes the next Advance include events that lie exactly at the start time, which would
    // otherwise be skipped as already passed.
    current_.fresh = true;
    transitionTo_ = -1;
}

void Animator::PlayState(const std::string& stateName) {
    Play(stateName, 0);
}

// Cuts to the state at once, dropping a running fade. The object's pose changes only when the next
// Step applies it.
void Animator::Play(const std::string& stateName, float normalized) {
    if (!Bind()) {
        Warn("Play(\"" + stateName + "\") without a controller");
        return;
    }
    int s = controller->FindState(stateName);
    if (s < 0) {
        Warn("Play: no state '" + stateName + "'");
        return;
    }
    // A restart still pending would make the next Step enter the default state over the one asked
    // for here.
    needsRestart_ = false;
    Enter(s, normalized);
}

void Animator::Advance(Playing& p, float dt) {
    const AnimatorStateDef& def = controller->states[p.state];
    const float rate = def.speed * speed;
    const float from = p.time;
    // Time is left to run past the clip's length in either direction. Apply wraps it for sampling,
    // and CollectEvents needs the unwrapped span to see loop boundaries.
    p.time += dt * rate;
    // Counted in state lengths and without sign, so exit times work backwards too: with dt 0.5,
    // rate -1 and length 2, time falls by 0.5 while played grows by 0.25.
    p.played += std::fabs(dt * rate) / StateLength(p.state);
    if (const AnimationClip* c = def.clip.get()) {
        const auto& comp = c->compiled();
        CollectEvents(comp, comp.wrap, from, p.time, p.fresh, events_);
    }
    p.fresh = false;
}

// Fires the first transition in the compiled order that passes its tests, and returns true if one
// did. Called only outside a fade.
bool Animator::TryTransitions() {
    for (const auto& t : compiled_->transitions) {
        if (t.from >= 0 && t.from != current_.state) continue;
        // canTransitionToSelf matters only for "Any" transitions; one written from a state to
        // itself is not held back by it.
        if (t.from < 0 && t.to == current_.state && !t.canTransitionToSelf) continue;
        // The small tolerance covers rounding in the summed frame times, which can end just below
        // an exit time of 1 and so delay the exit by a frame.
        if (t.hasExitTime && current_.played < t.exitTime - 1e-5f) continue;
        bool pass = true;
        // The conditions must hold together. An empty list passes, which leaves the exit time as
        // the only test.
        for (const auto& c : t.conditions) {
            const Param& p = params_[c.parameter];
            using M = AnimatorConditionMode;
            switch (c.mode) {
                case M::If:
                    pass = p.b;
                    break;
                case M::IfNot:
                    pass = !p.b;
                    break;
                case M::Greater:
                    // An Int is compared with the float threshold as it stands, so 3 is greater
                    // than 2.5.
                    pass = p.type == AnimatorParameterType::Int ? p.i > c.threshold
                                                                : p.f > c.threshold;
                    break;
                case M::Less:
                    pass = p.type == AnimatorParameterType::Int ? p.i < c.threshold
                                                                : p.f < c.threshold;
                    break;
                case M::Equals:
                    // The threshold loses its fraction here, so 2.9 is compared as 2.
                    pass = p.i == static_cast<int>(c.threshold);
                    break;
                case M::NotEqual:
                    pass = p.i != static_cast<int>(c.threshold);
                    break;
            }
            if (!pass) break;
        }
        if (!pass) continue;
        // Firing consumes the triggers it tested, so one SetTrigger moves once.
        for (const auto& c : t.conditions)
            if (c.type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;
        if (t.duration <= 0) {
            Enter(t.to, 0);
        } else {
            // Enter always writes current_, so the state being left is saved, the entered one
            // moved to next_, and the old one put back. transitionTo_ must be set after Enter,
            // which resets it to -1.
            Playing keep = current_;
            Enter(t.to, 0);
            next_ = current_;
            current_ = keep;
            transitionTo_ = t.to;
            fadeElapsed_ = 0;
            fadeDuration_ = t.duration;
        }
        return true;
    }
    return false;
}

// Samples the current state, and during a fade the next one as well, then writes the result to the
// object. A state without a clip adds no channels, so the object keeps the values it has.
void Animator::Apply() {
    poseA_.clear();
    auto sample = [&](const Playing& p, Pose& out) {
        const AnimationClip* c = controller->states[p.state].clip.get();
        if (!c) return;
        const auto& comp = c->compiled();
        c->Sample(gameObject(), WrapClipTime(p.time, comp.length, comp.wrap), out);
    };
    sample(current_, poseA_);
    if (transitionTo_ >= 0) {
        poseB_.clear();
        sample(next_, poseB_);
        // No division by zero: TryTransitions starts a fade only for a duration above 0.
        BlendPoses(poseA_, poseB_, std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f), poseOut_);
        ApplyPose(poseOut_);
    } else {
        ApplyPose(poseA_);
    }
}

void Animator::Step(float dt) {
    if (!Bind()) return;
    EnsureStarted();
    if (current_.state < 0) return;
    events_.clear();
    // Transitions are not tried while a fade runs, nor on the step that ends it. Triggers set
    // meanwhile stay set and are tested on the following step.
    if (transitionTo_ >= 0) {
        Advance(current_, dt);
        Advance(next_, dt);
        // Fades run on dt alone; neither the state's speed nor the Animator's shortens or
        // stretches them.
        fadeElapsed_ += std::fabs(dt);
        if (fadeElapsed_ >= fadeDuration_) {
            // next_ has been advancing since the fade began, so its time and played carry over and
            // its exit time counts from the start of the fade.
            current_ = next_;
            transitionTo_ = -1;
        }
        Apply();
    } else {
        Advance(current_, dt);
        // The state being left shows where it got to (a clip's last pose at an
        // exit time of 1) before the next state's first pose goes on top.
        Apply();
        if (TryTransitions()) Apply();
    }
    // Events last: they may set parameters, play states or switch this off.
    std::vector<const ClipEvent*> events;
    // The list is moved into a local one, so a handler that reaches back into this Animator cannot
    // change what the loop is walking over.
    events.swap(events_);
    for (const ClipEvent* e : events) {
        if (!FireAnimationEvent(gameObject(), *e))
            Warn("no operation '" + e->function + "' for an event");
    }
}

void Animator::Awake() {
    Bind();
}

void Animator::OnEnable() {
    // Only the state restarts, and not until the next Step or state query; parameter values,
    // including triggers still set, are kept.
    if (!keepStateOnDisable) needsRestart_ = true;
}

void Animator::OnDisable() {}

void Animator::LateUpdate() {
    Step(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Parameter types and condition modes are stored by name, so the order of the enum values can
// change without breaking saved controllers.
bool FieldCodec<AnimatorParameterType>::Read(AnimatorParameterType& v, const json& j, RefContext*,
                                             std::string& err) {
    return detail::ReadNamedEnum(kParamNames, v, j, err);
}
json FieldCodec<AnimatorParameterType>::Write(AnimatorParameterType v, RefContext*) {
    return detail::EnumName(kParamNames, v);
}
bool FieldCodec<AnimatorConditionMode>::Read(AnimatorConditionMode& v, const json& j, RefContext*,
                                             std::string& err) {
    return detail::ReadNamedEnum(kModeNames, v, j, err);
}
json FieldCodec<AnimatorConditionMode>::Write(AnimatorConditionMode v, RefContext*) {
    return detail::EnumName(kModeNames, v);
}

}  // namespace kb
