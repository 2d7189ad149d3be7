// The open fills of the city: parks, plazas, the river and its promenade.
#include <algorithm>
#include <cmath>

#include "world/CityBlocks.h"
#include "world/RoadLayer.h"

namespace kb {

namespace {

Vec3 Centre(const BlockArea& a, float y) {
    return {(a.lo.x + a.hi.x) * 0.5f, y, (a.lo.y + a.hi.y) * 0.5f};
}

void Bench(WorldParts& parts, Transform* g, Vec3 at, float yaw) {
    parts.Box(g, "Bench", at + Vec3{0, 0.45f, 0}, {1.8f, 0.12f, 0.55f}, yaw,
              parts.look().Get("bench"), true);
}

// Leaves on the grass in autumn: a few flat drifts.
void LeafLitter(WorldParts& parts, Transform* g, const BlockArea& a, int count) {
    if (!parts.look().autumn()) return;
    for (int i = 0; i < count; ++i) {
        // The index and i pick the drift, and the last number picks the property, so the draws
        // don't repeat one another. u sets both the x position and the heading.
        float u = Hash01(a.seed, a.index * 31 + i, 41), v = Hash01(a.seed, a.index * 31 + i, 42);
        float r = 2.5f + 3.5f * Hash01(a.seed, a.index * 31 + i, 43);
        Vec3 p{Lerp(a.lo.x + 4, a.hi.x - 4, u), 0.05f, Lerp(a.lo.y + 4, a.hi.y - 4, v)};
        parts.Shape(g, "Leaves", "cylinder", p, {r * 2, 0.02f, r * 1.4f}, {0, u * 180, 0},
                    parts.look().Get("leaf_litter"));
    }
}

}  // namespace

// Lays the lawn first and builds on it. Paths, benches and the lamp are placed from the centre,
// hedges from the block's sides, and trees are scattered by the hash and dropped where they would
// stand in the way.
void FillPark(WorldParts& parts, const BlockArea& a) {
    const WorldLook& look = parts.look();
    Transform* g = parts.Group("Parks");
    Transform* trees = parts.Group("Trees");
    Vec2 size{a.hi.x - a.lo.x, a.hi.y - a.lo.y};
    Vec3 c = Centre(a, 0.03f);
    parts.Shape(g, "Lawn", "plane", c, {size.x, 1, size.y}, {}, look.Get("grass"));
    // Two paths crossing in the middle.
    parts.Box(g, "Path", c + Vec3{0, 0.02f, 0}, {size.x, 0.04f, 3.2f}, 0, look.Get("plaza"));
    parts.Box(g, "Path", c + Vec3{0, 0.02f, 0}, {3.2f, 0.04f, size.y}, 0, look.Get("plaza"));
    parts.Walkable(c + Vec3{0, 0.06f, 0}, {size.x, 3.2f}, 0, 1);
    parts.Walkable(c + Vec3{0, 0.06f, 0}, {3.2f, size.y}, 0, 1);
    // Low hedges along the streets, open where the paths come out.
    for (const BlockEdge& e : EdgesOf(a, 0)) {
        // Two hedges per side leave the middle open for the path. On a side 84 long, half is 40:
        // the pieces are 39 long, centred at 20 and 64, and the opening runs from 39.5 to 44.5.
        float half = (e.length - 4) * 0.5f;
        for (float s : {0.f, 1.f}) {
            Vec3 p = e.start + e.along * (s == 0 ? half * 0.5f : e.length - half * 0.5f) -
                     e.outward * 0.6f + Vec3{0, 0.45f, 0};
            parts.Box(g, "Hedge", p, {half - 1, 0.9f, 0.9f}, e.alongYaw, look.Get("hedge"), true);
            parts.Obstacle(p, {half - 1, 0.9f, 0.9f}, e.alongYaw);
        }
    }
    // A pond in one quarter, trees over the rest, benches by the paths.
    Vec3 pond = c + Vec3{size.x * 0.22f, 0, size.y * 0.22f};
    // Sized by the shorter side, so that a long narrow park does not get a pond wider than its
    // quarter.
    float pr = std::min(size.x, size.y) * 0.16f;
    parts.Shape(g, "Pond", "cylinder", pond + Vec3{0, 0.02f, 0}, {pr * 2, 0.06f, pr * 1.5f}, {},
                look.Get("water"));
    // This counts tries, not trees: a rejected spot is not drawn again. A lawn of 84 by 44 has an
    // area of 3696, which gives 3 and is raised to 5.
    int count = std::clamp(static_cast<int>(size.x * size.y / 1000), 5, 12);
    for (int i = 0; i < count; ++i) {
        float u = Hash01(a.seed, a.index * 53 + i, 21), v = Hash01(a.seed, a.index * 53 + i, 22);
        Vec3 p{Lerp(a.lo.x + 5, a.hi.x - 5, u), 0.03f, Lerp(a.lo.y + 5, a.hi.y - 5, v)};
        if (std::fabs(p.x - c.x) < 4 || std::fabs(p.z - c.z) < 4) continue;  // on a path
        // The pond is narrower in z than in x, so a circle of its larger radius plus 3 clears it
        // all round. Both points have the same height, so the distance is purely horizontal.
        if (Distance(p, pond) < pr + 3) continue;
        bool conifer = Hash01(a.seed, a.index * 53 + i, 23) > 0.75f;
        parts.Tree(trees, p, 7 + 4 * Hash01(a.seed, a.index * 53 + i, 24), i + a.index, conifer);
    }
    // The path reaches 1.6 from its centre line, so a bench at 2.6 stands beside it and not on it.
    // The third bench is turned to line the other path.
    Bench(parts, g, c + Vec3{6, 0, 2.6f}, 0);
    Bench(parts, g, c + Vec3{-6, 0, -2.6f}, 0);
    Bench(parts, g, c + Vec3{2.6f, 0, -7}, 90);
    parts.Lamp(parts.Group("Lamps"), c + Vec3{2.4f, 0.03f, 2.4f}, 225);
    LeafLitter(parts, g, a, 5);
}

void FillPlaza(WorldParts& parts, const BlockArea& a) {
    const WorldLook& look = parts.look();
    Transform* g = parts.Group("Parks");
    Vec2 size{a.hi.x - a.lo.x, a.hi.y - a.lo.y};
    Vec3 c = Centre(a, 0);
    parts.Box(g, "Square", c + Vec3{0, 0.05f, 0}, {size.x, 0.1f, size.y}, 0, look.Get("plaza"));
    // Laid at 0.1, the top of the slab.
    parts.Walkable(c + Vec3{0, 0.1f, 0}, {size.x, size.y}, 0, 1);
    // A fountain: a basin with water in it.
    parts.Shape(g, "Basin", "cylinder", c + Vec3{0, 0.35f, 0}, {12, 0.7f, 12}, {}, look.Get("bank"),
                true);
    // The obstacle is a square round the basin, so the corners outside the circle are closed to
    // navigation too.
    parts.Obstacle(c + Vec3{0, 0.35f, 0}, {12, 0.7f, 12}, 0);
    parts.Shape(g, "Water", "cylinder", c + Vec3{0, 0.66f, 0}, {11, 0.06f, 11}, {},
                look.Get("water"));
    parts.Shape(g, "Spout", "cylinder", c + Vec3{0, 1.5f, 0}, {0.8f, 2.4f, 0.8f}, {},
                look.Get("bank"));
    Transform* trees = parts.Group("Trees");
    int i = 0;
    for (float fx : {-0.35f, 0.35f})
        for (float fz : {-0.35f, 0.35f})
            parts.Tree(trees, c + Vec3{size.x * fx, 0.1f, size.y * fz}, 8, a.index + i++);
    // At 9 from the centre, the benches stand 3 outside the basin's obstacle.
    Bench(parts, g, c + Vec3{0, 0.1f, 9}, 0);
    Bench(parts, g, c + Vec3{0, 0.1f, -9}, 0);
}

// The promenade runs along x whatever the block's shape, so length here means the x size.
void FillRiverside(WorldParts& parts, const BlockArea& a) {
    const WorldLook& look = parts.look();
    Transform* g = parts.Group("Parks");
    Transform* trees = parts.Group("Trees");
    Vec2 size{a.hi.x - a.lo.x, a.hi.y - a.lo.y};
    Vec3 c = Centre(a, 0.03f);
    parts.Shape(g, "Lawn", "plane", c, {size.x, 1, size.y}, {}, look.Get("grass"));
    // A promenade along the middle, trees and lamps on either side of it.
    parts.Box(g, "Promenade", c + Vec3{0, 0.02f, 0}, {size.x, 0.04f, 5}, 0, look.Get("plaza"));
    parts.Walkable(c + Vec3{0, 0.06f, 0}, {size.x, 5}, 0, 1);
    // One place per full 22 of length, each in the middle of its stretch: 84 gives three, at 11,
    // 33 and 55. Under 22 there are no trees, lamps or benches.
    int count = static_cast<int>(size.x / 22);
    for (int i = 0; i < count; ++i) {
        float x = a.lo.x + 11 + 22 * static_cast<float>(i);
        // Trees alternate between the two sides. A lamp takes the side opposite its tree, while
        // the benches fall on even places and so all stand on the low z side.
        float side = i % 2 ? 1.f : -1.f;
        parts.Tree(trees, {x, 0.03f, c.z + side * 6}, 6.5f + 2 * Hash01(a.seed, i, 61),
                   a.index + i);
        if (i % 3 == 1) parts.Lamp(parts.Group("Lamps"), {x + 8, 0.03f, c.z - side * 3}, side * 90);
        if (i % 4 == 2) Bench(parts, g, {x - 6, 0.03f, c.z + side * 3.2f}, 0);
    }
    LeafLitter(parts, g, a, 4);
}

// Builds a river that runs along x, with its banks at the low and high z of the area. Water and
// bed come first, then each bank gets a quay wall and a parapet that opens where the network's
// bridges cross it.
void FillRiver(WorldParts& parts, const BlockArea& a, const RoadNetwork& net, bool countryside) {
    const WorldLook& look = parts.look();
    Transform* g = parts.Group("River");
    Vec2 size{a.hi.x - a.lo.x, a.hi.y - a.lo.y};
    Vec3 c = Centre(a, 0);
    const float waterY = -0.7f;
    parts.Shape(g, "Water", "plane", c + Vec3{0, waterY, 0}, {size.x, 1, size.y}, {},
                look.Get("water"));
    // The bed carries what falls in; the quay walls show the drop to the water.
    parts.Solid(g, "RiverBed", c + Vec3{0, waterY - 0.5f, 0}, {size.x, 1, size.y}, 0);
    // Where each bridge crosses each bank: the x of its centre line there and
    // the half width it takes along the bank (more for a slanted bridge).
    auto gapsAt = [&](float z) {
        std::vector<std::pair<float, float>> gaps;
        for (const RoadLink& r : net.roads()) {
            if (r.surface != "bridge") continue;
            Vec3 pa = net.FindJunction(r.from)->position, pb = net.FindJunction(r.to)->position;
            // A positive product means both ends lie on the same side of the bank, so the bridge
            // does not cross it. Equal z values are ruled out because the next line divides by
            // their difference.
            if ((pa.z - z) * (pb.z - z) > 0 || pa.z == pb.z) continue;
            float t = (z - pa.z) / (pb.z - pa.z);
            float x = Lerp(pa.x, pb.x, t);
            float len = Distance(Vec3{pa.x, 0, pa.z}, Vec3{pb.x, 0, pb.z});
            // The share of the bridge's length that goes straight across. A bridge 8 wide takes
            // 6.2 either side when square to the bank and about 8.8 at 45 degrees. The floor of
            // 0.2 limits the widening to five times.
            float slant = std::max(0.2f, std::fabs(pb.z - pa.z) / len);
            float half = (r.width * 0.5f + 2.2f) / slant;
            gaps.push_back({x - half, x + half});
        }
        // The parapet is laid from low x to high x, so the gaps must come in that order.
        std::sort(gaps.begin(), gaps.end());
        return gaps;
    };
    for (float z : {a.lo.y, a.hi.y}) {
        // Points from the bank towards the water. The exact comparison works because z is a copy
        // of one of these two values.
        float inward = z == a.lo.y ? 1.f : -1.f;
        // The wall is 1.1 high with its top at 0, so it reaches 0.4 below the water and no gap
        // shows under it.
        parts.Box(g, "Quay", {c.x, (waterY - 0.4f) * 0.5f, z + inward * 0.3f},
                  {size.x, -waterY + 0.4f, 0.6f}, 0, look.Get(countryside ? "rock" : "bank"));
        // The parapet along the bank, broken by each bridge.
        float from = a.lo.x;
        auto wall = [&](float x0, float x1) {
            // Drops slivers, and also the negative lengths that come up where two bridge gaps
            // overlap: 20 to 32 followed by 30 to 42 asks for a wall from 32 to 30.
            if (x1 - x0 < 1) return;
            Vec3 p{(x0 + x1) * 0.5f, 0.5f, z - inward * 0.3f};
            if (countryside) {
                parts.Box(g, "Parapet", p, {x1 - x0, 1.0f, 0.02f}, 0, look.Fence(x1 - x0));
                // The fence is only 0.02 thick, so a separate, thicker solid does the stopping.
                parts.Solid(g, "ParapetSolid", p, {x1 - x0, 1.0f, 0.3f}, 0);
            } else {
                parts.Box(g, "Parapet", p, {x1 - x0, 1.0f, 0.5f}, 0, look.Get("bank"), true);
            }
            parts.Obstacle(p, {x1 - x0, 1.0f, 0.5f}, 0);
        };
        // On a bank from 0 to 200 with a gap of 94 to 106, this lays 0 to 94 and the call after
        // the loop lays 106 to 200.
        for (auto [g0, g1] : gapsAt(z)) {
            wall(from, g0);
            from = g1;
        }
        wall(from, a.hi.x);
    }
}

}  // namespace kb
