// The city: a grid of streets (the road network of WorldBuilder) whose
// blocks are filled by kind, built when the environment object wakes.
//
// A block is given by two opposite corner junctions ("from", "to"): it fills
// the space between the streets round it, behind their pavements. Or by an
// explicit rectangle ("min", "max", x and z) for ground no street encloses
// (outskirts, river banks); "edges" then says which of its sides face a
// street ("n", "s", "e", "w"). Kinds: "towers" (glass towers on a plaza),
// "flats" (terraces of apartment blocks), "shops" (low shop rows with
// awnings and lit windows), "houses" (detached houses with pitched roofs and
// gardens), "park" (grass, paths, trees, benches, a pond), "plaza", "river"
// (water between quay walls; the ground is open there and bridges cross it)
// and "riverside" (a promenade). "station" names the side of a block whose
// middle holds a fuel station (canopy, pumps, kiosk) instead of buildings.
//
// What must stay true: buildings never stand on a street or its pavement
// (they are kept inside the block's rectangle), each is one solid box for
// the physics and one obstacle for the navigation mesh.
#pragma once

#include <string>
#include <vector>

#include "world/WorldBuilder.h"

namespace kb {

struct BlockFill {
    KB_RECORD(BlockFill)
  public:
    std::string from;
    std::string to;
    Vec2 min;
    Vec2 max;
    std::string fill = "flats";
    std::string edges = "nsew";
    std::string station;
};

class CityBuilder : public WorldBuilder {
    KB_TYPE(CityBuilder, kb::WorldBuilder)
  public:
    std::vector<BlockFill> blocks;
    float pavementWidth = 4;

  protected:
    RoadStyle Style() const override;
    void Fill(WorldParts& parts, const RoadNetwork& net, unsigned seed) override;
    std::vector<std::pair<Vec2, Vec2>> GroundHoles() const override;
};

}  // namespace kb
