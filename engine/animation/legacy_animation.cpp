// The Animation component: clips by name, played one at a time, sampled in
// LateUpdate. Stopping rewinds a clip but leaves the pose where it is.
#include <algorithm>

#include "engine/animation/clip_internal.h"
#include "platform/log.h"
#include "platform/time.h"

namespace kb {

// Turns clip references into named playback states and moves the enabled ones forward in time.
// States are built lazily: GetState calls EnsureStates before it searches, and Play only marks a
// state as running. LateUpdate hands each running state to Advance, which moves its time, applies
// the pose and fires the events passed. Advance and Sample fill the same pose buffer.
KB_REFLECT(Animation) {
    t.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("wrapMode", &Animation::wrapMode)
        .field("ignoreTimeScale", &Animation::ignoreTimeScale)
        .op("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play))
        .op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

float AnimationState::length() const {
    return clip ? clip->Length() : 0.f;
}

// Not wrapped: a looping 2 s clip at time 5 gives 2.5. A missing or zero-length clip gives 0
// instead of a division by zero.
float AnimationState::normalizedTime() const {
    float len = length();
    return len > 0 ? time / len : 0.f;
}

void AnimationState::setNormalizedTime(float n) {
    time = n * length();
}

WrapMode AnimationState::effectiveWrap() const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    return clip ? clip->compiled().wrap : WrapMode::Once;
}

// Each distinct text is logged once per component, so a Play that fails every frame does not flood
// the log.
void Animation::Warn(const std::string& what) {
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    Debug::Log("Animation on '" + (gameObject() ? gameObject()->name() : std::string("?")) +
               "': " + what);
}

// The first state to take a name keeps it, so a later clip with the same display name is ignored
// and repeated calls add nothing.
void Animation::EnsureStates() {
    auto add = [this](AnimationClip* c, const std::string& name) {
        if (!c) return;
        for (auto& s : states_)
            if (s->name == name) return;
        auto s = std::make_unique<AnimationState>();
        s->name = name;
        s->clip = c;
        s->wrapMode = wrapMode;
        states_.push_back(std::move(s));
    };
    // Clips listed in the fields join as they are found; code may add more.
    add(clip.get(), clip ? clip->displayName() : "");
    for (auto& c : clips) add(c.get(), c ? c->displayName() : "");
}

void Animation::AddClip(AnimationClip* c, const std::string& name) {
    if (!c) return;
    // Field clips claim their names first. The clip given here then replaces a namesake, and later
    // EnsureStates calls leave it in place.
    EnsureStates();
    for (auto& s : states_) {
        if (s->name == name) {
            s->clip = c;
            return;
        }
    }
    auto s = std::make_unique<AnimationState>();
    s->name = name;
    s->clip = c;
    s->wrapMode = wrapMode;
    states_.push_back(std::move(s));
}

int Animation::GetClipCount() const {
    const_cast<Animation*>(this)->EnsureStates();
    return static_cast<int>(states_.size());
}

AnimationState* Animation::GetState(const std::string& name) {
    EnsureStates();
    for (auto& s : states_)
        if (s->name == name && s->clip) return s.get();
    return nullptr;
}

bool Animation::Play() {
    if (!clip) {
        Warn("no default clip to play");
        return false;
    }
    return Play(clip->displayName());
}

bool Animation::Play(const std::string& name) {
    if (name.empty()) return Play();
    AnimationState* st = GetState(name);
    if (!st) {
        Warn("no clip '" + name + "'");
        return false;
    }
    for (auto& s : states_) {
        if (s.get() == st || !s->enabled) continue;
        s->enabled = false;
        s->time = 0;
    }
    // A clip already playing carries on from its current time. A stopped one starts over, at its
    // end when the speed is negative, and fresh_ lets the next Advance count an event at the very
    // start.
    if (!st->enabled) {
        st->enabled = true;
        st->time = st->speed < 0 ? st->length() : 0;
        st->fresh_ = true;
    }
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) {
        s->enabled = false;
        s->time = 0;
    }
}

bool Animation::IsPlaying(const std::string& name) const {
    for (auto& s : states_)
        if (s->name == name) return s->enabled;
    return false;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

void Animation::Rewind() {
    for (auto& s : states_) s->time = 0;
}

void Animation::Sample() {
    pose_.clear();
    for (auto& s : states_) {
        if (!s->enabled || !s->clip) continue;
        const auto& c = s->clip->compiled();
        s->clip->Sample(gameObject(), WrapClipTime(s->time, c.length, s->effectiveWrap()), pose_);
    }
    ApplyPose(pose_);
}

void Animation::Awake() {
    EnsureStates();
}

void Animation::OnEnable() {
    if (playAutomatically && clip) {
        // Play leaves the time of an enabled state alone, so Stop comes first to make the clip
        // start over.
        Stop();
        Play();
    }
}

void Animation::OnDisable() {
    Stop();
}

void Animation::Advance(AnimationState& s, float dt, Pose& pose) {
    AnimationClip* c = s.clip.get();
    if (!c) {
        s.enabled = false;
        return;
    }
    const auto& comp = c->compiled();
    const WrapMode wrap = s.effectiveWrap();
    const float len = comp.length;
    const float from = s.time;
    s.time += dt * s.speed;
    // With a 1 s Once clip at 0.95 and a step of 0.1, time becomes 1.05 and the clip ends after
    // this sample. Reverse play ends at 0 instead.
    const bool ends = !Repeats(wrap) && wrap != WrapMode::ClampForever &&
                      (s.speed >= 0 ? s.time >= len : s.time <= 0);
    c->Sample(gameObject(), WrapClipTime(s.time, len, wrap), pose);
    std::vector<const ClipEvent*> events;
    CollectEvents(comp, wrap, from, s.time, s.fresh_, events);
    s.fresh_ = false;
    if (ends) {
        // Once: the last pose is shown, then the clip stops and rewinds.
        s.enabled = false;
        s.time = 0;
    }
    // The state is already stopped and the buffer emptied before handlers run. A handler can
    // therefore restart this same clip without it being switched off afterwards, or call Sample,
    // which fills the same buffer.
    ApplyPose(pose);
    pose.clear();
    for (const ClipEvent* e : events) {
        if (!FireAnimationEvent(gameObject(), *e))
            Warn("no operation '" + e->function + "' for an event of '" + comp.name + "'");
    }
}

void Animation::LateUpdate() {
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Copy: an event may play another clip or add one.
    std::vector<AnimationState*> playing;
    for (auto& s : states_)
        if (s->enabled) playing.push_back(s.get());
    // An event of an earlier state may have stopped this one. The pointers survive growth of
    // states_ because each state is its own heap object.
    for (AnimationState* s : playing)
        if (s->enabled) Advance(*s, dt, pose_);
}

}  // namespace kb
