// A bus stop: halts the bus that drives into it, opens the door, turns the
// camera to the door and calls the waiting passengers one after another; the
// last one to sit down closes the stop, the next stage of the route appears
// and, once the camera is back, the player drives on.
//
// What must stay true:
// - One visit at a time: entering again while the stop is busy (or after it
//   closed) changes nothing, so nobody is called or counted twice.
// - At most as many passengers board as the bus has boarding paths; the
//   others stay where they stand.
// - Every visit ends within a bounded time: a stop whose passengers do not
//   all arrive closes `closeAfter` seconds after the door opened, one with
//   nobody to board closes at once; the last stop keeps its own 11 s / 13 s.
// - The bus is held through the level's hold (reason "passengers"), which
//   the door view releases when the camera is home.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class BusGadgets;
class PassengerCameraHandler;

class pickupPoints : public Component {
    KB_TYPE(pickupPoints, kb::Component)
  public:
    static inline Ref<pickupPoints> Instance;

    Ref<GameObject> StandPasengers;
    Ref<GameObject> ParkingpointAnimated;
    Ref<GameObject> currentpoint;
    Ref<GameObject> nextpoint;
    // Ours: the longest a visit waits for its passengers after the door opens.
    float closeAfter = 30;
    // Ours: where the visit stands (for the inspector and tests).
    bool visiting = false;
    bool closed = false;
    int called = 0;  // passengers called in this visit

    void OnEnable() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void EnablePassengers();
    void disablepasenger();
    void Reversecam();
    void CompleteLevell();
    void dooropen();
    void startplayer();

    static BusGadgets* Gadgets();
    static PassengerCameraHandler* DoorView();

  private:
    bool activated_ = false;
};

}  // namespace kb
