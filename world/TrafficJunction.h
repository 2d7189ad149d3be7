// A junction's shared zone, where lanes from different roads cross: one car
// at a time. The car that reaches the zone first claims it and drives
// through; others wait at its edge until it has left, or until they have
// waited `maxWait` seconds (a car held by the bus in the middle must not
// stop the city for good), and then go on keeping their distance.
//
// What must stay true: a zone has at most one holder; the holder is let go
// once its whole body is out of the zone and it is driving away, when it is
// removed, and when it is turned off; zones are listed in waking order.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::PedestrianSystem {

class TrafficVehicle;

class TrafficJunction : public Component {
    KB_TYPE(TrafficJunction, kb::Component)
  public:
    float radius = 10;  // metres round the object's position
    Ref<TrafficVehicle> holder;

    void OnEnable() override;
    void OnDisable() override;

    // Every enabled zone on an active object.
    static const std::vector<TrafficJunction*>& All();

    // The zone's centre on the ground, read from its Transform once a frame:
    // every car asks every zone each frame, and a world position walks the
    // whole parent chain.
    Vec3 Centre();

  private:
    Vec3 centre_;
    int centreFrame_ = -1;
};

}  // namespace kb::PedestrianSystem
