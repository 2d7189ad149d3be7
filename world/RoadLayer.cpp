/*
 * Walks a network's junctions and then its roads, handing the shapes to WorldParts and keeping
 * nothing between calls. JunctionHalf is the shared measure: it sizes the patch in LayPatch and
 * shortens the road in SpanOf, so the two meet. LayRoad cuts the shortened span into surface
 * pieces and then branches: a bridge is finished by LayBridge, a dirt track keeps just its
 * surface, and other roads gain crossings, pavements, lamps and trees as the style allows. Each
 * road must name junctions the network knows, which RoadNetwork::Build checks.
 */
#include "world/RoadLayer.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {

float WidestAt(const RoadNetwork& net, const std::string& id) {
    float w = 0;
    for (const RoadLink* r : net.RoadsAt(id)) w = std::max(w, r->width);
    return w;
}

// Pieces of about `piece` metres covering `length`.
int PieceCount(float length, float piece) {
    // Rounds to the nearest count, so pieces stretch or shrink to fill the length: 84 m at 30 m
    // gives 2.8, hence 3 pieces of 28 m. A very short road still gets one piece, and the 5 m floor
    // keeps a zero `piece` out of the division.
    return std::max(1, static_cast<int>(std::lround(length / std::max(piece, 5.f))));
}

struct Span {
    Vec3 a, b;      // centre line from patch edge to patch edge
    float heading;  // from a to b
    float length;
    Vec3 forward, right;
};

// Trims the line between the junctions by each patch's half: 100 m apart with halves of 8 leaves
// 84 m. Where patches overlap the length is held at 0, and LayRoad then lays nothing. Both
// junctions must exist, as their pointers are used directly.
Span SpanOf(const RoadNetwork& net, const RoadLink& r, const RoadStyle& style) {
    Vec3 pa = net.FindJunction(r.from)->position, pb = net.FindJunction(r.to)->position;
    Span s;
    Vec3 d{pb.x - pa.x, 0, pb.z - pa.z};
    s.heading = HeadingOf(d);
    s.forward = ForwardOf(s.heading);
    s.right = RightOf(s.heading);
    float ha = JunctionHalf(net, r.from, style), hb = JunctionHalf(net, r.to, style);
    s.a = pa + s.forward * ha;
    s.b = pb - s.forward * hb;
    s.a.y = s.b.y = 0;
    s.length = std::max(0.f, d.length() - ha - hb);
    return s;
}

void LayPatch(WorldParts& parts, Transform* group, const RoadNetwork& net, const RoadJunction& j,
              const RoadStyle& style) {
    auto roads = net.RoadsAt(j.id);
    if (roads.empty()) return;
    float half = JunctionHalf(net, j.id, style);
    Vec3 c{j.position.x, 0, j.position.z};
    const RoadLink* first = roads.front();
    Vec3 other = net.FindJunction(first->from == j.id ? first->to : first->from)->position;
    float yaw = HeadingOf(other - j.position);
    // Where tracks meet (or a track meets its bridge) the patch is dirt.
    bool dirt =
        style.pavement <= 0 || std::all_of(roads.begin(), roads.end(),
                                           [](const RoadLink* r) { return r->surface == "dirt"; });
    if (dirt) {
        parts.Shape(group, "Junction", "cylinder", c + Vec3{0, kRoadTop - 0.02f, 0},
                    {half * 2, 0.04f, half * 2}, {0, yaw, 0}, parts.look().Get("dirt"));
    } else {
        parts.Box(group, "Junction", c + Vec3{0, kRoadTop - 0.02f, 0}, {half * 2, 0.04f, half * 2},
                  yaw, parts.look().Get("asphalt"));
    }
    parts.Walkable(c + Vec3{0, kRoadTop, 0}, {half * 2, half * 2}, yaw);
}

void LayBridge(WorldParts& parts, Transform* group, const Span& s, const RoadLink& r,
               const RoadStyle& style) {
    // A deck under the road that the ground does not cover over water, two
    // walkways (in town) and railings that keep a bus on it.
    Vec3 mid = (s.a + s.b) * 0.5f;
    const float walk = style.pavement > 0 ? 1.6f : 0.f;
    // For an 8 m road in town this is 5.6 m, and the deck comes out 11.8 m wide: its edge lies
    // flush with the outer face of the 0.3 m railings.
    float outer = r.width * 0.5f + walk;
    Material* deck = parts.look().Get(style.woodenBridges ? "fence" : "bank");
    Material* rail = style.woodenBridges ? parts.look().Fence(s.length) : parts.look().Get("rail");
    parts.Box(group, "BridgeDeck", mid + Vec3{0, -0.45f, 0}, {outer * 2 + 0.6f, 0.9f, s.length},
              s.heading, deck, true);
    for (float side : {-1.f, 1.f}) {
        Vec3 off = s.right * (side * (r.width * 0.5f + walk * 0.5f));
        if (walk > 0) {
            parts.Box(group, "Walkway", mid + off + Vec3{0, kPavementTop * 0.5f, 0},
                      {walk, kPavementTop, s.length}, s.heading, parts.look().Get("pavement"),
                      true);
            parts.Walkable(mid + off + Vec3{0, kPavementTop, 0}, {walk, s.length}, s.heading, 1);
        }
        Vec3 railAt = mid + s.right * (side * (outer + 0.15f));
        // Wooden rails are a see-through sheet over a solid box.
        parts.Box(group, "Railing", railAt + Vec3{0, 0.6f, 0},
                  {style.woodenBridges ? 0.02f : 0.3f, 1.2f, s.length}, s.heading, rail,
                  !style.woodenBridges);
        if (style.woodenBridges)
            parts.Solid(group, "RailingSolid", railAt + Vec3{0, 0.6f, 0}, {0.3f, 1.2f, s.length},
                        s.heading);
        parts.Obstacle(railAt + Vec3{0, 0.6f, 0}, {0.3f, 1.2f, s.length}, s.heading);
    }
}

void LayRoad(WorldParts& parts, const RoadNetwork& net, const RoadLink& r, const RoadStyle& style,
             unsigned seed, int index) {
    Span s = SpanOf(net, r, style);
    if (s.length < 0.5f) return;
    Transform* roads = parts.Group("Roads");
    Transform* walks = parts.Group("Pavements");
    const bool bridge = r.surface == "bridge";
    const bool dirt = r.surface == "dirt";
    const int n = PieceCount(s.length, style.pieceLength);
    const float piece = s.length / static_cast<float>(n);
    Material* surface =
        parts.look().Road(piece, bridge && style.woodenBridges ? "planks" : r.surface);
    for (int i = 0; i < n; ++i) {
        Vec3 c = s.a + s.forward * (piece * (static_cast<float>(i) + 0.5f));
        // Centred 0.02 m under kRoadTop and 0.04 m thick, so the upper face lands on kRoadTop.
        parts.Box(roads, "Road", c + Vec3{0, kRoadTop - 0.02f, 0}, {r.width, 0.04f, piece},
                  s.heading, surface);
    }
    Vec3 mid = (s.a + s.b) * 0.5f;
    parts.Walkable(mid + Vec3{0, kRoadTop, 0}, {r.width, s.length}, s.heading);

    if (style.crossings && !dirt && !bridge && s.length > 16) {
        Material* zebra = parts.look().Zebra(r.width - 1);
        for (float end : {0.f, 1.f}) {
            // Each crossing is 3 m long and centred 2.2 m in, so it covers 0.7 to 3.7 m from the
            // patch edge; its underside rests at kRoadTop.
            Vec3 at = end == 0 ? s.a + s.forward * 2.2f : s.b - s.forward * 2.2f;
            parts.Box(roads, "Crossing", at + Vec3{0, 0.035f, 0}, {r.width - 1, 0.03f, 3},
                      s.heading, zebra);
        }
    }
    if (bridge) {
        LayBridge(parts, roads, s, r, style);
        // Leaving here keeps kerbed pavements, lamps and trees off the bridge, which has its own
        // walkways and railings.
        return;
    }
    if (style.pavement > 0 && !dirt) {
        Material* pave = parts.look().Get("pavement");
        // Pavements in longer pieces than the road: fewer draws, and a lamp at
        // the kerb still lights the piece it stands on.
        const int pn = PieceCount(s.length, style.pieceLength * 2);
        const float ppiece = s.length / static_cast<float>(pn);
        for (float side : {-1.f, 1.f}) {
            Vec3 off = s.right * (side * (r.width + style.pavement) * 0.5f);
            for (int i = 0; i < pn; ++i) {
                Vec3 c = s.a + s.forward * (ppiece * (static_cast<float>(i) + 0.5f)) + off;
                parts.Box(walks, "Pavement", c + Vec3{0, kPavementTop * 0.5f, 0},
                          {style.pavement, kPavementTop, ppiece}, s.heading, pave);
            }
            // One solid box for the whole side: its edge is the kerb.
            parts.Solid(walks, "Kerb", mid + off + Vec3{0, kPavementTop * 0.5f, 0},
                        {style.pavement, kPavementTop, s.length}, s.heading);
            parts.Walkable(mid + off + Vec3{0, kPavementTop, 0}, {style.pavement, s.length},
                           s.heading, 1);
        }
    }
    Transform* lamps = parts.Group("Lamps");
    if (style.lampSpacing > 0 && !dirt) {
        int count = static_cast<int>(s.length / style.lampSpacing);
        // With `count` 0 the loop lays no lamp; max only keeps the division valid. For 84 m at 45
        // m spacing one lamp stands mid-span, at 42 m.
        float gap = s.length / static_cast<float>(std::max(count, 1));
        for (int k = 0; k < count; ++k) {
            // Lamps alternate sides along a road, and `index` shifts the pattern so consecutive
            // roads in the list start on opposite sides.
            float side = (k + index) % 2 ? 1.f : -1.f;
            Vec3 base = s.a + s.forward * (gap * (static_cast<float>(k) + 0.5f)) +
                        s.right * (side * (r.width * 0.5f + 0.5f)) + Vec3{0, kPavementTop, 0};
            parts.Lamp(lamps, base, side > 0 ? s.heading - 90 : s.heading + 90);
        }
    }
    Transform* trees = parts.Group("Trees");
    if (style.treeSpacing > 0 && style.pavement > 0 && r.width >= 12 && !dirt) {
        int count = static_cast<int>(s.length / style.treeSpacing);
        float gap = s.length / static_cast<float>(std::max(count, 1));
        for (int k = 0; k < count; ++k)
            for (float side : {-1.f, 1.f}) {
                // A quarter-step offset, unlike the lamps' half: 84 m at 36 m spacing gives 2
                // trees a side, at 10.5 and 52.5 m. Sideways they stand 1.1 m in from the
                // pavement's outer edge.
                Vec3 base = s.a + s.forward * (gap * (static_cast<float>(k) + 0.25f)) +
                            s.right * (side * (r.width * 0.5f + style.pavement - 1.1f)) +
                            Vec3{0, kPavementTop, 0};
                // The key mixes road, position and side; index * 64 keeps two roads' keys apart as
                // long as a road has at most 64 trees a side.
                float h = 6.5f + 2.5f * Hash01(seed, index * 64 + k, side > 0 ? 3 : 4);
                parts.Tree(trees, base, h, index + k);
            }
    }
}

}  // namespace

// The widest road sets the size: 8 m wide with the default 4 m clearance gives a half of 8 m. One
// road that is not dirt makes the junction paved, matching the dirt test in LayPatch.
float JunctionHalf(const RoadNetwork& net, const std::string& id, const RoadStyle& style) {
    float w = WidestAt(net, id);
    if (w <= 0) return 0;
    bool anyPaved = false;
    for (const RoadLink* r : net.RoadsAt(id)) anyPaved |= r->surface != "dirt";
    if (!anyPaved || style.pavement <= 0) return w * 0.5f + 1.5f;
    return w * 0.5f + style.cornerClear;
}

void LayRoads(WorldParts& parts, const RoadNetwork& net, const RoadStyle& style, unsigned seed) {
    Transform* roads = parts.Group("Roads");
    for (const RoadJunction& j : net.junctions()) LayPatch(parts, roads, net, j, style);
    int i = 0;
    // `i` feeds lamp sides and tree heights, so reordering the network's roads changes the
    // street's look even with the same seed.
    for (const RoadLink& r : net.roads()) LayRoad(parts, net, r, style, seed, i++);
}

}  // namespace kb
