// A traffic car: drives forward along its facing while RUN, spins its wheels,
// and turns towards its current waypoint; halted (STOP) while the bus is in
// front of it.
//
// Cars keep clear of each other as well: a car stands still (RUN, but not
// moving, its wheels still) while another car is within `gap` metres ahead of
// its bumper, and waits at the edge of a junction's zone another car holds
// (TrafficJunction), for `maxWait` seconds at most; then it goes on, still
// keeping its distance. A waiting car does not turn on the spot either.
//
// What must stay true: wheels spin only while the car drives; a car with
// fewer wheels than four (or empty entries) spins those it has; removal
// through the manager counts down once; at the end of an open chain the car
// keeps its last target; a car never drives its footprint into another car's.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "world/TrafficFootprint.h"

namespace kb::PedestrianSystem {

class PedestrianSystemManager;
class TrafficJunction;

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
    float gap = 2.5f;     // scene setting: metres kept clear ahead of the bumper
    float maxWait = 8.f;  // scene setting: seconds given way at a junction at most
    float waited = 0;     // seconds this car has stood still for other cars

    void StopVehicle() { movementType = TrafficMovement::STOP; }
    void MoveAgain() { movementType = TrafficMovement::RUN; }
    void DestroyPedestrian(PedestrianSystemManager* manager);

    // The ground the car covers now (from its box collider, if it has one).
    Footprint footprint() const;
    // Whether the car may drive `step` metres this frame, claiming or letting
    // go of junction zones on the way.
    bool MayDrive(float step);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Every enabled car on an active object, in waking order.
    static const std::vector<TrafficVehicle*>& All();

  private:
    // Whether `other` is ahead within this car's gap after a step of `step`.
    bool InTheWay(const TrafficVehicle& other, float step) const;
    bool ClearAhead(float step) const;
    bool JunctionsLetPass(float step);
    // The zone this car has waited for long enough: it drives through it
    // without a claim until it has left it.
    Ref<TrafficJunction> through_;
};

}  // namespace kb::PedestrianSystem
