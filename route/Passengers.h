// A boarding passenger: stands at its stop until called, then (after its own
// delay, which staggers the group) walks its boarding path through the bus's
// door to a seat and sits down. The passenger that completes the stop's count
// closes its own stop when it sits.
//
// What must stay true:
// - A passenger reports only to the stop that called it (`stop`), never to
//   whichever stop was activated last.
// - `counted` is set once, by the ticket collector; a passenger is counted
//   at most once per call.
// - Before its path starts the passenger walks from where it stands to the
//   path's first waypoint, so it never jumps to the door.
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Animator;
class SplineFollower;
class SplinePath;
class pickupPoints;

// The walking part shared by boarding and alighting passengers.
class PassengerWalker : public Component {
    KB_TYPE(PassengerWalker, kb::Component)
  public:
    bool isLastPassenger = false;
    Ref<Animator> anim;
    Ref<SplineFollower> Move;
    float passengerActivetime = 0;
    // Ours: counted by the ticket collector during the current call.
    bool counted = false;

    void passengerActive();
    void passengerMove();
    void walkstate();
    void walk(float delay);
    // Ours: the walk has ended (bound to the follower's arrival).
    void standstate();

    void Awake() override;
    void Update() override;

    // The passenger's animator: its own, else the figure's under it.
    Animator* Anim();
    SplineFollower* Follower();
    void SetState(float v);
    // The passenger has been given its path and a fresh call (not counted,
    // not last).
    void Called(SplinePath* path);

  private:
    bool approaching_ = false;
};

class Passengers : public PassengerWalker {
    KB_TYPE(Passengers, kb::PassengerWalker)
  public:
    // Ours: the stop that called this passenger.
    Ref<pickupPoints> stop;

    void Start() override;
    void sitstate();
};

}  // namespace kb
