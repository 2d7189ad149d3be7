// One stage of a level's chain of stops, stands and fuel stations, taken in
// order: the bus drives into the stage's trigger, stands nearly still in it
// for `holdSeconds`, and the stage is done — it switches itself off and the
// next stage's object on (the next marker appears, the next trigger listens).
//
// It stands in for the passengers and the refuelling at a stage until those
// components are placed on the stage; a stage that carries them sets
// `enabled` false (or is left without this component) and they move the
// chain on themselves.
//
// What must stay true: only the object tagged "Player" (the bus's body)
// counts; leaving the trigger before the time is up starts the wait afresh;
// a stage is done once.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class RouteStage : public Component {
    KB_TYPE(RouteStage, kb::Component)
  public:
    Ref<GameObject> next;
    float holdSeconds = 3;
    float maxSpeed = 1.5f;  // metres per second: slower is standing
    float held = 0;
    bool done = false;

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // Ends the stage now: this object off, the next one on.
    void Done();
};

}  // namespace kb
