// A level's object made from a small description file:
//
//   {"kind": "level", "world": "city", "route": ["A1", "B1", "B2"],
//    "spawn": 15, "objective": "Pick up the passengers ...",
//    "stops": [{"at": 140, "passengers": 3}], "stands": [{"at": 300}],
//    "stations": [{"at": 220}], "checkpoints": [{"at": 180}],
//    "coins": [{"from": 60, "to": 120, "count": 8, "offset": 0}],
//    "hurdles": [{"at": 90, "kind": "cones", "offset": 0}],
//    "speedLimits": [{"at": 30}], "finish": {"at": 380}}
//
// Distances ("at", "from", "to", "spawn") are metres along the route's
// right-hand lane in the world's road network; "offset" is metres sideways
// from the lane's centre, towards the kerb when positive. The generator
// registered for the kind "level" turns it into the prefab document:
//
//   Level                 LevelHandler (vehicleSpawnPoint -> SpawnPoint), LevelRoute
//     SpawnPoint          on the lane at "spawn", facing along the route
//     Route               the route's objects in the order the bus meets them:
//       SpeedLimit<i>     an 80 sign at the kerb
//       Stop<i>           shelter, sign, "Passengers" (waiting figures tagged "Passenger")
//         Point           trigger tagged "stand", RouteStage, its Marker
//       Stand<i>          painted bay, sign, "DropPassengers" (inactive)
//         Point           trigger tagged "stand", RouteStage, its Marker
//       Station<i>        pumps and a canopy at the kerb
//         Point           trigger, RouteStage, its Marker
//       Checkpoint<i>     trigger tagged "checkpoint" over the road, an arch
//       Coin<i>           trigger tagged "Coins", spinning
//       Hurdle<i>         tagged "hurdle", its solid pieces tagged "hurdle"
//       Finish            terminal arch and sign
//         Point           trigger tagged "Finish", its Marker
//
// The Points of the stops, stands, stations and the finish form one chain in
// route order: the first is active, every later one inactive until the one
// before it is done (RouteStage.next).
//
// What must stay true: a description that is malformed or does not fit its
// route is refused with an error naming the element ("stops[1].at: 900 m is
// past the end of the 640 m route"), and nothing is built; the same
// description always makes the same document.
#pragma once

#include <string>

#include "platform/reflect.h"

namespace kb {

class LevelDescription {
  public:
    // The prefab document for a parsed description; false with `err` naming
    // the element (the engine adds the file's name).
    static bool Generate(const std::string& resource, const json& description, json& prefab,
                         std::string& err);
};

}  // namespace kb
