// Lays a road network as geometry: road surface in pieces, junction patches,
// zebra crossings, raised pavements with their kerbs, street lamps and trees,
// bridges with their decks and railings; and the walkable ground of all of it.
//
// What must stay true:
// - Road surfaces lie flat with their tops at kRoadTop; the ground collider
//   (laid by the builder, not here) carries the wheels, so a road has no
//   seams to catch on. Pavements stand kPavementTop high with one solid box
//   per street side, whose edge is the kerb.
// - Road and pavement surfaces come in pieces of about `pieceLength`, so a
//   street lamp lights only the pieces near it and a camera culls what it
//   does not see; each piece is one draw.
// - A junction's patch is square to its first road and wide enough for a bus
//   to turn on the route's arcs without touching a kerb.
#pragma once

#include <string>

#include "world/RoadNetwork.h"
#include "world/WorldParts.h"

namespace kb {

struct RoadStyle {
    float pavement = 4;          // pavement width each side; 0: none (tracks)
    float cornerClear = 4;       // extra asphalt round a junction, each way
    bool crossings = true;       // zebra crossings at the junctions
    float lampSpacing = 45;      // metres between lamps along a road; 0: none
    float treeSpacing = 36;      // street trees on roads at least 12 m wide; 0: none
    float pieceLength = 30;      // road pieces; pavements come in pieces twice as long
    bool woodenBridges = false;  // planks and wooden rails instead of concrete
};

constexpr float kRoadTop = 0.02f;
constexpr float kPavementTop = 0.15f;

// Half the side of a junction's patch.
float JunctionHalf(const RoadNetwork& net, const std::string& id, const RoadStyle& style);

void LayRoads(WorldParts& parts, const RoadNetwork& net, const RoadStyle& style, unsigned seed);

}  // namespace kb
