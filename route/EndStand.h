// A drop-off stand: halts the bus, and 5 s later opens the door with the
// view of the last door (the way out) while the passengers who get off here
// walk out. The last one out ends the drop-off: on the route's final stand the
// level is complete; on a stand with more of the route after it (`nextpoint`,
// ours) the door closes, the next stage appears and the player drives on, as
// after a stop.
//
// What must stay true:
// - One visit: entering again while the stand is busy, or after it is done,
//   changes nothing.
// - At most as many passengers get off as the bus has alighting paths; the
//   others stay where they are and are not counted.
// - Bounded: a drop-off whose counted passengers do not all pass ends
//   `closeAfter` seconds after the door opened.
// - Nobody to drop off (no group, or nobody in it who can walk out) is no
//   drop-off: the door stays shut, the level is not completed here, and the
//   bus is given back at once with the route's next stage shown (on the final
//   stand, the finish), so the player can always drive on to an end.
// - The bus is held through the level's hold (reason "passengers").
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class EndStand : public Component {
    KB_TYPE(EndStand, kb::Component)
  public:
    Ref<GameObject> pasngerdrop;
    Ref<GameObject> Parkingpoint;
    // Ours: this stand's own route object and the next stage, when the route
    // goes on after the stand (empty on the final stand).
    Ref<GameObject> currentpoint;
    Ref<GameObject> nextpoint;
    // Ours: on the final stand, the stage after it (the finish). It is shown
    // only when nobody got off here, so the level still has its end.
    Ref<GameObject> finishpoint;
    float closeAfter = 30;
    bool visiting = false;
    bool done = false;
    int called = 0;

    void OnTriggerEnter(Collider& other) override;
    void droppasanger();
    void CompleteLevell();
    // Ours: the last counted passenger is off (called by Droppassengers::Drop).
    void PassengersOff();
    // Ours: the drop-off's time limit ran out.
    void DropTimeout();
    void Reversecam();

  private:
    // Nobody got off: give the bus back and show what comes next.
    void NobodyOff();
};

}  // namespace kb
