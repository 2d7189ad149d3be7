// The ambient life of a world: the templates of its pedestrians and traffic
// cars, how many of each may be alive at once and how many are, and how far
// from the camera a waypoint must be for the spawner zone to start a mover
// there. Waypoints, movers and the spawner zone all answer to one manager.
//
// What must stay true:
// - A random template is picked from the whole list (every entry can come
//   up); an empty list picks nothing, and nothing is created from nothing.
// - The live counters rise by one per mover made and fall by one per mover
//   removed through DestroyPedestrian; creation is refused at the limit, so
//   no more than the limits are ever alive through the manager.
// - Authoring keeps the manager's pedestrian waypoints one loop: the last
//   links back to the first; the first two are never removed.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::PedestrianSystem {

enum class SpawnType { SPAWNER = 0, AUTO = 1 };

class PedestrianSystemManager : public Component {
    KB_TYPE(PedestrianSystemManager, kb::Component)
  public:
    SpawnType spawnType = SpawnType::SPAWNER;
    float timeDelay = 3.0f;
    float time = 0;
    Ref<GameObject> waypoint;
    std::vector<Ref<GameObject>> pedestrians;
    std::vector<Ref<GameObject>> Traffic;
    int maxSpawnLimit = 3;
    int curPedestiansSpawned = 0;
    int maxSpawnLimitraffic = 3;
    int curTrafficSpawned = 0;
    int MaximumDistanceTrafficLimit = 80;
    int MinimumDistanceTrafficLimit = 60;
    int MaximumDistancePedestrainLimit = 80;
    int MinimumDistancePedestrainLimit = 60;
    std::vector<Ref<GameObject>> waypointObjects;

    // Scene settings of ours: templates by resource name, loaded into
    // `pedestrians` and `Traffic` when the manager wakes (a scene file cannot
    // name a template as an object), and where new movers are put.
    std::vector<std::string> pedestrianTemplates;
    std::vector<std::string> trafficTemplates;
    Ref<Transform> moversParent;

    GameObject* Get_Pedestrian() const;
    GameObject* Get_Traffic() const;
    bool CanSpawnPedi() const { return curPedestiansSpawned < maxSpawnLimit; }
    bool CanSpawnTraffic() const { return curTrafficSpawned < maxSpawnLimitraffic; }
    void InstantiateAutoPedestrian();

    // Authoring of the manager's own pedestrian loop (its children).
    void GetWaypoints();
    void AddWaypoint();
    void RemoveLastWaypoint();

    void Awake() override;
    void Start() override;
    void Update() override;
};

// A uniformly random index into a list of `count` entries, every one of them
// possible; -1 when the list is empty.
int PickIndex(int count);

}  // namespace kb::PedestrianSystem
