// The memory test run once in the first scene: a phone or tablet with little
// memory is marked low-end in the stored settings, and the ad service leaves
// such a device without ads.
//
// What must stay true:
// - The mark ("Lowenddevice" = 1) is written when the component wakes: it is
//   in the store before any component of the first scene starts, and before
//   any that wakes after it (the first scene lists the device check first; the
//   ad service reads the mark when it wakes).
// - Only a known size marks: a device whose memory is unknown (-1) or that is a
//   desktop is never marked, and nothing here ever clears a mark once set.
// - Vertical sync off, the physics step and the frame-rate cap are set every
//   time it wakes.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class DeviceTesting : public Component {
    KB_TYPE(DeviceTesting, kb::Component)
  public:
    int RAM = 0;  // MB, as the device reported it

    void Awake() override;

    // The fixed step the game's physics runs at on every device.
    static constexpr float kPhysicsStep = 0.0334f;
    static constexpr int kTargetFrameRate = 600;
    // True when a device of this type and memory size is low-end.
    static bool IsLowEnd(int ramMb, bool desktop);
};

}  // namespace kb
