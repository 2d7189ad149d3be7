// The counting gate at a bus door: every passenger of the current stop or
// stand walks through it, and the one that completes the count is the last.
//
// What must stay true (the counting is trusted by the stop's closing):
// - Only a passenger the current stop or stand called (one in the level
//   controller's Passengerslist) counts, and each counts once per call,
//   however often it enters this or another gate.
// - The passenger that brings the count to the list's length is flagged
//   last; an alighting one then ends the drop-off (Drop).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class TicketCollector : public Component {
    KB_TYPE(TicketCollector, kb::Component)
  public:
    void OnTriggerEnter(Collider& other) override;
    // Counts `passenger` as if it had walked through (what the trigger does).
    void Count(GameObject* passenger);
};

}  // namespace kb
