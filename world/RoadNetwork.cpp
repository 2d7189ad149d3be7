/*
 * Checks lists of junctions and roads into a graph, and turns a chain of junctions through it into
 * a line to drive along. Build comes first: it fills the vectors and the two indexes that the
 * lookups read. MakeRoute resolves its ids through those lookups, rounds the corners, and hands
 * matching lists of points, headings and kerb offsets to a LanePath, which adds running distances.
 * At, KerbPointAt and Nearest then work in metres along that path without going back to the
 * network.
 */
#include "world/RoadNetwork.h"

#include <algorithm>
#include <cmath>

namespace kb {

KB_REFLECT(RoadJunction) {
    t.field("id", &RoadJunction::id).field("position", &RoadJunction::position);
}

KB_REFLECT(RoadLink) {
    t.field("from", &RoadLink::from)
        .field("to", &RoadLink::to)
        .field("width", &RoadLink::width)
        .field("surface", &RoadLink::surface);
}

namespace {

// The wrapped difference b - a of two headings, in (-180, 180].
float TurnBetween(float a, float b) {
    // fmod keeps the dividend's sign, so both corrections are needed: 350 to 10 gives -340 and
    // then 20, a right turn; 10 to 350 gives 340 and then -20.
    float d = std::fmod(b - a, 360.f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

float Normalised(float h) {
    float r = std::fmod(h, 360.f);
    return r < 0 ? r + 360 : r;
}

Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

// 0 points along +z and 90 along +x, as atan2 takes x first here; height is ignored and a zero
// vector gives 0.
float HeadingOf(Vec3 d) {
    return Normalised(std::atan2(d.x, d.z) * kRad2Deg);
}

Vec3 ForwardOf(float heading) {
    float r = heading * kDeg2Rad;
    return {std::sin(r), 0, std::cos(r)};
}

Vec3 RightOf(float heading) {
    float r = heading * kDeg2Rad;
    return {std::cos(r), 0, -std::sin(r)};
}

// ---- LanePath -----------------------------------------------------------------

LanePath::LanePath(std::vector<Vec3> points, std::vector<float> headings,
                   std::vector<float> kerbOffsets)
    : points_(std::move(points)),
      headings_(std::move(headings)),
      kerbOffsets_(std::move(kerbOffsets)) {
    // Short lists are filled with their last value (0 if empty) and long ones cut, so all three
    // can be indexed like points_.
    auto pad = [n = points_.size()](std::vector<float>& v) {
        float last = v.empty() ? 0.f : v.back();
        v.resize(n, last);
    };
    pad(headings_);
    pad(kerbOffsets_);
    distances_.resize(points_.size(), 0.f);
    for (size_t i = 1; i < points_.size(); ++i)
        distances_[i] = distances_[i - 1] + Distance(points_[i - 1], points_[i]);
}

// Needs two points or more; with fewer, size() - 2 would wrap round. With distances 0, 10, 25, d =
// 10 gives segment 1, and d = 25 would give 2, which the final min brings back to 1.
size_t LanePath::SegmentAt(float d) const {
    // The last segment whose start is at or before d.
    auto it = std::upper_bound(distances_.begin(), distances_.end(), d);
    size_t i = it == distances_.begin() ? 0 : static_cast<size_t>(it - distances_.begin()) - 1;
    return std::min(i, points_.size() - 2);
}

LanePose LanePath::At(float d) const {
    LanePose pose;
    if (points_.empty()) return pose;
    if (points_.size() == 1) {
        pose.position = points_[0];
        pose.heading = headings_[0];
    } else {
        d = Clamp(d, 0.f, length());
        size_t i = SegmentAt(d);
        float span = distances_[i + 1] - distances_[i];
        float t = span > 1e-6f ? Clamp01((d - distances_[i]) / span) : 0.f;
        pose.position = Lerp(points_[i], points_[i + 1], t);
        // Turns the short way: halfway from 350 to 10 is 360, normalised to 0.
        pose.heading = Normalised(headings_[i] + TurnBetween(headings_[i], headings_[i + 1]) * t);
    }
    pose.forward = ForwardOf(pose.heading);
    pose.right = RightOf(pose.heading);
    return pose;
}

// The kerb offset is measured from the lane, not the road's centre line, and is blended between
// points so the kerb follows a change of width. A negative `beyond` gives a point short of the
// kerb.
Vec3 LanePath::KerbPointAt(float d, float beyond) const {
    if (points_.empty()) return {};
    LanePose p = At(d);
    float kerb = kerbOffsets_[0];
    if (points_.size() > 1) {
        d = Clamp(d, 0.f, length());
        size_t i = SegmentAt(d);
        float span = distances_[i + 1] - distances_[i];
        float t = span > 1e-6f ? Clamp01((d - distances_[i]) / span) : 0.f;
        kerb = Lerp(kerbOffsets_[i], kerbOffsets_[i + 1], t);
    }
    return p.position + p.right * (kerb + beyond);
}

// Projects p onto each segment as seen from above and keeps the closest; on a tie the earlier
// segment wins, since only a strictly smaller distance replaces it. `lateral` is positive to the
// right of the path.
float LanePath::Nearest(Vec3 p, float* lateral) const {
    if (points_.size() < 2) {
        if (lateral) *lateral = 0;
        return 0;
    }
    float best = std::numeric_limits<float>::infinity(), bestD = 0;
    Vec3 q = Flat(p);
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        Vec3 a = Flat(points_[i]), b = Flat(points_[i + 1]);
        Vec3 ab = b - a;
        float len2 = ab.sqrLength();
        float t = len2 > 1e-12f ? Clamp01(Dot(q - a, ab) / len2) : 0.f;
        float dist = (q - (a + ab * t)).sqrLength();
        if (dist < best) {
            best = dist;
            // The fraction found on the flat plan is applied to the stored distances, so the
            // result suits At: t = 0.3 on a segment from 20 to 30 gives 23.
            bestD = distances_[i] + (distances_[i + 1] - distances_[i]) * t;
        }
    }
    if (lateral) {
        LanePose pose = At(bestD);
        *lateral = Dot(q - Flat(pose.position), pose.right);
    }
    return bestD;
}

// ---- RoadNetwork ----------------------------------------------------------------

bool RoadNetwork::Build(const std::vector<RoadJunction>& junctions,
                        const std::vector<RoadLink>& roads, std::string& err) {
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < junctions.size(); ++i) {
        const RoadJunction& j = junctions[i];
        std::string where = "junctions[" + std::to_string(i) + "]";
        if (j.id.empty()) {
            err = where + ": a junction needs an id";
            return false;
        }
        // A NaN coordinate would slip through the distance test further down, as comparing it is
        // false.
        if (!Finite(j.position)) {
            err = where + ": " + Quote(j.id) + " has no finite position";
            return false;
        }
        if (!index.emplace(j.id, i).second) {
            err = where + ": junction " + Quote(j.id) + " is listed twice";
            return false;
        }
    }
    std::map<std::pair<std::string, std::string>, size_t> links;
    for (size_t i = 0; i < roads.size(); ++i) {
        const RoadLink& r = roads[i];
        std::string where = "roads[" + std::to_string(i) + "]";
        for (const std::string* end : {&r.from, &r.to})
            if (!index.count(*end)) {
                err = where + ": no junction " + Quote(*end);
                return false;
            }
        if (r.from == r.to) {
            err = where + ": a road from " + Quote(r.from) + " to itself";
            return false;
        }
        // Written as a negated range so that a NaN width fails too.
        if (!(r.width >= 1 && r.width <= 40)) {
            err = where + ": width " + std::to_string(r.width) + " m is outside 1..40 m";
            return false;
        }
        Vec3 a = junctions[index[r.from]].position, b = junctions[index[r.to]].position;
        if (Distance(Flat(a), Flat(b)) < 1) {
            err = where + ": " + Quote(r.from) + " and " + Quote(r.to) + " lie on one spot";
            return false;
        }
        // Sorting the two ids makes A-B and B-A one key; RoadBetween sorts the same way and so
        // works in either direction.
        auto key = std::minmax(r.from, r.to);
        if (!links.emplace(std::pair{key.first, key.second}, i).second) {
            err = where + ": a second road between " + Quote(r.from) + " and " + Quote(r.to);
            return false;
        }
    }
    // Nothing is stored until every check has passed, so a failed Build leaves the previous
    // network intact. The indexes hold positions in these vectors, so all four must be replaced
    // together.
    junctions_ = junctions;
    roads_ = roads;
    index_ = std::move(index);
    links_ = std::move(links);
    return true;
}

const RoadJunction* RoadNetwork::FindJunction(const std::string& id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &junctions_[it->second];
}

const RoadLink* RoadNetwork::RoadBetween(const std::string& a, const std::string& b) const {
    auto key = std::minmax(a, b);
    auto it = links_.find(std::pair{key.first, key.second});
    return it == links_.end() ? nullptr : &roads_[it->second];
}

std::vector<const RoadLink*> RoadNetwork::RoadsAt(const std::string& id) const {
    std::vector<const RoadLink*> out;
    for (const RoadLink& r : roads_)
        if (r.from == id || r.to == id) out.push_back(&r);
    return out;
}

// Works in three passes: find the junctions and roads, size an arc for each corner, then emit the
// points. `out` is written just at the end, so a refused route leaves it unchanged.
bool RoadNetwork::MakeRoute(const std::vector<std::string>& route, LanePath& out, std::string& err,
                            float cornerRadius) const {
    if (route.size() < 2) {
        err = "route: a route needs at least two junctions";
        return false;
    }
    const size_t n = route.size();
    std::vector<Vec3> at(n);
    for (size_t i = 0; i < n; ++i) {
        const RoadJunction* j = FindJunction(route[i]);
        if (!j) {
            err = "route[" + std::to_string(i) + "]: no junction " + Quote(route[i]);
            return false;
        }
        at[i] = j->position;
    }
    // Segment i runs from junction i to junction i + 1.
    std::vector<const RoadLink*> road(n - 1);
    std::vector<float> heading(n - 1), length(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        road[i] = RoadBetween(route[i], route[i + 1]);
        if (!road[i]) {
            err = "route[" + std::to_string(i + 1) + "]: no road from " + Quote(route[i]) + " to " +
                  Quote(route[i + 1]);
            return false;
        }
        Vec3 d = Flat(at[i + 1] - at[i]);
        heading[i] = HeadingOf(d);
        length[i] = d.length();
    }
    // Corner k (1..n-2) joins segments k-1 and k: its turn, tangent length and radius.
    std::vector<float> turn(n, 0.f), tangent(n, 0.f), radius(n, 0.f);
    for (size_t k = 1; k + 1 < n; ++k) {
        std::string where = "route[" + std::to_string(k) + "]: ";
        turn[k] = TurnBetween(heading[k - 1], heading[k]);
        float a = std::fabs(turn[k]);
        if (a > 150) {
            err = where + "the route turns back on itself at " + Quote(route[k]);
            return false;
        }
        // Leaves radius[k] at 0, which the emitting loop reads as a corner without an arc.
        if (a < 1) continue;  // straight on: no arc
        float half = std::tan(a * 0.5f * kDeg2Rad);
        // Each segment gives half its length to each end that turns, all of it
        // to an end that does not.
        float inLimit = length[k - 1] * (k - 1 >= 1 ? 0.5f : 0.9f);
        float outLimit = length[k] * (k + 2 < n ? 0.5f : 0.9f);
        // An arc of radius R starts R * tan(a / 2) before the corner. For 90 degrees and 12 m that
        // is 12 m; a middle segment of 20 m allows 10, so the radius shrinks to 10. Halving keeps
        // two arcs on one segment from overlapping.
        tangent[k] = std::min({cornerRadius * half, inLimit, outLimit});
        radius[k] = tangent[k] / half;
        // The lane on the inside of the turn runs at the smaller radius.
        float inner = turn[k] > 0 ? std::max(LaneOffset(*road[k - 1]), LaneOffset(*road[k])) : 0.f;
        // A right turn brings the lane nearer the arc's centre: radius 10 with offset 2 leaves 8
        // m, while radius 3.5 would leave 1.5 and be refused.
        if (radius[k] - inner < 2) {
            err = where + "the turn at " + Quote(route[k]) + " is too tight for its lane";
            return false;
        }
    }

    std::vector<Vec3> pts;
    std::vector<float> hs, kerbs;
    auto emit = [&](Vec3 centre, float h, float laneOff, float kerbOff) {
        Vec3 p = centre + RightOf(h) * laneOff;
        // Near-duplicate points are dropped from all three lists alike, so they stay in step.
        if (!pts.empty() && Distance(pts.back(), p) < 1e-3f) return;
        pts.push_back(p);
        hs.push_back(Normalised(h));
        kerbs.push_back(kerbOff);
    };
    auto laneOf = [](const RoadLink* r) { return RoadNetwork::LaneOffset(*r); };
    auto kerbOf = [](const RoadLink* r) { return r->width * 0.5f - RoadNetwork::LaneOffset(*r); };
    emit(at[0], heading[0], laneOf(road[0]), kerbOf(road[0]));
    for (size_t k = 1; k + 1 < n; ++k) {
        const RoadLink* in = road[k - 1];
        const RoadLink* outRoad = road[k];
        if (radius[k] <= 0) {
            // Straight on; where the width changes the lane eases across.
            float ease = std::min({5.f, length[k - 1] * 0.4f, length[k] * 0.4f});
            // At most 0.4 of a segment here plus 0.5 for an arc at its other end stays under its
            // length, so the points keep their order along the road.
            emit(at[k] - ForwardOf(heading[k - 1]) * ease, heading[k - 1], laneOf(in), kerbOf(in));
            emit(at[k] + ForwardOf(heading[k]) * ease, heading[k], laneOf(outRoad),
                 kerbOf(outRoad));
            continue;
        }
        Vec3 start = at[k] - ForwardOf(heading[k - 1]) * tangent[k];
        Vec3 side = RightOf(heading[k - 1]) * (turn[k] > 0 ? 1.f : -1.f);
        // The centre lies on the side being turned to, so rotating `start` about it traces the
        // road's centre line; emit then moves each point onto the lane.
        Vec3 centre = start + side * radius[k];
        // No step exceeds 7.5 degrees: a turn of 90 gives 12 steps and 13 points, and small turns
        // still get 2 steps.
        int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(turn[k]) / 7.5f)));
        for (int s = 0; s <= steps; ++s) {
            float f = static_cast<float>(s) / static_cast<float>(steps);
            float h = heading[k - 1] + turn[k] * f;
            Vec3 c = centre + Quat::AngleAxis(turn[k] * f, Vec3::up()) * (start - centre);
            c.y = at[k].y;
            emit(c, h, Lerp(laneOf(in), laneOf(outRoad), f), Lerp(kerbOf(in), kerbOf(outRoad), f));
        }
    }
    emit(at[n - 1], heading[n - 2], laneOf(road[n - 2]), kerbOf(road[n - 2]));
    out = LanePath(std::move(pts), std::move(hs), std::move(kerbs));
    return true;
}

}  // namespace kb
