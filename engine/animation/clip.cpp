// Clips: checking their content once, sampling them into poses, applying and
// blending poses, and finding the events that playback passed.
#include <algorithm>
#include <cmath>

#include "engine/animation/clip_internal.h"
#include "engine/tween/enum_names.h"
#include "platform/log.h"

namespace kb {

// Checks a clip's curves and events once into a sorted, flat form, then reads values from it at a
// given time. Sample turns the curves into a Pose, a list of target and value channels, without
// touching the objects; BlendPoses can mix two such lists, and ApplyPose does the writing.
// Playback keeps an unwrapped time: WrapClipTime folds it into the clip for sampling, while
// CollectEvents takes the span between two such times to find the events passed, which
// FireAnimationEvent then sends. Channels hold raw pointers to their targets, so a Pose should be
// applied soon after it is sampled.
KB_REFLECT(ClipKey) {
    t.field("time", &ClipKey::time).field("value", &ClipKey::value);
}
KB_REFLECT(ClipCurve) {
    t.field("path", &ClipCurve::path)
        .field("property", &ClipCurve::property)
        .field("interpolation", &ClipCurve::interpolation)
        .field("keys", &ClipCurve::keys);
}
KB_REFLECT(ClipEvent) {
    t.field("time", &ClipEvent::time)
        .field("function", &ClipEvent::function)
        .field("parameter", &ClipEvent::parameter);
}
KB_REFLECT(AnimationClip) {
    t.field("clipName", &AnimationClip::clipName)
        .field("length", &AnimationClip::length)
        .field("wrapMode", &AnimationClip::wrapMode)
        .field("curves", &AnimationClip::curves)
        .field("events", &AnimationClip::events);
}

namespace {

// These strings are the stored form of the wrap mode, used by the codec at the end for reading and
// writing.
const std::pair<WrapMode, const char*> kWrapNames[] = {{WrapMode::Default, "Default"},
                                                       {WrapMode::Once, "Once"},
                                                       {WrapMode::Loop, "Loop"},
                                                       {WrapMode::PingPong, "PingPong"},
                                                       {WrapMode::ClampForever, "ClampForever"}};

// Parses a property name into its kind, axis and width; false when unknown.
bool ParseProperty(const std::string& p, AnimationClip::Compiled::Curve& c) {
    static const std::pair<const char*, int> kVec[] = {{"localPosition", kLocalPosition},
                                                       {"localEulerAngles", kLocalEuler},
                                                       {"localScale", kLocalScale}};
    for (auto [name, kind] : kVec) {
        std::string n = name;
        if (p == n) {
            c.kind = kind;
            c.width = 3;
            return true;
        }
        // Matches one axis only: "localPosition.y" gives component 1 and width 1, and a letter
        // other than x, y or z is refused.
        if (p.size() == n.size() + 2 && p.compare(0, n.size(), n) == 0 && p[n.size()] == '.') {
            char axis = p.back();
            if (axis < 'x' || axis > 'z') return false;
            c.kind = kind;
            c.component = axis - 'x';
            c.width = 1;
            return true;
        }
    }
    if (p == "localRotation") {
        c.kind = kLocalRotation;
        c.width = 4;
        return true;
    }
    if (p == "active") {
        c.kind = kActive;
        c.width = 1;
        // Forced to step whatever interpolation the curve names, so an object switches at its key
        // and not halfway between two keys.
        c.constant = true;
        return true;
    }
    // What is left must be a component type and a field with exactly one dot between them:
    // "Light.intensity" splits into "Light" and "intensity", while "A.b.c" is refused. Whether
    // they exist is found out only in Sample, on the actual object.
    auto dot = p.find('.');
    if (dot != std::string::npos && dot > 0 && dot + 1 < p.size() &&
        p.find('.', dot + 1) == std::string::npos) {
        c.kind = kField;
        c.typeName = p.substr(0, dot);
        c.fieldName = p.substr(dot + 1);
        c.width = 1;
        return true;
    }
    return false;
}

Transform* Resolve(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    // An empty path means the root object itself.
    return path.empty() ? root->transform() : root->transform()->Find(path);
}

}  // namespace

// Prefers the name given in the clip, then the last path part of the resource name or object name:
// "anims/hero/run" gives "run".
std::string AnimationClip::displayName() const {
    if (!clipName.empty()) return clipName;
    const std::string& n = !resourceName.empty() ? resourceName : name();
    auto slash = n.find_last_of('/');
    return slash == std::string::npos ? n : n.substr(slash + 1);
}

float AnimationClip::Length() const {
    return compiled().length;
}

// Built on first use and kept, so edits made to the clip afterwards do not show while compiled_ is
// set. A bad curve or event is logged and left out, and the rest of the clip still plays.
const AnimationClip::Compiled& AnimationClip::compiled() const {
    if (compiled_) return *compiled_;
    auto c = std::make_shared<Compiled>();
    c->name = displayName();
    c->wrap = wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode;
    float lastTime = 0;
    for (size_t i = 0; i < curves.size(); ++i) {
        const ClipCurve& src = curves[i];
        Compiled::Curve cur;
        cur.path = src.path;
        auto fail = [&](const std::string& why) {
            Debug::Log("AnimationClip '" + c->name + "': curve " + std::to_string(i) + " (" +
                       src.path + " " + src.property + ") left out: " + why);
        };
        if (!ParseProperty(src.property, cur)) {
            fail("unknown property");
            continue;
        }
        if (src.interpolation == "constant")
            cur.constant = true;
        else if (src.interpolation != "linear") {
            fail("unknown interpolation '" + src.interpolation + "'");
            continue;
        }
        if (src.keys.empty()) {
            fail("no keys");
            continue;
        }
        std::vector<ClipKey> keys = src.keys;
        // Sampling searches the times by halves, so they must ascend. The stable sort keeps
        // authored order for keys at one time; from that time on the last of them counts, which
        // gives a jump.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
        bool ok = true;
        for (size_t k = 0; k < keys.size() && ok; ++k) {
            // Each key must hold exactly width values, because Sample finds key k at offset k *
            // width in one flat array.
            if (static_cast<int>(keys[k].value.size()) != cur.width) {
                fail("key at " + std::to_string(keys[k].time) + " has " +
                     std::to_string(keys[k].value.size()) + " values, expected " +
                     std::to_string(cur.width));
                ok = false;
            } else if (!std::isfinite(keys[k].time) || keys[k].time < 0) {
                fail("key time out of range");
                ok = false;
            }
        }
        if (!ok) continue;
        for (const ClipKey& k : keys) {
            cur.times.push_back(k.time);
            cur.values.insert(cur.values.end(), k.value.begin(), k.value.end());
        }
        // Only curves that passed the checks count towards the length.
        lastTime = std::max(lastTime, keys.back().time);
        c->curves.push_back(std::move(cur));
    }
    for (const ClipEvent& e : events) {
        if (e.function.empty() || !std::isfinite(e.time) || e.time < 0) {
            Debug::Log("AnimationClip '" + c->name + "': event at " + std::to_string(e.time) +
                       " left out: no operation name or a bad time");
            continue;
        }
        c->events.push_back(e);
        lastTime = std::max(lastTime, e.time);
    }
    // Events at the same time keep their authored order, and CollectEvents preserves it with a
    // stable sort of its own.
    std::stable_sort(c->events.begin(), c->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    // A positive, finite length in the clip wins; otherwise the clip ends at its last key or
    // event. With keys up to 1.5 and an event at 2, the length is 2.
    c->length = length > 0 && std::isfinite(length) ? length : lastTime;
    compiled_ = c;
    return *compiled_;
}

// Folds an unbounded playback time into 0..len. Modes other than Loop and PingPong hold the
// nearest end.
float WrapClipTime(float time, float len, WrapMode wrap) {
    if (len <= 0) return 0;
    if (wrap == WrapMode::Loop) {
        float t = std::fmod(time, len);
        // fmod keeps the sign of its input: with a length of 1, -0.25 stays -0.25 and is moved to
        // 0.75. A time of exactly one length gives 0, the first pose.
        return t < 0 ? t + len : t;
    }
    if (wrap == WrapMode::PingPong) {
        float t = std::fmod(time, 2 * len);
        if (t < 0) t += 2 * len;
        // The second half of the double period runs back: with a length of 1, time 1.5 gives 0.5.
        return t <= len ? t : 2 * len - t;
    }
    return std::clamp(time, 0.f, len);
}

// Appends the events passed between two unwrapped times, in the order playback met them. The
// pointers go into c.events, so the compiled clip has to outlive their use.
void CollectEvents(const AnimationClip::Compiled& c, WrapMode wrap, float from, float to,
                   bool fresh, std::vector<const ClipEvent*>& out) {
    if (c.events.empty()) return;
    const bool forward = to >= from;
    const float len = c.length;
    std::vector<std::pair<float, const ClipEvent*>> hits;
    auto consider = [&](float at, const ClipEvent* e) {
        // The start is left out and the end counted in, so an event exactly on a frame boundary
        // fires in one step and not again in the next. A fresh state counts its start too, or an
        // event at time 0 would be lost.
        bool in = forward ? (at > from || (fresh && at >= from)) && at <= to
                          : (at < from || (fresh && at <= from)) && at >= to;
        if (in) hits.emplace_back(at, e);
    };
    if (!Repeats(wrap) || len <= 0) {
        // Once playback has passed the end, both times clamp to the same value and the check below
        // returns, so an event on the last frame does not repeat.
        float a = std::clamp(from, 0.f, std::max(len, 0.f));
        float b = std::clamp(to, 0.f, std::max(len, 0.f));
        if (a == b && !fresh) return;
        const float saveFrom = from, saveTo = to;
        // consider captures from and to by reference, so assigning them here is what makes it test
        // the clamped span.
        from = a;
        to = b;
        for (const ClipEvent& e : c.events) consider(e.time, &e);
        from = saveFrom;
        to = saveTo;
    } else {
        const float period = wrap == WrapMode::PingPong ? 2 * len : len;
        float lo = std::min(from, to), hi = std::max(from, to);
        // Visits each period the span touches. Looping with length 1 from 0.9 to 1.2, periods 0
        // and 1 are tried, and an event at 0.1 is found in period 1 at 1.1.
        long first = std::max(0L, static_cast<long>(std::floor(lo / period)));
        long last = static_cast<long>(std::floor(hi / period));
        last = std::min(last, first + 1000);  // a stalled frame does not fire forever
        for (long k = first; k <= last; ++k) {
            float base = static_cast<float>(k) * period;
            for (const ClipEvent& e : c.events) {
                consider(base + e.time, &e);
                // On the way back an event is met again at its mirrored time: with a length of 1,
                // one at 0.25 also lies at 1.75. An event at the very end is its own mirror and
                // would fire twice without this test.
                if (wrap == WrapMode::PingPong && e.time < len)
                    consider(base + 2 * len - e.time, &e);
            }
        }
    }
    // Hits were gathered period by period and mirrored ones out of turn, so they are put in
    // playback order, descending when time runs backwards.
    std::stable_sort(hits.begin(), hits.end(), [forward](auto& x, auto& y) {
        return forward ? x.first < y.first : x.first > y.first;
    });
    for (auto& h : hits) out.push_back(h.second);
}

// Adds one channel per curve whose target is found under root. Others are skipped with one log
// line each, remembered in the clip's warned set and so shared by the objects that play it.
void AnimationClip::Sample(GameObject* root, float time, Pose& out) const {
    const Compiled& c = compiled();
    // Only clamps; a looping caller must wrap the time first, as Animator::Apply does.
    const float t = std::clamp(time, 0.f, std::max(c.length, 0.f));
    for (const Compiled::Curve& cur : c.curves) {
        Transform* tr = Resolve(root, cur.path);
        if (!tr) {
            if (c.warned.insert(cur.path).second)
                Debug::Log("AnimationClip '" + c.name + "': no object '" + cur.path + "' under '" +
                           (root ? root->name() : std::string("?")) + "'");
            continue;
        }
        PoseChannel ch;
        ch.kind = cur.kind;
        ch.component = cur.component;
        if (cur.kind == kActive) {
            ch.target = tr->gameObject();
        } else if (cur.kind == kField) {
            Component* comp = tr->gameObject()->GetComponent(cur.typeName);
            const FieldInfo* f =
                comp && comp->typeInfo() ? comp->typeInfo()->FindField(cur.fieldName) : nullptr;
            // Only float fields can be animated, since the channel carries a float that ApplyPose
            // hands to the field's reader.
            if (!f || f->typeName != "float") {
                if (c.warned.insert(cur.path + "|" + cur.typeName + "." + cur.fieldName).second)
                    Debug::Log("AnimationClip '" + c.name + "': no float field " + cur.typeName +
                               "." + cur.fieldName + " on '" + tr->gameObject()->name() + "'");
                continue;
            }
            ch.target = comp;
            ch.field = f;
        } else {
            ch.target = tr;
        }
        // Key interval: the last key at or before t, and the next one.
        auto it = std::upper_bound(cur.times.begin(), cur.times.end(), t);
        size_t hi = static_cast<size_t>(it - cur.times.begin());
        size_t lo = hi == 0 ? 0 : hi - 1;
        if (hi >= cur.times.size()) hi = cur.times.size() - 1;
        float w = 0;
        // A constant curve keeps w at 0 and so shows the key at lo until the next one is reached.
        if (!cur.constant && hi != lo) {
            float span = cur.times[hi] - cur.times[lo];
            w = span > 0 ? (t - cur.times[lo]) / span : 1;
        }
        const float* a = &cur.values[lo * cur.width];
        const float* b = &cur.values[hi * cur.width];
        if (cur.kind == kLocalRotation) {
            // Key values are authored numbers and need not have unit length, so both are
            // normalized before Slerp, which expects unit quaternions.
            Quat q = Slerp(Quat{a[0], a[1], a[2], a[3]}.normalized(),
                           Quat{b[0], b[1], b[2], b[3]}.normalized(), w);
            ch.v[0] = q.x, ch.v[1] = q.y, ch.v[2] = q.z, ch.v[3] = q.w;
        } else {
            for (int i = 0; i < cur.width; ++i) ch.v[i] = a[i] + (b[i] - a[i]) * w;
        }
        out.push_back(ch);
    }
}

// Poses the object directly at a time, without wrapping it or firing events; a time past the end
// shows the last pose.
void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    Pose p;
    Sample(root, time, p);
    ApplyPose(p);
}

namespace {
// A component below 0 replaces the whole vector; otherwise one axis is written and the other two
// keep what the caller read from the transform.
void SetVec(Vec3& v, const PoseChannel& ch) {
    if (ch.component < 0)
        v = {ch.v[0], ch.v[1], ch.v[2]};
    else
        (ch.component == 0 ? v.x : ch.component == 1 ? v.y : v.z) = ch.v[0];
}
}  // namespace

// Channels are written in list order, so a later one for the same property wins, and separate x, y
// and z curves add up because each reads the current value first.
void ApplyPose(const Pose& pose) {
    for (const PoseChannel& ch : pose) {
        switch (ch.kind) {
            case kLocalPosition: {
                auto* t = static_cast<Transform*>(ch.target);
                Vec3 v = t->localPosition();
                SetVec(v, ch);
                t->setLocalPosition(v);
                break;
            }
            case kLocalEuler: {
                auto* t = static_cast<Transform*>(ch.target);
                Vec3 v = ch.component < 0 ? Vec3{} : t->localEulerAngles();
                SetVec(v, ch);
                t->setLocalEulerAngles(v);
                break;
            }
            case kLocalScale: {
                auto* t = static_cast<Transform*>(ch.target);
                Vec3 v = t->localScale();
                SetVec(v, ch);
                t->setLocalScale(v);
                break;
            }
            case kLocalRotation:
                static_cast<Transform*>(ch.target)->setLocalRotation(
                    Quat{ch.v[0], ch.v[1], ch.v[2], ch.v[3]}.normalized());
                break;
            case kActive: {
                auto* g = static_cast<GameObject*>(ch.target);
                bool on = ch.v[0] >= 0.5f;
                // SetActive is called only on a change, so a clip that holds an object on does not
                // ask for it again each frame.
                if (g->activeSelf() != on) g->SetActive(on);
                break;
            }
            case kField: {
                auto* comp = static_cast<Component*>(ch.target);
                std::string err;
                ch.field->read(comp->typeInfo()->fromObject(comp), json(ch.v[0]), nullptr, err);
                break;
            }
        }
    }
}

// Mixes b into a by weight w, where 0 is a and 1 is b. out must not be the same object as b,
// because it is overwritten with a before b is read.
void BlendPoses(const Pose& a, const Pose& b, float w, Pose& out) {
    out = a;
    for (const PoseChannel& cb : b) {
        auto it = std::find_if(out.begin(), out.end(), [&](const PoseChannel& x) {
            // The component is part of the match, so a whole-vector position and an x-only one
            // stay separate channels. The one from b is appended and so applied last.
            return x.target == cb.target && x.kind == cb.kind && x.component == cb.component &&
                   x.field == cb.field;
        });
        if (it == out.end()) {
            // A channel found in only one pose is used at full strength whatever w is; it does not
            // fade in or out.
            out.push_back(cb);
            continue;
        }
        if (cb.kind == kActive) {
            // On and off cannot be mixed, so the value switches to b's halfway through the fade.
            if (w >= 0.5f) it->v[0] = cb.v[0];
        } else if (cb.kind == kLocalRotation) {
            Quat q = Slerp(Quat{it->v[0], it->v[1], it->v[2], it->v[3]},
                           Quat{cb.v[0], cb.v[1], cb.v[2], cb.v[3]}, w);
            it->v[0] = q.x, it->v[1] = q.y, it->v[2] = q.z, it->v[3] = q.w;
        } else {
            for (int i = 0; i < 4; ++i) it->v[i] = it->v[i] + (cb.v[i] - it->v[i]) * w;
        }
    }
}

// Returns false without an object, and otherwise what SendMessage reports; Animator::Step turns
// false into a warning. An event without a parameter passes a default Value.
bool FireAnimationEvent(GameObject* obj, const ClipEvent& e) {
    if (!obj) return false;
    Value arg;
    if (!e.parameter.empty()) arg = e.parameter;
    return obj->SendMessage(e.function, arg);
}

// Wrap modes are read and written by name through kWrapNames, not as numbers.
bool FieldCodec<WrapMode>::Read(WrapMode& v, const json& j, RefContext*, std::string& err) {
    return detail::ReadNamedEnum(kWrapNames, v, j, err);
}
json FieldCodec<WrapMode>::Write(WrapMode v, RefContext*) {
    return detail::EnumName(kWrapNames, v);
}

}  // namespace kb
