/*
 * Builds a world under one "Generated" child, whose presence is also the mark that the world is
 * built. The road network is worked out first; then ground, roads and filling are laid through one
 * shared WorldParts, which gathers the walkable areas and obstacles as well as the counts. The
 * navigation mesh is set up from those lists, and built only after the whole group has been
 * switched on.
 */
#include "world/WorldBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "world/RoadLayer.h"
#include "world/WorldParts.h"

namespace kb {

KB_REFLECT(WorldBuilder) {
    t.field("junctions", &WorldBuilder::junctions)
        .field("roads", &WorldBuilder::roads)
        .field("seed", &WorldBuilder::seed)
        .field("weather", &WorldBuilder::weather)
        .field("groundMargin", &WorldBuilder::groundMargin)
        .op("Build", &WorldBuilder::Build);
}

namespace {

using Rect = std::pair<Vec2, Vec2>;  // min and max, x and z

// `r` without `hole`: up to four rectangles round it.
std::vector<Rect> Subtract(const Rect& r, const Rect& hole) {
    // The hole is first clipped to `r`. South and north strips take the full width, west and east
    // only the height between them, so no pieces overlap. A 10 by 10 square with a hole from 4 to
    // 6 both ways gives strips of 40 and 40 and sides of 8 and 8: 96, the square less 4.
    Vec2 lo = r.first, hi = r.second;
    Vec2 hlo{std::max(lo.x, hole.first.x), std::max(lo.y, hole.first.y)};
    Vec2 hhi{std::min(hi.x, hole.second.x), std::min(hi.y, hole.second.y)};
    // A hole that misses `r`, or only touches its edge, leaves it whole.
    if (hlo.x >= hhi.x || hlo.y >= hhi.y) return {r};
    std::vector<Rect> out;
    if (hlo.y > lo.y) out.push_back({lo, {hi.x, hlo.y}});              // south
    if (hhi.y < hi.y) out.push_back({{lo.x, hhi.y}, hi});              // north
    if (hlo.x > lo.x) out.push_back({{lo.x, hlo.y}, {hlo.x, hhi.y}});  // west
    if (hhi.x < hi.x) out.push_back({{hhi.x, hlo.y}, {hi.x, hhi.y}});  // east
    return out;
}

}  // namespace

bool WorldBuilder::Network(RoadNetwork& out, std::string& err) const {
    return out.Build(junctions, roads, err);
}

bool WorldBuilder::built() const {
    return transform()->Find("Generated") != nullptr;
}

void WorldBuilder::LayGround(WorldParts& parts, const RoadNetwork& net) const {
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // The bounds start inside out, so the first junction sets both corners.
    Vec2 hi{-lo.x, -lo.y};
    for (const RoadJunction& j : net.junctions()) {
        lo = {std::min(lo.x, j.position.x), std::min(lo.y, j.position.z)};
        hi = {std::max(hi.x, j.position.x), std::max(hi.y, j.position.z)};
    }
    // With no junctions the bounds would still be inside out; the ground becomes a square round
    // the origin instead, at least 100 m wide.
    if (net.junctions().empty()) lo = hi = {0, 0};
    // The margin is never under 50 m: 20 becomes 50, 80 stays 80.
    float m = std::max(groundMargin, 50.f);
    std::vector<Rect> ground = {{{lo.x - m, lo.y - m}, {hi.x + m, hi.y + m}}};
    // Each hole is cut from the pieces the earlier holes left, so holes may overlap one another.
    for (const Rect& hole : GroundHoles()) {
        std::vector<Rect> next;
        for (const Rect& r : ground)
            for (const Rect& piece : Subtract(r, hole)) next.push_back(piece);
        ground = std::move(next);
    }
    Transform* g = parts.Group("Ground");
    for (const Rect& r : ground) {
        Vec2 size{r.second.x - r.first.x, r.second.y - r.first.y};
        // The grass texture every 8 m, whatever the size of the piece.
        Material* mat = parts.look().Tiled(GroundRole(), size * (1.f / 8.f));
        Vec3 c{(r.first.x + r.second.x) * 0.5f, 0, (r.first.y + r.second.y) * 0.5f};
        parts.Shape(g, "Grass", "plane", c, {size.x, 1, size.y}, {}, mat);
        // The surface a bus drives on: flat, its top at 0, under every road.
        parts.Solid(g, "Ground", c + Vec3{0, -0.5f, 0}, {size.x, 1, size.y}, 0);
    }
}

bool WorldBuilder::Build() {
    if (built()) {
        Debug::Log("World '" + gameObject()->name() + "': already built");
        return false;
    }
    RoadNetwork net;
    std::string err;
    // Checked before any object is made: a failed network leaves no "Generated" behind, so a later
    // call can still build.
    if (!Network(net, err)) {
        Debug::Log("World '" + gameObject()->name() + "': " + err);
        return false;
    }
    WorldLook look(ResolveWeather(weather));
    GameObject* gen = GameObject::Create("Generated");
    gen->SetActive(false);
    gen->transform()->SetParent(transform(), false);
    WorldParts parts(gen->transform(), look);
    const unsigned s = static_cast<unsigned>(seed);
    LayGround(parts, net);
    LayRoads(parts, net, Style(), s);
    Fill(parts, net, s);

    GameObject* navObj = GameObject::Create("NavMesh");
    navObj->transform()->SetParent(gen->transform(), false);
    auto* nav = navObj->AddComponent<NavMeshSurface>();
    // Read after the three laying steps, since they all work on the same `parts`.
    nav->rectangles = parts.walkable();
    nav->obstacles = parts.obstacles();
    nav->agentRadius = 0.5f;
    nav->agentHeight = 2.0f;
    nav->agentClimb = 0.4f;
    nav->cellSize = 0.8f;       // streets are metres wide: coarse cells build fast
    nav->buildOnAwake = false;  // built below, once everything is awake

    stats_ = WorldStats{};
    stats_.renderers = parts.renderers();
    stats_.colliders = parts.colliders();
    stats_.lights = parts.lights();
    stats_.walkableRects = static_cast<int>(parts.walkable().size());
    stats_.obstacles = static_cast<int>(parts.obstacles().size());
    gen->SetActive(true);  // wakes the colliders and the lights together
    stats_.navMeshBuilt = nav->BuildNavMesh();
    // True says the world was laid; whether the navigation mesh succeeded is kept in the stats.
    return true;
}

void WorldBuilder::Awake() {
    // Build would refuse a second time as well, but with a log line; asking first keeps waking
    // quiet for a world already built.
    if (!built()) Build();
}

}  // namespace kb
