/*
 * Draws a guide ribbon from this object to the bus, replanned on every Update. The agent supplies
 * the path's corners, Ribbon divides them into points dropped onto the road, and the line renderer
 * receives the result. Segments laid earlier are kept in `laid_` between calls, which saves
 * casting their rays again.
 */
#include "route/DisplayedPath.h"

#include <algorithm>
#include <cmath>

#include "platform/line_renderer.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "route/ShowGoldenPath.h"

namespace kb {

KB_REFLECT(DisplayedPath) {
    t.field("line", &DisplayedPath::line)
        .field("target", &DisplayedPath::target)
        .field("agent", &DisplayedPath::agent)
        .field("raise", &DisplayedPath::raise)
        .field("spacing", &DisplayedPath::spacing)
        .field("width", &DisplayedPath::width)
        .field("hideWithin", &DisplayedPath::hideWithin);
}

namespace {

// A path longer than this many points is laid coarser rather than longer:
// a ribbon across the whole map must not cost a ray per metre.
constexpr size_t kMostPoints = 256;

}  // namespace

// Casts down from `reach` above p to `reach` below it: with p.y 10 and reach 2, from 12 to 8.
// `height` is written only on success, so callers keep their own fallback.
bool RoadHeightUnder(Vec3 p, float reach, float& height) {
    Vec3 from = p + Vec3{0, reach, 0};
    for (const RaycastHit& h :
         Physics::RaycastAll(from, Vec3{0, -1, 0}, reach * 2, Physics::kDefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore)) {
        // The road is static: the bus, cars and people all have bodies.
        if (!h.collider || h.collider->isTrigger || h.rigidbody) continue;
        height = h.point.y;
        return true;
    }
    return false;
}

void DisplayedPath::Start() {
    if (!line) line = GetComponent<LineRenderer>();
    if (!agent) agent = GetComponent<NavMeshAgent>();
    // The bus may not exist yet; Update asks again while `target` is empty.
    if (!target) target = PlayerVehicleTransform();
    if (LineRenderer* l = line.get()) l->flat = true;
}

std::vector<Vec3> DisplayedPath::Ribbon(const std::vector<Vec3>& corners) {
    std::vector<Vec3> out;
    if (corners.size() < 2) return out;
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += Distance(corners[i - 1], corners[i]);
    // Rounding up can add one point per segment, so the corners are taken off the limit first. Two
    // corners leave 254: a 1270 m path gets a 5 m step instead of 3, while one up to 762 m keeps
    // the default spacing.
    const size_t budget =
        kMostPoints > corners.size() * 2 ? kMostPoints - corners.size() : corners.size();
    const float step = std::max({spacing, 0.5f, total / static_cast<float>(budget)});
    // Ends that moved by less than this keep the segment as it was laid.
    constexpr float kSame = 1e-3f;
    std::vector<Segment> now;
    now.reserve(corners.size() - 1);
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const Vec3 a = corners[i], b = corners[i + 1];
        auto same = [&](const Segment& s) {
            return Distance(s.from, a) < kSame && Distance(s.to, b) < kSame;
        };
        auto old = std::find_if(laid_.begin(), laid_.end(), same);
        // Old points are reused only while the step equals `spacing`. On a longer path the step
        // varies with the total length, so every segment is laid anew.
        if (old != laid_.end() && std::fabs(step - spacing) < kSame) {
            now.push_back(std::move(*old));
            continue;
        }
        Segment s{a, b, {}};
        // A 10 m segment at step 3 gives n = 4, with points at 0, 2.5, 5 and 7.5 m. Its end is
        // left to the next segment's first point, or to the closing point below, so no corner is
        // doubled.
        const int n = std::max(1, static_cast<int>(std::ceil(Distance(a, b) / step)));
        for (int k = 0; k < n; ++k) s.points.push_back(Lerp(a, b, static_cast<float>(k) / n));
        for (Vec3& p : s.points) {
            float ground = 0;
            // Within a couple of metres of the path: never a bridge overhead.
            p.y = (RoadHeightUnder(p, 2.0f, ground) ? ground : p.y) + raise;
        }
        now.push_back(std::move(s));
    }
    laid_ = std::move(now);
    for (const Segment& s : laid_) out.insert(out.end(), s.points.begin(), s.points.end());
    Vec3 end = corners.back();
    float ground = 0;
    end.y = (RoadHeightUnder(end, 2.0f, ground) ? ground : end.y) + raise;
    out.push_back(end);
    return out;
}

void DisplayedPath::Update() {
    if (!target) target = PlayerVehicleTransform();
    LineRenderer* l = line.get();
    NavMeshAgent* a = agent.get();
    Transform* to = target.get();
    if (!l || !a || !to) return;
    a->SetDestination(to->position());
    a->isStopped = true;  // it plans, it never drives
    std::vector<Vec3> corners = a->path().corners;
    if (corners.size() < 2) return;
    // The ribbon must begin at the object itself, whatever point the agent planned from.
    corners[0] = transform()->position();
    std::vector<Vec3> ribbon = Ribbon(corners);
    float length = 0;
    for (size_t i = 1; i < ribbon.size(); ++i) length += Distance(ribbon[i], ribbon[i - 1]);
    // Length is measured along the laid ribbon, not straight to the bus, so a winding path stays
    // visible even when the bus is close by.
    l->setEnabled(length >= hideWithin);
    l->SetPositions(ribbon);
    l->flat = true;
    l->startWidth = width;
    l->endWidth = width;
}

}  // namespace kb
