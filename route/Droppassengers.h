// An alighting passenger: hidden with its stand's group until the bus opens
// its door there, then placed on its seat (the first waypoint of its path),
// walks out onto the pavement and stands. The one that completes the count
// ends the drop-off at its own stand.
//
// What must stay true: a passenger reports only to the stand that called it
// (`stand`); Drop does nothing unless this is the last passenger, nor once
// the level's completion has begun.
#pragma once

#include "route/Passengers.h"

namespace kb {

class EndStand;

class Droppassengers : public PassengerWalker {
    KB_TYPE(Droppassengers, kb::PassengerWalker)
  public:
    // Ours: the stand that called this passenger.
    Ref<EndStand> stand;

    void Start() override;
    void Drop();
    void CompleteLevel() {}
    // Ours: on its seat, ready to get off (called when its path is given).
    void Place();
};

}  // namespace kb
