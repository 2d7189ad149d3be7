// The door view: while passengers board or alight, the driving camera's pivot
// slides out to a view point beside the door and turns with it; afterwards it
// slides back and, once home, the driving controls come back.
//
// What must stay true:
// - The view turns to the view point's own rotation (a rotation, never its
//   quaternion's components read as angles).
// - While returning, the bus is held kinematic through the level's hold
//   (reason "doorview"); reaching home releases that and the passengers' hold
//   (reason "passengers"), which is what gives the player the bus back.
// - The pivot's home is kept in the rig's space, so it is right wherever the
//   rig has moved meanwhile.
// - While the view is out the driving HUD (gauges, bars, buttons) is put
//   away so nothing covers the door; it comes back when the view is home.
// - The level adds it to the bus; an empty view list is taken from the bus's
//   "CameraPoints": DoorViewRight, DoorViewLeft, DoorViewExit, in that order.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Rigidbody;

class PassengerCameraHandler : public Component {
    KB_TYPE(PassengerCameraHandler, kb::Component)
  public:
    // The hold reasons of the passenger cycle (stops, stands and this view).
    static constexpr const char* kPassengerHold = "passengers";
    static constexpr const char* kDoorViewHold = "doorview";

    std::vector<Ref<Transform>> TargetpointList;
    Ref<Transform> TargetPoint;
    Ref<Transform> Pivot;
    Vec3 Pivotinitialpostion;
    bool stunt = false;
    bool Reverse = false;
    float smoothrotation = 1.2f;
    bool left = false;
    bool Right = false;
    Vec3 velocity;
    Ref<Rigidbody> rb;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void RightPassengerCamera();
    void LeftPassengerCamera();
    void ReverseBackCamera();
    void set_StatusStunt();
    // Ours: the kerb-side view of the last door (entry 2), which alighting
    // passengers use; the right-door view when the bus lists no such entry.
    void ExitPassengerCamera();

  private:
    void FindPivot();
    void MoveTo(int entry, bool isLeft);
    void Home();
    static void ShowDrivingHud(bool show);
};

}  // namespace kb
