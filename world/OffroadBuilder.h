// The countryside: dirt tracks (the road network of WorldBuilder) through
// patches of farmland, forest and villages, with hills on the horizon.
//
// A patch is an axis-aligned rectangle ("min", "max", x and z) of a kind:
// "farm" (farmhouse, barn, silo, hay), "field" (crops inside a fence, its
// gate on the "edges" side), "forest", "orchard", "village" (houses facing
// the tracks on its "edges", street lamps), "lake", "river" (water between
// banks, open ground, crossed by the network's bridges) and "hills" (a range
// of low hills filling the rectangle, far from the tracks, not solid).
//
// What must stay true: no solid piece stands on a track; a fence is one
// solid box per side, an obstacle for the navigation mesh as well.
#pragma once

#include <string>
#include <vector>

#include "world/WorldBuilder.h"

namespace kb {

struct LandPatch {
    KB_RECORD(LandPatch)
  public:
    std::string kind = "field";
    Vec2 min;
    Vec2 max;
    std::string edges = "s";
};

class OffroadBuilder : public WorldBuilder {
    KB_TYPE(OffroadBuilder, kb::WorldBuilder)
  public:
    std::vector<LandPatch> patches;

  protected:
    RoadStyle Style() const override;
    void Fill(WorldParts& parts, const RoadNetwork& net, unsigned seed) override;
    std::vector<std::pair<Vec2, Vec2>> GroundHoles() const override;
};

}  // namespace kb
