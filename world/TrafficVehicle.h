// A traffic car: drives forward along its facing while RUN, spins its wheels,
// and turns towards its current waypoint; halted (STOP) while the bus is in
// front of it.
//
// What must stay true: wheels spin only while the car drives; a car with
// fewer wheels than four (or empty entries) spins those it has; removal
// through the manager counts down once; at the end of an open chain the car
// keeps its last target.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::PedestrianSystem {

class PedestrianSystemManager;

enum class TrafficMovement { RUN = 0, STOP = 1 };

class TrafficVehicle : public Component {
    KB_TYPE(TrafficVehicle, kb::Component)
  public:
    std::vector<Ref<GameObject>> Wheels;
    TrafficMovement movementType = TrafficMovement::RUN;
    Ref<Transform> target;
    float Speed = 0.2f;
    float rotationSpeed = 1.0f;
    bool isDestroyed = false;

    void StopVehicle() { movementType = TrafficMovement::STOP; }
    void MoveAgain() { movementType = TrafficMovement::RUN; }
    void DestroyPedestrian(PedestrianSystemManager* manager);

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb::PedestrianSystem
