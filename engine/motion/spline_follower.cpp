// The follower: distance along the current path grows by speed x scaled frame
// time in Update; the object is placed on the curve each frame and, at the
// end, exactly on the last waypoint before the arrival is raised once.
#include <algorithm>

#include "engine/tween/enum_names.h"
#include "platform/log.h"
#include "platform/path_follower.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(SplineFollower) {
    t.field("path", &SplineFollower::path)
        .field("speed", &SplineFollower::speed)
        .field("orientation", &SplineFollower::orientation)
        .field("arriveTarget", &SplineFollower::arriveTarget)
        .field("arriveOperation", &SplineFollower::arriveOperation)
        .op("Restart", &SplineFollower::Restart);
}

namespace {
// Read and Write below both go through this one table, so a new Orientation value needs a row here
// before it can be loaded or saved by name.
const std::pair<SplineFollower::Orientation, const char*> kOrientNames[] = {
    {SplineFollower::Orientation::None, "None"},
    {SplineFollower::Orientation::PathDirection, "PathDirection"},
    {SplineFollower::Orientation::Waypoints, "Waypoints"}};
}  // namespace

// Restarts at once only on an active follower; an inactive one just stores the path, and OnEnable
// starts the walk on it later.
void SplineFollower::SetPath(SplinePath* p) {
    path = p;
    if (isActiveAndEnabled()) Restart();
}

// Takes a snapshot of `path` in walkingPath_, which the rest of the walk uses. Update compares the
// two to notice that `path` was assigned directly. With no path or no waypoints the follower stays
// idle and the object is not moved.
void SplineFollower::Restart() {
    walkingPath_ = path;
    distance_ = 0;
    arrived_ = false;
    SplinePath* p = walkingPath_.get();
    walking_ = p && p->waypointCount() > 0;
    if (walking_) PlaceAt(0);
}

// Measures against the path being walked, not `path`, which may already name another. After
// arrival it is 1 even for a path of zero length, where the division could not give it.
float SplineFollower::progress() const {
    if (arrived_) return 1;
    SplinePath* p = walkingPath_.get();
    float len = p ? p->length() : 0.f;
    return len > 0 ? std::clamp(distance_ / len, 0.f, 1.f) : 0.f;
}

// The id stored with the callback is the one returned; the counter moves on only afterwards, so
// ids are not reused when listeners are removed.
int SplineFollower::AddArriveListener(std::function<void(SplineFollower&)> fn) {
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void SplineFollower::RemoveArriveListener(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

void SplineFollower::OnEnable() {
    Restart();
}

void SplineFollower::OnDisable() {
    walking_ = false;
}

// Puts the object at world distance d along the walked path and turns it as `orientation` asks.
// With None the rotation is left as it is.
void SplineFollower::PlaceAt(float d) {
    SplinePath* p = walkingPath_.get();
    Transform* self = transform();
    if (!p || !self) return;
    Vec3 pos, tangent;
    p->Evaluate(d, pos, tangent);
    self->setPosition(pos);
    if (orientation == Orientation::PathDirection) {
        // A zero tangent has no direction to look along, so the last rotation is kept.
        if (tangent.sqrLength() > 1e-12f) self->setRotation(Quat::LookRotation(tangent));
    } else if (orientation == Orientation::Waypoints) {
        // Turn from one waypoint's rotation to the next across each segment.
        const SplinePath::Samples& s = p->samples();
        if (s.points.empty()) return;
        // length() is in world units while the samples are in the path's own space, so d is scaled
        // back. A curve of 10 local units under a scale of 2 has length 20, and d = 6 becomes 3.
        float scale =
            p->length() > 0 && s.cumulative.back() > 0 ? s.cumulative.back() / p->length() : 1.f;
        float local = std::clamp(d * scale, 0.f, s.cumulative.back());
        auto it = std::upper_bound(s.cumulative.begin(), s.cumulative.end(), local);
        size_t hi = std::min(static_cast<size_t>(it - s.cumulative.begin()), s.points.size() - 1);
        size_t lo = hi == 0 ? 0 : hi - 1;
        float span = s.cumulative[hi] - s.cumulative[lo];
        // Samples that coincide have no span to divide by; the later one is taken.
        float f = span > 0 ? (local - s.cumulative[lo]) / span : 1.f;
        int seg = s.segment[hi];
        // The sample before the first one of a segment belongs to the previous segment, where its
        // segmentT is 1, so this segment must start from 0. With linear legs ending at 4 and 10,
        // local 7 gives f = 0.5 and t = 0.5 on the second leg.
        float t0 = hi == 0 || s.segment[lo] != seg ? 0.f : s.segmentT[lo];
        float t = t0 + (s.segmentT[hi] - t0) * f;
        Quat a = p->GetWaypoint(seg).rotation;
        // The clamp matters for a single waypoint, which is then blended with itself.
        Quat b = p->GetWaypoint(std::min(seg + 1, p->waypointCount() - 1)).rotation;
        self->setRotation(Slerp(a, b, t));
    }
}

// State is settled and the object placed before any listener runs, so a listener sees progress()
// at 1 and can call Restart without having its new walk overwritten here.
void SplineFollower::Arrive() {
    SplinePath* p = walkingPath_.get();
    walking_ = false;
    arrived_ = true;
    if (p) {
        distance_ = p->length();
        PathWaypoint last = p->GetWaypoint(p->waypointCount() - 1);
        Transform* self = transform();
        self->setPosition(last.position);
        if (orientation == Orientation::Waypoints) {
            self->setRotation(last.rotation);
        } else if (orientation == Orientation::PathDirection) {
            Vec3 pos, tangent;
            p->Evaluate(distance_, pos, tangent);
            if (tangent.sqrLength() > 1e-12f && p->waypointCount() > 1)
                self->setRotation(Quat::LookRotation(tangent));
        }
    }
    // Copy: a listener may add or remove listeners, or start another walk.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) {
        // One throwing listener is logged and the others are still called.
        try {
            fn(*this);
        } catch (const std::exception& e) {
            Debug::Log(std::string("Exception in an arrival listener on '") + gameObject()->name() +
                       "': " + e.what());
        }
    }
    if (!arriveOperation.empty()) {
        // Without an arriveTarget the operation goes to the follower's own object.
        GameObject* target = arriveTarget ? arriveTarget.get() : gameObject();
        if (target && !target->SendMessage(arriveOperation))
            Debug::Log("SplineFollower on '" + gameObject()->name() + "': no operation '" +
                       arriveOperation + "' on '" + target->name() + "'");
    }
}

void SplineFollower::Update() {
    if (path.get() != walkingPath_.get()) {
        // Given another path: stand on its start, walk from the next frame, as
        // when switched on.
        Restart();
        return;
    }
    if (!walking_) return;
    SplinePath* p = walkingPath_.get();
    if (!p || p->gameObject()->destroyed() || p->waypointCount() == 0) {
        walking_ = false;  // the path went away mid-walk: no arrival
        return;
    }
    // Read anew each frame because the path's waypoints or scale may change during the walk.
    const float len = p->length();
    // A zero or negative speed holds the object in place; it does not walk backwards.
    if (speed > 0) distance_ += speed * Time::deltaTime();
    // Frame steps summed in float fall a hair short of round lengths.
    if (distance_ >= len - 1e-5f * std::max(1.f, len)) {
        // A path of zero length, such as one with a single waypoint, gets here on its first
        // walking frame whatever the speed.
        Arrive();
        return;
    }
    PlaceAt(distance_);
}

bool FieldCodec<SplineFollower::Orientation>::Read(SplineFollower::Orientation& v, const json& j,
                                                   RefContext*, std::string& err) {
    return detail::ReadNamedEnum(kOrientNames, v, j, err);
}
json FieldCodec<SplineFollower::Orientation>::Write(SplineFollower::Orientation v, RefContext*) {
    return detail::EnumName(kOrientNames, v);
}

}  // namespace kb
