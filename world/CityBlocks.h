// The fills of the city's blocks (see CityBuilder.h): each lays its kind of
// content inside one block's rectangle, facing the streets on its edges.
#pragma once

#include <string>

#include "world/RoadNetwork.h"
#include "world/WorldParts.h"

namespace kb {

struct BlockArea {
    Vec2 lo, hi;          // x and z, inside the pavements
    std::string edges;    // sides facing a street: n s e w
    std::string station;  // side holding a fuel station, or empty
    unsigned seed = 1;
    int index = 0;  // the block's place in the list, for variety
    bool Faces(char side) const { return edges.find(side) != std::string::npos; }
};

// One side of a block: where it runs and which way it faces.
struct BlockEdge {
    char side;
    Vec3 start;    // at the street end of the side, on the ground
    Vec3 along;    // unit vector along the side
    Vec3 outward;  // unit vector towards the street
    float length;
    float facing;    // heading of `outward`
    float alongYaw;  // yaw that lays a box's width along the side
};

// The sides of the block that face streets, in the order s, n, w, e. The west
// and east sides are shortened by `corner` at each end that a south or north
// side already covers.
std::vector<BlockEdge> EdgesOf(const BlockArea& a, float corner);

// A row of buildings along one side, leaving out [skipFrom, skipTo] (metres
// along the side). `kind`: "flats", "shops" or "houses".
void Terrace(WorldParts& parts, const BlockArea& a, const BlockEdge& e, const std::string& kind,
             float skipFrom = -1, float skipTo = -1);

void FillTowers(WorldParts& parts, const BlockArea& a);
void FillPerimeter(WorldParts& parts, const BlockArea& a, const std::string& kind);
void FillPark(WorldParts& parts, const BlockArea& a);
void FillPlaza(WorldParts& parts, const BlockArea& a);
void FillRiverside(WorldParts& parts, const BlockArea& a);
// Water between quay walls, with gaps where the network's bridges cross.
// In the countryside the banks are rock and the parapet a post-and-rail fence.
void FillRiver(WorldParts& parts, const BlockArea& a, const RoadNetwork& net,
               bool countryside = false);
// A fuel station in the middle of the side `e`; returns the span it takes.
std::pair<float, float> LayStation(WorldParts& parts, const BlockArea& a, const BlockEdge& e);

}  // namespace kb
