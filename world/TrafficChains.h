// The waypoint chains of a world's traffic and pedestrians, laid from its
// road network when the environment wakes, with the manager they answer to.
//
// Traffic: every road carries one lane each way (the right-hand lane of the
// network), a chain of "Trafficwaypoint" points from one junction's mouth to
// the next; the last point of a lane leads into a lane leaving that junction
// (picked from the seed, never straight back unless the road ends there), so
// every chain goes on for ever.
//
// Pedestrians (roads with pavements): a loop round each paved road, along
// the pavement on one side, over the zebra crossing near one end, back along
// the other side and over the crossing at the other end; on the crossing the
// points step down off the kerb and up again.
//
// Built under the world's "Generated" object as "Traffic":
//   Traffic
//     PedestrianSystem   PedestrianSystemManager; the movers are put here
//     Lanes              TrafficWaypoint points, named "<from>-<to>.<k>"
//     Walks              Waypoint points, named "<from>-<to>.<k>"
//     Junctions          a TrafficJunction zone per junction, named by its id
//
// What must stay true: the same network and fields give the same points;
// a chain's consecutive triggers never overlap (a mover must leave one to
// enter the next); a world is given its chains once.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class RoadNetwork;

class TrafficChains : public Component {
    KB_TYPE(TrafficChains, kb::Component)
  public:
    float pavementWidth = 4;      // as the world lays them; 0: no pavements, no pedestrians
    float cornerClear = 4;        // the world's asphalt round a junction
    float laneSpacing = 18;       // metres between traffic points
    float walkSpacing = 15;       // metres between pavement points
    float junctionMargin = 1.5f;  // a junction's shared zone reaches this far past its patch
    int seed = 1;
    // The manager's settings.
    int maxSpawnLimit = 3;
    int maxSpawnLimitraffic = 3;
    std::vector<std::string> pedestrianTemplates;
    std::vector<std::string> trafficTemplates;

    // Lays the chains under the world's "Generated" object (Awake does it);
    // false with a log line when there is no built world or it has chains.
    bool Build();
    int laneWaypoints() const { return lanes_; }
    int walkWaypoints() const { return walks_; }

    void Awake() override;

  private:
    void LayLanes(const RoadNetwork& net, Transform* group, GameObject* manager);
    void LayWalks(const RoadNetwork& net, Transform* group, GameObject* manager);
    void LayJunctions(const RoadNetwork& net, Transform* group);
    int lanes_ = 0, walks_ = 0;
};

}  // namespace kb
