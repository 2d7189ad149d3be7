// The built-up fills of the city: terraces of flats, shop rows and houses
// along a block's sides, glass towers on a plaza, and the fuel station.
#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "world/CityBlocks.h"
#include "world/RoadLayer.h"

namespace kb {

namespace {

// The sizes that shape one kind of row. KindOf fills it by position, so the order of the fields
// must match its lists.
struct Kind {
    float widthMin, widthMax;  // along the side, in 3 m steps
    float depth;
    float heightMin, heightMax;
    float gapMin, gapMax;  // between buildings
    float setback;         // front garden
};

// Any name other than "shops" and "houses" gets the sizes for flats. A largest gap of 0 is what
// makes Terrace treat the row as unbroken.
Kind KindOf(const std::string& kind) {
    if (kind == "shops") return {15, 24, 12, 6, 9, 0, 0, 0};
    if (kind == "houses") return {9, 12, 8, 5.5f, 6.5f, 6, 10, 4};
    return {15, 27, 14, 12, 24, 0, 0, 0};  // flats
}

// Rounds to the nearest multiple of 3 but not below 3: 17 gives 18, 16 gives 15 and 1 gives 3.
float Steps3(float v) {
    return std::max(3.f, std::round(v / 3) * 3);
}

float RoofHeading(const BlockEdge& e) {
    return e.alongYaw;
}

}  // namespace

// Lists the sides that face a street, each with a start point, a direction along it and one
// pointing out to the street. South and north take the full width; west and east give up `corner`
// at each built end, so two rows don't claim the same corner. With an 84 by 44 block and a corner
// of 14, south and north are 84 long, and west and east are 16 long, starting 14 in.
std::vector<BlockEdge> EdgesOf(const BlockArea& a, float corner) {
    std::vector<BlockEdge> out;
    float w = a.hi.x - a.lo.x, d = a.hi.y - a.lo.y;
    float cs = a.Faces('s') ? corner : 0, cn = a.Faces('n') ? corner : 0;
    if (a.Faces('s')) out.push_back({'s', {a.lo.x, 0, a.lo.y}, {1, 0, 0}, {0, 0, -1}, w, 180, 0});
    if (a.Faces('n')) out.push_back({'n', {a.lo.x, 0, a.hi.y}, {1, 0, 0}, {0, 0, 1}, w, 0, 0});
    float side = d - cs - cn;
    if (side > 3) {
        if (a.Faces('w'))
            out.push_back({'w', {a.lo.x, 0, a.lo.y + cs}, {0, 0, 1}, {-1, 0, 0}, side, 270, 90});
        if (a.Faces('e'))
            out.push_back({'e', {a.hi.x, 0, a.lo.y + cs}, {0, 0, 1}, {1, 0, 0}, side, 90, 90});
    }
    return out;
}

// Walks along one side from its start, drawing a width and height for each building from the hash
// and placing it behind the setback. Buildings that would touch the range from skipFrom to skipTo
// are left out; the range counts only when skipTo is the larger.
void Terrace(WorldParts& parts, const BlockArea& a, const BlockEdge& e, const std::string& kind,
             float skipFrom, float skipTo) {
    const Kind k = KindOf(kind);
    const WorldLook& look = parts.look();
    Transform* group = parts.Group("Buildings");
    Transform* trees = parts.Group("Trees");
    // How deep the row may be: half the block when the far side is built too.
    bool vertical = e.side == 'w' || e.side == 'e';
    float across = vertical ? a.hi.x - a.lo.x : a.hi.y - a.lo.y;
    bool opposite = vertical ? (a.Faces('w') && a.Faces('e')) : (a.Faces('s') && a.Faces('n'));
    // With flats on both sides of a block 24 across, each row gets 24 / 2 - 1 = 11 instead of 14.
    // The 1 keeps facing rows apart at the back.
    float depth = std::min(k.depth, (opposite ? across * 0.5f : across) - k.setback - 1);
    if (depth < 4) return;
    int n = 0;
    // Gives each side of each block its own series of draws. The last argument of Hash01 then
    // separates width, height, colour and the rest for the same building.
    const unsigned salt = static_cast<unsigned>(a.index * 131 + e.side);
    // A terrace (no gaps) is one solid box per unbroken run, as high as its
    // lowest building: the street meets a wall either way, and one box is
    // far cheaper to step than one per building.
    const bool terrace = k.gapMax <= 0;
    float runFrom = -1, runTo = -1, runHeight = 0;
    auto closeRun = [&]() {
        // A negative runFrom means no run is open, so closing twice or before the first building
        // does nothing.
        if (runFrom < 0) return;
        float len = runTo - runFrom;
        Vec3 c = e.start + e.along * ((runFrom + runTo) * 0.5f) -
                 e.outward * (k.setback + depth * 0.5f) + Vec3{0, runHeight * 0.5f, 0};
        parts.Solid(group, kind == "shops" ? "ShopRow" : "FlatsRow", c, {len, runHeight, depth},
                    e.alongYaw);
        parts.Obstacle(c, {len, runHeight, depth}, e.alongYaw);
        runFrom = -1;
    };
    // Each pass moves pos forward or leaves the loop. n also counts the pass that jumps the
    // skipped range.
    for (float pos = 0; pos < e.length - 3; ++n) {
        float w = Steps3(Lerp(k.widthMin, k.widthMax, Hash01(a.seed + salt, n, 1)));
        if (pos + w > e.length) {
            // A building that overshoots is cut to the whole 3 m steps that remain. For flats, 25
            // left gives a width of 24, while 12 left is under the minimum of 15 and ends the row.
            if (e.length - pos < k.widthMin) break;
            w = std::floor((e.length - pos) / 3) * 3;
        }
        // The building is dropped, not shortened. With a skip of 25 to 59, one at 15 that is 18
        // wide would reach 33, so the run closes and the row resumes at 60. Closing first keeps
        // the solid box from spanning the opening.
        if (skipTo > skipFrom && pos < skipTo && pos + w > skipFrom) {
            closeRun();
            pos = skipTo + 1;
            continue;
        }
        float h = Steps3(Lerp(k.heightMin, k.heightMax, Hash01(a.seed + salt, n, 2)));
        // Houses keep the unrounded height, since everything from 5.5 to 6.5 would round to 6 and
        // make them all equally tall.
        if (kind == "houses") h = Lerp(k.heightMin, k.heightMax, Hash01(a.seed + salt, n, 2));
        int palette = static_cast<int>(Hash01(a.seed + salt, n, 3) * 97) % WorldLook::kWallColours;
        // The middle of the street face at ground level; the centre lies half a depth behind it
        // and half a height up.
        Vec3 front = e.start + e.along * (pos + w * 0.5f) - e.outward * k.setback;
        Vec3 centre = front - e.outward * (depth * 0.5f) + Vec3{0, h * 0.5f, 0};
        parts.Box(group,
                  kind == "houses"  ? "House"
                  : kind == "shops" ? "Shop"
                                    : "Flats",
                  centre, {w, h, depth}, e.alongYaw, look.Facade(palette, w, h), !terrace);
        if (terrace) {
            // Heights of 12, 18 and 15 in one run give a solid box 12 high.
            if (runFrom < 0) runFrom = pos, runHeight = h;
            runTo = pos + w;
            runHeight = std::min(runHeight, h);
        } else {
            parts.Obstacle(centre, {w, h, depth}, e.alongYaw);
        }
        if (kind == "shops") {
            // Turned by facing, not alongYaw: opposite sides share the same alongYaw, so the tilt
            // would lean the wrong way on one of them.
            parts.Shape(group, "Awning", "box", front + e.outward * 1.0f + Vec3{0, 3.45f, 0},
                        {w - 0.8f, 0.1f, 2.0f}, {14, e.facing, 0},
                        look.Awning(static_cast<int>(Hash01(a.seed + salt, n, 4) * 50)));
        }
        if (kind == "houses") {
            parts.Gable(group, centre + Vec3{0, h * 0.5f, 0}, w, depth, RoofHeading(e),
                        2.4f + 0.8f * Hash01(a.seed + salt, n, 8),
                        look.Get(Hash01(a.seed + salt, n, 5) > 0.5f ? "roof_tile" : "roof_slate"));
            float gap = Lerp(k.gapMin, k.gapMax, Hash01(a.seed + salt, n, 6));
            // Every third house gets a shrub in the middle of the gap after it, unless that gap
            // runs past the end of the side.
            if (n % 3 == 0 && pos + w + gap < e.length)
                parts.Shrub(
                    trees,
                    e.start + e.along * (pos + w + gap * 0.5f) - e.outward * (k.setback * 0.5f + 1),
                    2.5f + 1.5f * Hash01(a.seed + salt, n, 7), n + a.index);
            pos += gap;
        } else if (look.snow() && h <= 12) {
            // The slab is 0.24 thick and raised by half of that, so it rests on the roof; the
            // extra 0.1 lets it overhang slightly.
            parts.Box(group, "SnowCap", centre + Vec3{0, h * 0.5f + 0.12f, 0},
                      {w + 0.1f, 0.24f, depth + 0.1f}, e.alongYaw, look.Get("snowcap"));
        }
        pos += w;
    }
    // The last run has no skipped range after it to close it, so without this call its solid box
    // and obstacle would be lost.
    closeRun();
}

void FillPerimeter(WorldParts& parts, const BlockArea& a, const std::string& kind) {
    Transform* ground = parts.Group("Blocks");
    Vec2 size{a.hi.x - a.lo.x, a.hi.y - a.lo.y};
    Vec3 c{(a.lo.x + a.hi.x) * 0.5f, 0.03f, (a.lo.y + a.hi.y) * 0.5f};
    parts.Shape(ground, "Yard", "plane", c, {size.x, 1, size.y}, {},
                parts.look().Get(kind == "houses" ? "grass" : "courtyard"));
    const Kind k = KindOf(kind);
    // The corner covers the front garden as well as the building: 14 for flats, 8 + 4 = 12 for
    // houses.
    for (const BlockEdge& e : EdgesOf(a, k.depth + k.setback)) {
        // Only the first letter of the station's side is compared, and the side must also be among
        // the block's edges to appear in this loop.
        if (!a.station.empty() && a.station[0] == e.side) {
            auto span = LayStation(parts, a, e);
            Terrace(parts, a, e, kind, span.first, span.second);
        } else {
            Terrace(parts, a, e, kind);
        }
    }
}

void FillTowers(WorldParts& parts, const BlockArea& a) {
    const WorldLook& look = parts.look();
    Transform* group = parts.Group("Buildings");
    Vec2 size{a.hi.x - a.lo.x, a.hi.y - a.lo.y};
    Vec3 c{(a.lo.x + a.hi.x) * 0.5f, 0, (a.lo.y + a.hi.y) * 0.5f};
    parts.Box(parts.Group("Blocks"), "Plaza", c + Vec3{0, 0.05f, 0}, {size.x, 0.1f, size.y}, 0,
              look.Get("plaza"));
    // Two towers side by side along the longer side, or one on a small block.
    bool wide = size.x >= size.y;
    float longSide = wide ? size.x : size.y, shortSide = wide ? size.y : size.x;
    int count = longSide > 70 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        float slot = longSide / static_cast<float>(count);
        // A block of 84 by 44 has two slots of 42: min(42 - 16, 44 - 20) = 24, with the towers 21
        // either side of the centre. A short side of 30 gives 10, rounded to 9, and no tower is
        // built.
        float foot = Steps3(std::min(slot - 16, shortSide - 20));
        if (foot < 12) continue;
        float along = -longSide * 0.5f + slot * (static_cast<float>(i) + 0.5f);
        Vec3 at = c + (wide ? Vec3{along, 0, 0} : Vec3{0, 0, along});
        float h = Steps3(45 + 51 * Hash01(a.seed, a.index * 7 + i, 11));
        int palette = static_cast<int>(Hash01(a.seed, a.index * 7 + i, 12) * 97);
        parts.Box(group, "Tower", at + Vec3{0, h * 0.5f, 0}, {foot, h, foot}, 0,
                  look.Facade(palette, foot, h, true), true);
        parts.Obstacle(at + Vec3{0, h * 0.5f, 0}, {foot, h, foot}, 0);
        // The podium reaches 4 beyond the tower on each side. Rounding adds at most 1.5 to the
        // foot, so the podium still ends inside its slot and the block.
        float base = foot + 8;
        parts.Box(group, "Podium", at + Vec3{0, 3.f, 0}, {base, 6, base}, 0,
                  look.Facade(palette + 3, base, 6), true);
        parts.Obstacle(at + Vec3{0, 3.f, 0}, {base, 6, base}, 0);
    }
    // Trees where the plaza meets the streets.
    Transform* trees = parts.Group("Trees");
    int t = 0;
    // A corner of 0 gives full-length sides, since trees need no room for a neighbouring row.
    for (const BlockEdge& e : EdgesOf(a, 0))
        for (float f : {0.12f, 0.88f})
            parts.Tree(trees, e.start + e.along * (e.length * f) - e.outward * 3 + Vec3{0, 0.1f, 0},
                       7, a.index + t++);
}

// Lays the station out from the middle of the side, measuring along the street and inwards from
// it, so one layout serves all four sides. Returns the stretch of the side it takes, which
// FillPerimeter passes to Terrace to keep clear.
std::pair<float, float> LayStation(WorldParts& parts, const BlockArea& a, const BlockEdge& e) {
    const WorldLook& look = parts.look();
    Transform* g = parts.Group("Stations");
    // Stops 4 short of the block's far side when there is no room for the full 26.
    const float width = 34,
                depth = std::min(26.f, (e.side == 'w' || e.side == 'e') ? a.hi.x - a.lo.x - 4
                                                                        : a.hi.y - a.lo.y - 4);
    const float mid = e.length * 0.5f;
    Vec3 front = e.start + e.along * mid;
    Vec3 in = e.outward * -1.f;
    parts.Box(g, "Forecourt", front + in * (depth * 0.5f) + Vec3{0, 0.025f, 0},
              {width, 0.05f, depth}, e.alongYaw, look.Get("asphalt"));
    parts.Walkable(front + in * (depth * 0.5f) + Vec3{0, 0.05f, 0}, {width, depth}, e.alongYaw);
    // The canopy over two pump islands, parallel to the street.
    Vec3 canopy = front + in * 9.f;
    parts.Box(g, "Canopy", canopy + Vec3{0, 5.6f, 0}, {22, 0.7f, 12}, e.alongYaw,
              look.Get("canopy"));
    for (float s : {-9.f, 9.f})
        for (float t : {-4.5f, 4.5f}) {
            // The pillars are 5.4 high and the canopy's underside is at 5.6 - 0.35 = 5.25, so they
            // end inside it and leave no gap.
            Vec3 p = canopy + e.along * s + in * t + Vec3{0, 2.7f, 0};
            parts.Box(g, "Pillar", p, {0.5f, 5.4f, 0.5f}, e.alongYaw, look.Get("rail"), true);
            parts.Obstacle(p, {0.5f, 5.4f, 0.5f}, e.alongYaw);
        }
    for (float t : {-2.5f, 2.5f}) {
        Vec3 island = canopy + in * t;
        parts.Box(g, "PumpIsland", island + Vec3{0, 0.12f, 0}, {8, 0.25f, 1.2f}, e.alongYaw,
                  look.Get("courtyard"), true);
        parts.Obstacle(island + Vec3{0, 0.12f, 0}, {8, 0.25f, 1.2f}, e.alongYaw);
        for (float s : {-2.2f, 2.2f})
            parts.Box(g, "Pump", island + e.along * s + Vec3{0, 1.05f, 0}, {0.8f, 1.7f, 0.6f},
                      e.alongYaw, look.Get("pump"), true);
    }
    if (look.night()) {
        GameObject* l = GameObject::Create("CanopyLight");
        l->transform()->SetParent(g, false);
        // Hung at 4.8, just under the canopy's underside, so the slab is above the light and not
        // around it.
        l->transform()->setLocalPosition(canopy + Vec3{0, 4.8f, 0});
        auto* light = l->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = {0.95f, 0.97f, 1, 1};
        light->intensity = 1.8f;
        light->range = 18;
    }
    // The kiosk at the back and the price sign by the street.
    Vec3 kiosk = front + in * (depth - 5) + Vec3{0, 2.25f, 0};
    parts.Box(g, "Kiosk", kiosk, {14, 4.5f, 8}, e.alongYaw, look.Facade(3, 14, 4.5f), true);
    parts.Obstacle(kiosk, {14, 4.5f, 8}, e.alongYaw);
    // The wall is 4 from the kiosk's centre; at 4.1 and 0.3 thick, the glass stands 0.25 proud of
    // it.
    parts.Box(g, "KioskFront", kiosk + e.outward * 4.1f + Vec3{0, -0.8f, 0}, {10, 2.6f, 0.3f},
              e.alongYaw, look.Get("shop_glass"));
    Vec3 sign = front + e.along * (width * 0.5f - 1) + in * 1.5f;
    parts.Box(g, "SignPole", sign + Vec3{0, 3.5f, 0}, {0.35f, 7, 0.35f}, e.alongYaw,
              look.Get("lamp_pole"), true);
    parts.Box(g, "SignBoard", sign + Vec3{0, 6.4f, 0}, {2.6f, 1.8f, 0.4f}, e.alongYaw,
              look.Get("pump"));
    // On a side 84 long this is 25 to 59. On one shorter than 34 it starts below 0 and covers the
    // whole side, so Terrace builds nothing there.
    return {mid - width * 0.5f, mid + width * 0.5f};
}

}  // namespace kb
