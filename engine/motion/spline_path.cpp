// Paths: their waypoints, and the curve through them sampled by arc length in
// the path object's own space, so a path that rides on a moving bus moves
// with it and its samples stay valid.
#include <algorithm>
#include <cmath>

#include "engine/tween/enum_names.h"
#include "platform/path_follower.h"

namespace kb {

KB_REFLECT(PathWaypoint) {
    t.field("position", &PathWaypoint::position).field("rotation", &PathWaypoint::rotation);
}
KB_REFLECT(SplinePath) {
    t.field("useChildren", &SplinePath::useChildren)
        .field("waypoints", &SplinePath::waypoints)
        .field("interpolation", &SplinePath::interpolation);
}

namespace {

// Samples per spline segment: enough that the sampled length is within a
// fraction of a percent of the true one for the gentle curves of a walk.
constexpr int kSamplesPerSegment = 16;

const std::pair<SplinePath::Interpolation, const char*> kInterpNames[] = {
    {SplinePath::Interpolation::Linear, "Linear"},
    {SplinePath::Interpolation::CatmullRom, "CatmullRom"}};

Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
           0.5f;
}

}  // namespace

std::vector<PathWaypoint> SplinePath::LocalWaypoints() const {
    if (!useChildren) return waypoints;
    std::vector<PathWaypoint> out;
    const Transform* self = transform();
    if (!self) return out;
    for (const Transform* c : self->children()) {
        if (!c->gameObject() || c->gameObject()->destroyed()) continue;
        // Direct children: their local pose is already in this space.
        out.push_back({c->localPosition(), c->localRotation()});
    }
    return out;
}

int SplinePath::waypointCount() const {
    return static_cast<int>(LocalWaypoints().size());
}

PathWaypoint SplinePath::GetWaypoint(int i) const {
    std::vector<PathWaypoint> local = LocalWaypoints();
    if (i < 0 || i >= static_cast<int>(local.size()) || !transform()) return {};
    const Transform* self = transform();
    return {self->TransformPoint(local[i].position),
            (self->rotation() * local[i].rotation).normalized()};
}

const SplinePath::Samples& SplinePath::samples() const {
    std::vector<PathWaypoint> local = LocalWaypoints();
    std::vector<Vec3> positions;
    positions.reserve(local.size());
    for (const auto& w : local) positions.push_back(w.position);
    if (positions == samples_.sourcePositions &&
        builtInterpolation_ == static_cast<int>(interpolation))
        return samples_;
    Samples s;
    s.sourcePositions = positions;
    const int n = static_cast<int>(positions.size());
    auto push = [&](Vec3 p, int seg, float t) {
        float d = s.points.empty() ? 0.f : s.cumulative.back() + Distance(s.points.back(), p);
        s.points.push_back(p);
        s.cumulative.push_back(d);
        s.segment.push_back(seg);
        s.segmentT.push_back(t);
    };
    if (n > 0) push(positions[0], 0, 0);
    for (int i = 0; i + 1 < n; ++i) {
        if (interpolation == Interpolation::Linear) {
            push(positions[i + 1], i, 1);
            continue;
        }
        // The ends are mirrored so the curve leaves the first point and reaches
        // the last one heading along the first and last legs.
        Vec3 p0 = i > 0 ? positions[i - 1] : positions[i] * 2.f - positions[i + 1];
        Vec3 p3 = i + 2 < n ? positions[i + 2] : positions[i + 1] * 2.f - positions[i];
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            float t = static_cast<float>(k) / kSamplesPerSegment;
            push(k == kSamplesPerSegment ? positions[i + 1]
                                         : CatmullRom(p0, positions[i], positions[i + 1], p3, t),
                 i, t);
        }
    }
    samples_ = std::move(s);
    builtInterpolation_ = static_cast<int>(interpolation);
    return samples_;
}

namespace {
float WorldScale(const Transform* t) {
    Vec3 s = t->lossyScale();
    float m = (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.f;
    return m > 0 ? m : 1.f;
}
}  // namespace

float SplinePath::length() const {
    const Samples& s = samples();
    if (s.cumulative.empty() || !transform()) return 0;
    return s.cumulative.back() * WorldScale(transform());
}

void SplinePath::Evaluate(float distance, Vec3& position, Vec3& tangent) const {
    const Samples& s = samples();
    const Transform* self = transform();
    position = self ? self->position() : Vec3{};
    tangent = self ? self->forward() : Vec3::forward();
    if (s.points.empty() || !self) return;
    if (s.points.size() == 1) {
        position = self->TransformPoint(s.points[0]);
        return;
    }
    const float local = std::clamp(distance / WorldScale(self), 0.f, s.cumulative.back());
    auto it = std::upper_bound(s.cumulative.begin(), s.cumulative.end(), local);
    size_t hi = std::min(static_cast<size_t>(it - s.cumulative.begin()), s.points.size() - 1);
    size_t lo = hi == 0 ? 0 : hi - 1;
    if (hi == lo) hi = lo + 1;
    float span = s.cumulative[hi] - s.cumulative[lo];
    float f = span > 0 ? (local - s.cumulative[lo]) / span : 1.f;
    position = self->TransformPoint(Lerp(s.points[lo], s.points[hi], f));
    // The direction of the sampled piece; coincident points borrow a neighbour's.
    Vec3 d = s.points[hi] - s.points[lo];
    for (size_t k = hi; d.sqrLength() < 1e-12f && k + 1 < s.points.size(); ++k)
        d = s.points[k + 1] - s.points[k];
    for (size_t k = lo; d.sqrLength() < 1e-12f && k > 0; --k) d = s.points[k] - s.points[k - 1];
    if (d.sqrLength() > 1e-12f) tangent = self->TransformDirection(d).normalized();
}

bool FieldCodec<SplinePath::Interpolation>::Read(SplinePath::Interpolation& v, const json& j,
                                                 RefContext*, std::string& err) {
    return detail::ReadNamedEnum(kInterpNames, v, j, err);
}
json FieldCodec<SplinePath::Interpolation>::Write(SplinePath::Interpolation v, RefContext*) {
    return detail::EnumName(kInterpNames, v);
}

}  // namespace kb
