// The zone round the camera where the city comes alive: a trigger carried
// with the driving camera. A waypoint entering it at the right distance from
// the camera starts a mover there; a mover leaving it is removed, and a
// second later a replacement starts at one of the waypoints inside.
//
// What must stay true:
// - Distances are from the waypoint to the main camera, strictly between the
//   manager's minimum and maximum; a waypoint outside that band is neither
//   used nor listed.
// - A replacement comes from any listed waypoint, every one of them possible;
//   with none listed nothing is made.
// - Without a manager the zone still keeps its lists and makes nothing.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::PedestrianSystem {

class PedestrianSystemManager;
class Waypoint;
class TrafficWaypoint;

class PedestrianSpawner : public Component {
    KB_TYPE(PedestrianSpawner, kb::Component)
  public:
    bool instantiatePediOnEnter = true;
    bool destroyPediOnExit = true;
    bool afterKillSpawnPedi = true;
    Ref<PedestrianSystemManager> pediSystemManager;
    std::vector<Ref<Waypoint>> inTriggerWaypoints;
    std::vector<Ref<TrafficWaypoint>> inTriggerTrafficWaypoints;

    void InstantiatePediOnRandomInTriggerWaypoint();
    void InstantiateTrafficOnRandomInTriggerWaypoint();

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    // The manager: the field, else the world's one (found once it exists).
    PedestrianSystemManager* Manager();
};

}  // namespace kb::PedestrianSystem
