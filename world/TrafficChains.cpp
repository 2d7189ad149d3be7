/*
 * Lays linked trigger points over a built road network for cars and pedestrians, plus a zone at
 * each junction where roads meet. Build creates a switched-off "Traffic" object with the manager
 * in it, has the three Lay methods fill their groups, then switches the whole on. LayLanes and
 * LayWalks first collect plain points in one list, where links are indices, and Make turns the
 * finished list into objects. The Lay methods set up the same road style, so lanes, crossings and
 * zones agree on how far a junction reaches.
 */
#include "world/TrafficChains.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics.h"
#include "world/PedestrianSystemManager.h"
#include "world/RoadLayer.h"
#include "world/RoadNetwork.h"
#include "world/TrafficJunction.h"
#include "world/TrafficLayers.h"
#include "world/TrafficWaypoint.h"
#include "world/Waypoint.h"
#include "world/WorldBuilder.h"
#include "world/WorldParts.h"

namespace kb {

using namespace PedestrianSystem;

KB_REFLECT(TrafficChains) {
    t.field("pavementWidth", &TrafficChains::pavementWidth)
        .field("cornerClear", &TrafficChains::cornerClear)
        .field("laneSpacing", &TrafficChains::laneSpacing)
        .field("walkSpacing", &TrafficChains::walkSpacing)
        .field("junctionMargin", &TrafficChains::junctionMargin)
        .field("seed", &TrafficChains::seed)
        .field("maxSpawnLimit", &TrafficChains::maxSpawnLimit)
        .field("maxSpawnLimitraffic", &TrafficChains::maxSpawnLimitraffic)
        .field("pedestrianTemplates", &TrafficChains::pedestrianTemplates)
        .field("trafficTemplates", &TrafficChains::trafficTemplates)
        .op("Build", &TrafficChains::Build);
}

namespace {

constexpr float kLaneTrigger = 2.2f;  // radius; lane points lie 18 m apart
constexpr float kWalkTrigger = 0.5f;  // pavement and kerb points lie 2 m or more apart

// A point of a chain before it is made: where, its name, and the index of the
// point after it.
struct Pt {
    Vec3 at;
    std::string name;
    // Index into the same list; -1 means the chain ends here, and Make then sets neither a
    // rotation nor a next waypoint.
    int next = -1;
};

// Points from a to b (both included) about `spacing` apart.
void Spaced(std::vector<Pt>& out, Vec3 a, Vec3 b, float spacing, const std::string& name) {
    float len = Distance(a, b);
    // Rounds to whole gaps, so the real spacing differs a little: 50 m at 18 gives 3 gaps of about
    // 16.7 m. At least one gap keeps both ends and avoids dividing by zero, and a spacing below 1
    // m counts as 1.
    int n = std::max(1, static_cast<int>(std::lround(len / std::max(spacing, 1.f))));
    for (int k = 0; k <= n; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(n);
        // The number in the name is the place in the whole list, not in this stretch, so it keeps
        // rising from one chain to the next.
        out.push_back({a + (b - a) * t, name + "." + std::to_string(out.size()), -1});
    }
}

// Links each point to the one after it in [first, end).
void Chain(std::vector<Pt>& pts, size_t first, size_t end) {
    // The last point of the range is left unlinked for the caller to join on.
    for (size_t i = first; i + 1 < end; ++i) pts[i].next = static_cast<int>(i + 1);
}

// The trigger points themselves: each facing its next one, linked.
template <class W>
void Make(const std::vector<Pt>& pts, Transform* group, const std::string& tag, float radius,
          GameObject* managerObject) {
    auto* manager = managerObject->GetComponent<PedestrianSystemManager>();
    std::vector<W*> made;
    made.reserve(pts.size());
    for (const Pt& p : pts) {
        GameObject* g = GameObject::Create(p.name);
        g->transform()->SetParent(group, false);
        g->setTag(tag);
        g->layer = kTriggerLayer;
        g->transform()->setLocalPosition(p.at);
        if (p.next >= 0) {
            // Turned by yaw only: the height difference is dropped, so a point at a kerb does not
            // tilt. Points that coincide on the ground keep their default rotation, as there is no
            // direction to look in.
            Vec3 d = pts[static_cast<size_t>(p.next)].at - p.at;
            d.y = 0;
            if (d.sqrLength() > 1e-6f) g->transform()->setLocalRotation(Quat::LookRotation(d));
        }
        auto* c = g->AddComponent<SphereCollider>();
        c->isTrigger = true;
        c->radius = radius;
        auto* w = g->AddComponent<W>();
        w->manager = manager;
        made.push_back(w);
    }
    // A second pass, because a link may lead to a point later in the list, whose component does
    // not exist while the first pass runs.
    for (size_t i = 0; i < pts.size(); ++i)
        if (pts[i].next >= 0) made[i]->nextWaypoint = made[static_cast<size_t>(pts[i].next)];
}

}  // namespace

// Lays the chains only if the world is already generated and has none. Otherwise it does nothing,
// and Build has to be called once the world is there.
void TrafficChains::Awake() {
    Transform* gen = transform()->Find("Generated");
    if (gen && !gen->Find("Traffic")) Build();
}

// Returns false and logs the reason when there is no usable world or the chains exist. Both checks
// come before the first object is created, so a refusal leaves no half-made "Traffic" behind.
bool TrafficChains::Build() {
    Transform* gen = transform()->Find("Generated");
    auto* builder = GetComponent<WorldBuilder>();
    RoadNetwork net;
    std::string err;
    if (!gen || !builder || !builder->Network(net, err)) {
        Debug::Log("TrafficChains '" + gameObject()->name() + "': no built world to lay chains in" +
                   (err.empty() ? "" : " (" + err + ")"));
        return false;
    }
    if (gen->Find("Traffic")) {
        Debug::Log("TrafficChains '" + gameObject()->name() + "': the chains are laid already");
        return false;
    }
    SetUpTrafficLayers();
    GameObject* root = GameObject::Create("Traffic");
    root->SetActive(false);  // every trigger wakes at once, with its links in place
    root->transform()->SetParent(gen, false);
    GameObject* sys = GameObject::Create("PedestrianSystem");
    sys->transform()->SetParent(root->transform(), false);
    // Has to be added before the lanes and walks are laid, since Make reads this component from
    // the object and hands it to every point.
    auto* m = sys->AddComponent<PedestrianSystemManager>();
    m->maxSpawnLimit = maxSpawnLimit;
    m->maxSpawnLimitraffic = maxSpawnLimitraffic;
    m->pedestrianTemplates = pedestrianTemplates;
    m->trafficTemplates = trafficTemplates;
    m->moversParent = sys->transform();
    GameObject* lanes = GameObject::Create("Lanes");
    lanes->transform()->SetParent(root->transform(), false);
    GameObject* walks = GameObject::Create("Walks");
    walks->transform()->SetParent(root->transform(), false);
    GameObject* zones = GameObject::Create("Junctions");
    zones->transform()->SetParent(root->transform(), false);
    LayLanes(net, lanes->transform(), sys);
    LayWalks(net, walks->transform(), sys);
    LayJunctions(net, zones->transform());
    root->SetActive(true);
    return true;
}

// Works in two passes: the first lays both directions of every road as separate lanes, the second
// joins each lane's last point to the first point of another. The joins need the start index of
// lanes that may come later in the list, so the passes cannot be merged.
void TrafficChains::LayLanes(const RoadNetwork& net, Transform* group, GameObject* manager) {
    RoadStyle style;
    style.pavement = pavementWidth;
    style.cornerClear = cornerClear;
    struct Lane {
        std::string from, to;
        size_t first = 0, last = 0;
        const RoadLink* road = nullptr;
    };
    std::vector<Pt> pts;
    std::vector<Lane> all;
    for (const RoadLink& r : net.roads())
        for (int dir = 0; dir < 2; ++dir) {
            // The address of the road serves as its identity below, telling a lane's opposite
            // direction from other roads. It stays valid because r refers into the network's own
            // list.
            Lane l{dir ? r.to : r.from, dir ? r.from : r.to, 0, 0, &r};
            Vec3 pa = net.FindJunction(l.from)->position, pb = net.FindJunction(l.to)->position;
            // Right is taken from the direction of travel, so it flips for the way back and each
            // lane lies on its own right-hand side. On a 10 m road both are 2.5 m off the middle.
            Vec3 f = ForwardOf(HeadingOf(pb - pa)), right = RightOf(HeadingOf(pb - pa));
            float off = RoadNetwork::LaneOffset(r);
            // Lanes stop at the edge of the junction patches; the gap between is crossed by the
            // link from one lane's end to the next one's start.
            Vec3 a = pa + f * JunctionHalf(net, l.from, style) + right * off;
            Vec3 b = pb - f * JunctionHalf(net, l.to, style) + right * off;
            a.y = b.y = kRoadTop;
            l.first = pts.size();
            Spaced(pts, a, b, laneSpacing, l.from + "-" + l.to);
            l.last = pts.size() - 1;
            Chain(pts, l.first, pts.size());
            all.push_back(l);
        }
    const unsigned s = static_cast<unsigned>(seed);
    for (size_t i = 0; i < all.size(); ++i) {
        const Lane& in = all[i];
        std::vector<size_t> out;
        // Lanes leaving the junction by another road; the way back is left out here, so a car
        // turns round only at a dead end.
        for (size_t k = 0; k < all.size(); ++k)
            if (all[k].from == in.to && all[k].road != in.road) out.push_back(k);
        if (out.empty()) {
            // A dead end: round the junction's middle and back up the road.
            for (size_t k = 0; k < all.size(); ++k)
                if (all[k].road == in.road && k != i) out.push_back(k);
            if (out.empty()) continue;
            Vec3 c = net.FindJunction(in.to)->position;
            c.y = kRoadTop;
            // Appending is harmless to the links made so far, since they are indices and earlier
            // points do not move in the order.
            pts.push_back(
                {c, in.from + "-" + in.to + ".turn", static_cast<int>(all[out[0]].first)});
            pts[in.last].next = static_cast<int>(pts.size() - 1);
            continue;
        }
        // Scales a hash of the seed and lane index to a choice: with 3 exits, 0.5 gives 1.5 and so
        // exit 1. The upper limit keeps a value of 1 from indexing past the end.
        size_t pick =
            std::min(out.size() - 1, static_cast<size_t>(Hash01(s, static_cast<int>(i), 3) *
                                                         static_cast<float>(out.size())));
        pts[in.last].next = static_cast<int>(all[out[pick]].first);
    }
    Make<TrafficWaypoint>(pts, group, "Trafficwaypoint", kLaneTrigger, manager);
    // Counts points, including those added for turning round, not lanes.
    lanes_ = static_cast<int>(pts.size());
}

void TrafficChains::LayJunctions(const RoadNetwork& net, Transform* group) {
    RoadStyle style;
    style.pavement = pavementWidth;
    style.cornerClear = cornerClear;
    for (const RoadJunction& j : net.junctions()) {
        float half = JunctionHalf(net, j.id, style);
        if (half <= 0) continue;  // no road meets there
        GameObject* g = GameObject::Create(j.id);
        g->transform()->SetParent(group, false);
        Vec3 at = j.position;
        at.y = kRoadTop;
        g->transform()->setLocalPosition(at);
        // A little past the patch: a car turning off a lane swings out.
        g->AddComponent<TrafficJunction>()->radius = half + junctionMargin;
    }
}

// Makes one closed walk per paved road: up the right pavement, across near the far end, down the
// left and across again. Walks of different roads are not linked to each other.
void TrafficChains::LayWalks(const RoadNetwork& net, Transform* group, GameObject* manager) {
    if (pavementWidth <= 0) return;
    RoadStyle style;
    style.pavement = pavementWidth;
    style.cornerClear = cornerClear;
    std::vector<Pt> pts;
    for (const RoadLink& r : net.roads()) {
        if (r.surface != "asphalt") continue;  // tracks and bridges have no pavements to walk
        Vec3 pa = net.FindJunction(r.from)->position, pb = net.FindJunction(r.to)->position;
        float heading = HeadingOf(pb - pa);
        Vec3 f = ForwardOf(heading), right = RightOf(heading);
        float ha = JunctionHalf(net, r.from, style), hb = JunctionHalf(net, r.to, style);
        // Needs more than 16 m of road between the junction patches. The crossing lines lie 2.2 m
        // inside each end, which leaves over 11.6 m of pavement between them.
        if (Distance(pa, pb) - ha - hb <= 16) continue;  // no zebra crossings on it
        // The crossings' lines, and the pavements' middles either side.
        Vec3 ca = pa + f * (ha + 2.2f), cb = pb - f * (hb + 2.2f);
        const float side = r.width * 0.5f + pavementWidth * 0.5f;
        // One metre either side of the kerb: on a 10 m road the points are 6 and 4 m from the
        // middle, so a walker steps down between them.
        const float kerbOut = r.width * 0.5f + 1.0f, kerbIn = r.width * 0.5f - 1.0f;
        // Height is replaced, not added to, so the junctions' own height plays no part.
        auto at = [&](Vec3 base, float lateral, float y) {
            Vec3 p = base + right * lateral;
            p.y = y;
            return p;
        };
        const std::string name = r.from + "-" + r.to;
        // All roads share one list, so the start has to be remembered to close this road's loop.
        size_t first = pts.size();
        // Along the right-hand pavement, a to b.
        Spaced(pts, at(ca, side, kPavementTop), at(cb, side, kPavementTop), walkSpacing, name);
        // Over the crossing near b, off the kerb and onto the far one.
        for (float lat : {kerbOut, kerbIn, -kerbIn, -kerbOut})
            pts.push_back({at(cb, lat, std::fabs(lat) < kerbOut ? kRoadTop : kPavementTop),
                           name + "." + std::to_string(pts.size()), -1});
        // Back along the left-hand pavement and over the crossing near a.
        Spaced(pts, at(cb, -side, kPavementTop), at(ca, -side, kPavementTop), walkSpacing, name);
        // The outer two points get the pavement's height and the inner two the road's, as only
        // those are less than kerbOut from the middle.
        for (float lat : {-kerbOut, -kerbIn, kerbIn, kerbOut})
            pts.push_back({at(ca, lat, std::fabs(lat) < kerbOut ? kRoadTop : kPavementTop),
                           name + "." + std::to_string(pts.size()), -1});
        // One call links all four parts, because they were added in walking order; the last point
        // then leads back to the first.
        Chain(pts, first, pts.size());
        pts.back().next = static_cast<int>(first);
    }
    Make<Waypoint>(pts, group, "Waypoint", kWalkTrigger, manager);
    walks_ = static_cast<int>(pts.size());
}

}  // namespace kb
