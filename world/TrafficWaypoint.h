// A point of a traffic lane chain: a trigger tagged "Trafficwaypoint" that a
// car drives through, and the place where the spawner zone starts a car
// driving towards the next point of the chain.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::PedestrianSystem {

class PedestrianSystemManager;

class TrafficWaypoint : public Component {
    KB_TYPE(TrafficWaypoint, kb::Component)
  public:
    Ref<PedestrianSystemManager> manager;
    Ref<TrafficWaypoint> nextWaypoint;

    // A car from the manager's templates here, facing as this point does and
    // driving to the next one; nothing without a manager, at the limit,
    // without templates or while another car stands on the point. The new
    // car, or null.
    GameObject* Instatiate_Traffic();
    Transform* GetNextWaypoint() const;
};

}  // namespace kb::PedestrianSystem
