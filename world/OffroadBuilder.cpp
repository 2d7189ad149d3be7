/*
 * Fills the rectangular land patches of a countryside with fields, buildings, trees, water and
 * hills. Fill turns each patch into a BlockArea with sorted corners and passes it by kind to one
 * of the helpers below, which place their pieces through WorldParts. The helpers keep no state:
 * what varies is drawn from Hash01 with the seed, an item number and a salt, so no draw depends on
 * how many came before it. River patches are used twice, as holes in the ground and as water to
 * fill.
 */
#include "world/OffroadBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "world/CityBlocks.h"
#include "world/RoadLayer.h"
#include "world/WorldParts.h"

namespace kb {

KB_REFLECT(LandPatch) {
    t.field("kind", &LandPatch::kind)
        .field("min", &LandPatch::min)
        .field("max", &LandPatch::max)
        .field("edges", &LandPatch::edges);
}

KB_REFLECT(OffroadBuilder) {
    t.field("patches", &OffroadBuilder::patches);
}

namespace {

// Corners are points on the ground plane, so their y is the world's z.
Vec3 Centre(const BlockArea& a) {
    return {(a.lo.x + a.hi.x) * 0.5f, 0, (a.lo.y + a.hi.y) * 0.5f};
}

Vec2 SizeOf(const BlockArea& a) {
    return {a.hi.x - a.lo.x, a.hi.y - a.lo.y};
}

// A random point inside the area, `inset` metres from its sides.
Vec3 Inside(const BlockArea& a, int i, int salt, float inset) {
    // The factor 97 keeps the items of different patches apart as long as a patch has fewer than
    // 97: item 3 of patch 2 draws with 197, item 3 of patch 3 with 294. The second coordinate
    // takes the next salt, so a caller that adds another draw must leave both salts free.
    float u = Hash01(a.seed, a.index * 97 + i, salt),
          v = Hash01(a.seed, a.index * 97 + i, salt + 1);
    return {Lerp(a.lo.x + inset, a.hi.x - inset, u), 0, Lerp(a.lo.y + inset, a.hi.y - inset, v)};
}

// `centre` lies on the ground; the lift of 0.6 is half the fence's height, so the sheet, the solid
// and the obstacle all stand on y 0.
void Fence(WorldParts& parts, Transform* g, Vec3 centre, float length, float yaw) {
    // Drawn as one sheet, so the posts on its two faces meet; solid thicker.
    parts.Box(g, "Fence", centre + Vec3{0, 0.6f, 0}, {length, 1.2f, 0.02f}, yaw,
              parts.look().Fence(length));
    parts.Solid(g, "FenceSolid", centre + Vec3{0, 0.6f, 0}, {length, 1.2f, 0.3f}, yaw);
    parts.Obstacle(centre + Vec3{0, 0.6f, 0}, {length, 1.2f, 0.16f}, yaw);
}

void Field(WorldParts& parts, const BlockArea& a) {
    Transform* g = parts.Group("Farmland");
    Vec2 s = SizeOf(a);
    Vec3 c = Centre(a);
    // One draw for the whole patch, so a field is all crop or all bare.
    bool crop = Hash01(a.seed, a.index, 3) > 0.5f;
    parts.Shape(g, "Field", "plane", c + Vec3{0, 0.03f, 0}, {s.x, 1, s.y}, {},
                parts.look().Tiled(crop ? "crop" : "field", {s.x / 10, s.y / 10}));
    // A fence round it, with a gate gap in the middle of the side on the track.
    for (const BlockEdge& e : EdgesOf(BlockArea{a.lo, a.hi, "nsew", "", a.seed, a.index}, 0)) {
        // The loop runs over a copy of the area that names all four sides, while the gate test
        // asks the real area, whose `edges` name only the sides on a track. The fence stands 10 cm
        // inside the patch's border.
        Vec3 inward = e.outward * -0.1f;
        if (a.Faces(e.side)) {
            // The gate is 8 m wide and the rest is split in two. On a 40 m side each half is 16 m
            // long, centred 8 m and 32 m from the start, which leaves 16 to 24 open.
            float half = (e.length - 8) * 0.5f;
            Fence(parts, g, e.start + e.along * (half * 0.5f) + inward, half, e.alongYaw);
            Fence(parts, g, e.start + e.along * (e.length - half * 0.5f) + inward, half,
                  e.alongYaw);
        } else {
            Fence(parts, g, e.start + e.along * (e.length * 0.5f) + inward, e.length, e.alongYaw);
        }
    }
}

// The buildings have fixed sizes, but their places are fractions of the patch's sides, so a larger
// farm spreads them out. Each centre is lifted by half the building's height to stand on the
// ground: 4 for the barn, 3 for the house, 7 for the silo.
void Farm(WorldParts& parts, const BlockArea& a) {
    const WorldLook& look = parts.look();
    Transform* g = parts.Group("Buildings");
    Vec3 c = Centre(a);
    Vec2 s = SizeOf(a);
    parts.Shape(parts.Group("Farmland"), "Yard", "plane", c + Vec3{0, 0.03f, 0}, {s.x, 1, s.y}, {},
                look.Tiled("dirt", {s.x / 8, s.y / 8}));
    // The barn across the back, the farmhouse and the silo in front of it.
    Vec3 barn = c + Vec3{-s.x * 0.18f, 4, s.y * 0.2f};
    parts.Box(g, "Barn", barn, {20, 8, 12}, 0, look.Get("barn"), true);
    parts.Obstacle(barn, {20, 8, 12}, 0);
    parts.Gable(g, barn + Vec3{0, 4, 0}, 20, 12, 0, 4.5f, look.Get("roof_slate"));
    // The door's centre is at height 4 - 1.5 = 2.5, half its own 5 m, so it reaches the ground.
    // The barn's front face is at -6 and the door is centred at -6.05, so it stands 15 cm proud of
    // the wall and is not hidden in it.
    parts.Box(g, "BarnDoor", barn + Vec3{0, -1.5f, -6.05f}, {6, 5, 0.2f}, 0, look.Get("fence"));
    Vec3 house = c + Vec3{s.x * 0.24f, 3, -s.y * 0.1f};
    parts.Box(g, "House", house, {10, 6, 8}, 90, look.Facade(0, 10, 6), true);
    parts.Obstacle(house, {10, 6, 8}, 90);
    parts.Gable(g, house + Vec3{0, 3, 0}, 10, 8, 90, 2.8f, look.Get("roof_tile"));
    // Measured from the barn, so the two move together: the barn ends 10 m from its centre and the
    // silo, 5 m across, begins at 11, which leaves a gap of 1 m.
    Vec3 silo = barn + Vec3{13.5f, 3, 2};
    parts.Shape(g, "Silo", "cylinder", silo, {5, 14, 5}, {}, look.Get("silo"), true);
    parts.Obstacle(silo, {5, 14, 5}, 0);
    // Centred on the silo's top, so only the upper half of the sphere shows, as a dome.
    parts.Shape(g, "SiloTop", "sphere", silo + Vec3{0, 7, 0}, {5, 3, 5}, {}, look.Get("silo"));
    for (int i = 0; i < 4; ++i) {
        Vec3 bale = c + Vec3{-s.x * 0.3f + 3.2f * static_cast<float>(i), 0.75f, -s.y * 0.3f};
        parts.Shape(g, "Hay", "cylinder", bale, {1.5f, 1.5f, 1.5f}, {0, 0, 90},
                    look.Get(look.snow() ? "snowcap" : "field"), true);
    }
    Transform* trees = parts.Group("Trees");
    for (int i = 0; i < 4; ++i)
        parts.Tree(trees, Inside(a, i, 31, 3), 8 + 3 * Hash01(a.seed, i, 33), a.index + i);
}

void Trees(WorldParts& parts, const BlockArea& a, bool orchard) {
    Transform* trees = parts.Group("Trees");
    Vec2 s = SizeOf(a);
    if (orchard) {
        // Trees stand on a 12 m grid, the first 6 m in from the corner, with at least one row and
        // column. The running number i * rows + j stops the planting at 30: a patch of 100 by 100
        // m has 8 by 8 places, of which three full columns and six trees of the fourth are
        // planted.
        int cols = std::max(1, static_cast<int>(s.x / 12)),
            rows = std::max(1, static_cast<int>(s.y / 12));
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows && i * rows + j < 30; ++j)
                parts.Tree(trees,
                           {a.lo.x + 6 + 12 * static_cast<float>(i), 0,
                            a.lo.y + 6 + 12 * static_cast<float>(j)},
                           4.5f, a.index + i + j);
        return;
    }
    // One tree for every 380 square metres, from 4 to 28: a patch of 100 by 60 m gets 15, and from
    // 10640 square metres on the number stays at 28.
    int count = std::clamp(static_cast<int>(s.x * s.y / 380), 4, 28);
    for (int i = 0; i < count; ++i) {
        // Kind, place and size draw with different salts; sharing one would tie them together,
        // such as conifers always being the larger trees.
        bool conifer = Hash01(a.seed, a.index * 61 + i, 35) > 0.45f;
        parts.Tree(trees, Inside(a, i, 37, 2), 9 + 7 * Hash01(a.seed, a.index * 61 + i, 39),
                   a.index + i, conifer);
    }
}

void Lake(WorldParts& parts, const BlockArea& a) {
    Transform* g = parts.Group("Water");
    Vec2 s = SizeOf(a);
    Vec3 c = Centre(a);
    // The discs are stacked to keep their faces apart: the shore's top is at 4 cm and the water's
    // at 7 cm. The water is 6 m narrower each way, so 3 m of shore shows all round.
    parts.Shape(g, "Shore", "cylinder", c + Vec3{0, 0.02f, 0}, {s.x, 0.04f, s.y}, {},
                parts.look().Get(parts.look().snow() ? "snowcap" : "dirt"));
    parts.Shape(g, "Lake", "cylinder", c + Vec3{0, 0.05f, 0}, {s.x - 6, 0.04f, s.y - 6}, {},
                parts.look().Get("water"));
    // The obstacle is a box under a round lake. At 0.7 of each side its corners just stay within
    // the shore: on a 40 m lake they lie 19.8 m from the centre, against a radius of 20.
    parts.Obstacle(c + Vec3{0, 0.5f, 0}, {s.x * 0.7f, 1, s.y * 0.7f}, 0);
    for (int i = 0; i < 3; ++i)
        parts.Shape(g, "Rock", "sphere", Inside(a, i, 41, 1) + Vec3{0, 0.3f, 0}, {2.2f, 1.2f, 1.8f},
                    {0, 40.f * static_cast<float>(i), 0}, parts.look().Get("rock"));
}

void Hills(WorldParts& parts, const BlockArea& a) {
    // Far off and not solid: the scenery a driver sees over the fields.
    Transform* g = parts.Group("Hills");
    Vec2 s = SizeOf(a);
    // One hill for every 220 m of the longer side, from 2 to 6, so a range 900 m long gets 4.
    int count = std::clamp(static_cast<int>(std::max(s.x, s.y) / 220), 2, 6);
    bool wide = s.x >= s.y;
    for (int i = 0; i < count; ++i) {
        float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        Vec3 c = wide ? Vec3{Lerp(a.lo.x, a.hi.x, f), 0, (a.lo.y + a.hi.y) * 0.5f}
                      : Vec3{(a.lo.x + a.hi.x) * 0.5f, 0, Lerp(a.lo.y, a.hi.y, f)};
        // Each hill is 1.6 times as long as its share of the range, so neighbours run into each
        // other as one ridge: 4 hills over 900 m stand 225 m apart and are 360 m long.
        float span = (wide ? s.x : s.y) / static_cast<float>(count) * 1.6f;
        float h = 40 + 60 * Hash01(a.seed, a.index * 13 + i, 43);
        float depth = wide ? s.y : s.x;
        // The sphere is centred on the ground and its lower half is buried, so a height of 2 * h
        // leaves h showing, 40 to 100 m.
        Vec3 scale = wide ? Vec3{span, h * 2, depth} : Vec3{depth, h * 2, span};
        parts.Shape(g, "Hill", "sphere", c, scale, {0, 20.f * static_cast<float>(i), 0},
                    parts.look().Get("hill"));
    }
}

void Hedgerow(WorldParts& parts, const BlockArea& a) {
    // A hedge along the rectangle's long side with a tree every 30 m in it.
    Vec2 s = SizeOf(a);
    Vec3 c = Centre(a);
    bool wide = s.x >= s.y;
    // The box is always built with its length along x and turned by 90 degrees for a patch that is
    // longer in z. The thickness follows the patch up to 2.5 m.
    float len = wide ? s.x : s.y, thick = std::min(wide ? s.y : s.x, 2.5f);
    parts.Box(parts.Group("Hedges"), "Hedge", c + Vec3{0, 0.8f, 0}, {len, 1.6f, thick},
              wide ? 0.f : 90.f, parts.look().Get("hedge"), true);
    parts.Obstacle(c + Vec3{0, 0.8f, 0}, {len, 1.6f, thick}, wide ? 0.f : 90.f);
    Transform* trees = parts.Group("Trees");
    // A hedge shorter than 30 m gets no tree. One of 100 m gets three, at -35, -5 and 25 from its
    // middle.
    int n = static_cast<int>(len / 30);
    for (int i = 0; i < n; ++i) {
        float along = -len * 0.5f + 15 + 30 * static_cast<float>(i);
        parts.Tree(trees, c + (wide ? Vec3{along, 0, 0} : Vec3{0, 0, along}),
                   8 + 4 * Hash01(a.seed, a.index * 17 + i, 45), a.index + i);
    }
}

void Village(WorldParts& parts, const BlockArea& a) {
    FillPerimeter(parts, a, "houses");
    // Lamps along the sides on the tracks, between the gardens and the road.
    Transform* lamps = parts.Group("Lamps");
    // The first lamp is 15 m along and none stands in the last 5 m: a side of 100 m has them at
    // 15, 51 and 87.
    for (const BlockEdge& e : EdgesOf(a, 0))
        for (float d = 15; d < e.length - 5; d += 36)
            parts.Lamp(lamps, e.start + e.along * d + e.outward * 1.2f, e.facing);
}

}  // namespace

RoadStyle OffroadBuilder::Style() const {
    RoadStyle s;
    s.pavement = 0;
    s.crossings = false;
    s.lampSpacing = 0;
    s.treeSpacing = 0;
    s.pieceLength = 35;
    s.woodenBridges = true;
    return s;
}

// Sorts the corners as Fill does, so a river written with its corners swapped gives the same
// rectangle to the hole and to the water that fills it.
std::vector<std::pair<Vec2, Vec2>> OffroadBuilder::GroundHoles() const {
    std::vector<std::pair<Vec2, Vec2>> holes;
    for (const LandPatch& p : patches)
        if (p.kind == "river")
            holes.push_back({{std::min(p.min.x, p.max.x), std::min(p.min.y, p.max.y)},
                             {std::max(p.min.x, p.max.x), std::max(p.min.y, p.max.y)}});
    return holes;
}

void OffroadBuilder::Fill(WorldParts& parts, const RoadNetwork& net, unsigned seed) {
    for (size_t i = 0; i < patches.size(); ++i) {
        const LandPatch& p = patches[i];
        BlockArea a;
        a.lo = {std::min(p.min.x, p.max.x), std::min(p.min.y, p.max.y)};
        a.hi = {std::max(p.min.x, p.max.x), std::max(p.min.y, p.max.y)};
        a.edges = p.edges;
        a.seed = seed;
        // The place in the list is part of every draw, so inserting or moving a patch changes the
        // look of those whose place shifts.
        a.index = static_cast<int>(i);
        Vec2 size = SizeOf(a);
        // The longer side needs 4 m but the shorter only 1, which lets a thin hedgerow through. A
        // patch that fails is logged and the rest are still filled.
        if (std::max(size.x, size.y) < 4 || std::min(size.x, size.y) < 1) {
            Debug::Log("Offroad '" + gameObject()->name() + "': patches[" + std::to_string(i) +
                       "]: too small to fill");
            continue;
        }
        if (p.kind == "field")
            Field(parts, a);
        else if (p.kind == "farm")
            Farm(parts, a);
        else if (p.kind == "forest")
            Trees(parts, a, false);
        else if (p.kind == "orchard")
            Trees(parts, a, true);
        else if (p.kind == "lake")
            Lake(parts, a);
        else if (p.kind == "hills")
            Hills(parts, a);
        else if (p.kind == "village")
            Village(parts, a);
        else if (p.kind == "river")
            FillRiver(parts, a, net, true);
        else if (p.kind == "hedgerow")
            Hedgerow(parts, a);
        else
            Debug::Log("Offroad '" + gameObject()->name() + "': patches[" + std::to_string(i) +
                       "]: unknown kind '" + p.kind + "'");
    }
}

}  // namespace kb
