// The halting zone in front of a pedestrian or a traffic car: while the bus
// (the object tagged "Player") is inside it, its mover stands; once the bus
// has left, the mover goes on.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::PedestrianSystem {

class Pedestrian;
class TrafficVehicle;

class PlayerDetect : public Component {
    KB_TYPE(PlayerDetect, kb::Component)
  public:
    Ref<Pedestrian> pedestrain;
    Ref<TrafficVehicle> vehicle;
    bool stop = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace kb::PedestrianSystem
