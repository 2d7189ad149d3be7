// What the city and the off-road world have in common: a road network given
// as named junctions and roads, a seed, a weather, and the build that turns
// that compact description into the world's objects when the component wakes.
//
// The built world sits under one child, "Generated": groups of visual pieces
// (Roads, Pavements, Buildings, Trees, Lamps, Props, ...), the solid ground
// (Ground, its top at height 0 everywhere a bus may drive), and "NavMesh"
// with the NavMeshSurface over the roads (area 0) and pavements (area 1).
//
// What must stay true:
// - The same fields give the same world, piece for piece (no clock, no
//   global random source).
// - A template (a loaded prefab that is never woken) builds nothing; every
//   live copy builds its own world once. A copy of an already built world
//   keeps the copied pieces and does not build a second set.
// - A description that does not make a valid network builds nothing and
//   says why in one log line; it never crashes.
// - The world is made inactive and woken in one go, so its colliders,
//   lights and navigation mesh appear together.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "world/RoadNetwork.h"
#include "world/WorldLook.h"

namespace kb {

class WorldParts;
struct RoadStyle;

// Counts of what a build made, for tests and the benchmark.
struct WorldStats {
    int renderers = 0;
    int colliders = 0;
    int lights = 0;
    int walkableRects = 0;
    int obstacles = 0;
    bool navMeshBuilt = false;
};

class WorldBuilder : public Component {
    KB_TYPE(WorldBuilder, kb::Component)
  public:
    std::vector<RoadJunction> junctions;
    std::vector<RoadLink> roads;
    int seed = 1;
    // 0 day, 1 night, 2 autumn, 3 snow; -1: the weather of the level being played.
    int weather = -1;
    // How far the ground reaches beyond the outermost junctions.
    float groundMargin = 900;

    // The network the fields describe; false with `err` when they are invalid.
    bool Network(RoadNetwork& out, std::string& err) const;
    // Builds the world now (Awake does it for a live copy); false with a log
    // line when the description is invalid or the world was already built.
    bool Build();
    bool built() const;
    const WorldStats& stats() const { return stats_; }

    void Awake() override;

  protected:
    // The look of the roads, and the content between them.
    virtual RoadStyle Style() const = 0;
    virtual void Fill(WorldParts& parts, const RoadNetwork& net, unsigned seed) = 0;
    // Rectangles (x, z min and max) of the ground left open (a river): no
    // ground surface or collider there.
    virtual std::vector<std::pair<Vec2, Vec2>> GroundHoles() const { return {}; }
    virtual std::string GroundRole() const { return "grass"; }

  private:
    void LayGround(WorldParts& parts, const RoadNetwork& net) const;
    WorldStats stats_;
};

}  // namespace kb
