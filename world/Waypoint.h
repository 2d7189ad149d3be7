// A point of a pedestrian chain: a trigger tagged "Waypoint" that a walking
// pedestrian passes through, and the place where the spawner zone starts a
// pedestrian walking towards the next point of the chain.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::PedestrianSystem {

class PedestrianSystemManager;

class Waypoint : public Component {
    KB_TYPE(Waypoint, kb::Component)
  public:
    Ref<PedestrianSystemManager> manager;
    Ref<Waypoint> nextWaypoint;

    // A pedestrian from the manager's templates here, facing as this point
    // does and walking to the next one; nothing without a manager, at the
    // limit or without templates. The new pedestrian, or null.
    GameObject* Instatiate_Pedestrian();
    Transform* GetNextWaypoint() const;
};

}  // namespace kb::PedestrianSystem
