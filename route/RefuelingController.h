// A fuel station: halts the bus that drives in and offers a refill in the
// HUD's refuel pop-up; once paid (with coins or a video) the tank fills while
// the bus stands in the station, 0.005 of the bar per physics step, and then
// the station goes and the next stage of the route appears.
//
// What must stay true:
// - The paid refill belongs to this station (`paid`), not to the process: a
//   new level starts with nothing paid, and a refill paid here is not run by
//   another station nor lost to one.
// - A refill fills the tank to the level's capacity (not to its start).
// - The bus is held through the level's hold (reason "refuel") from arrival
//   until the refill is done or the pop-up lets it go.
// - The bus is one arrival and one filler however many of its colliders (its
//   body, the ticket gates at its doors) are inside: it is offered the refill
//   when the first of them enters, and the bar moves once a physics step.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Image;

class RefuelingController : public Component {
    KB_TYPE(RefuelingController, kb::Component)
  public:
    static constexpr const char* kRefuelHold = "refuel";

    Ref<GameObject> Fuelpoint;
    Ref<Image> refuelbar;
    Ref<GameObject> RefuelCanvas;
    Ref<GameObject> NextStop;
    // Ours: a refill has been paid for here and may run.
    bool paid = false;
    bool done = false;
    int fillSteps = 0;  // physics steps of filling so far

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void FixedUpdate() override;
    void ShowRefuelDone();
    void HideRefuelDone();
    // Ours: the pop-up's answer: paid, or let go without fuel.
    void Paid();
    void LetGo();

  private:
    void FindDisplay();
    int busCollidersInside_ = 0;
    bool filledThisStep_ = false;
};

}  // namespace kb
