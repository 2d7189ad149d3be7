// What a level's object knows about its route, for whatever guides or drives
// the bus along it (the guide line, an autopilot, traffic in the bus's lane):
// the lane the bus keeps to, where it starts, and the route's objects in
// the order the bus meets them.
//
// What must stay true: the lane and the distances are in the level object's
// own space, which is the world's (a level and its environment share one
// origin); `objects`, `kinds` and `distances` are as long as each other and
// in the order of `distances`, which never decreases.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "world/RoadNetwork.h"

namespace kb {

class LevelRoute : public Component {
    KB_TYPE(LevelRoute, kb::Component)
  public:
    std::string world;                   // "city" or "offroad"
    std::vector<std::string> junctions;  // the route through the world's road network
    std::vector<Vec3> points;            // the lane's centre line
    std::vector<float> headings;
    std::vector<float> kerbOffsets;
    float spawnDistance = 0;
    // The route's objects: "stop", "stand", "station", "checkpoint", "coin",
    // "hurdle", "speedlimit", "finish".
    std::vector<Ref<GameObject>> objects;
    std::vector<std::string> kinds;
    std::vector<float> distances;
    std::string objective;

    LanePath Lane() const { return LanePath(points, headings, kerbOffsets); }
    // The first object of a kind at or after distance `from`, or null.
    GameObject* NextOf(const std::string& kind, float from = 0) const;
    int CountOf(const std::string& kind) const;
};

}  // namespace kb
