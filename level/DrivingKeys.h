// The keyboard and gamepad as a second pair of hands on the HUD: the named
// driving buttons of the input bindings do what the on-screen controls do.
//
// What must stay true:
// - A key holds an input as its own holder (HUDListner::HoldControl with
//   kKeyHold), so letting go of a key never cancels a finger still on the
//   button, nor the other way round.
// - Keys drive only while the driving controls are shown; a key that stands
//   for a button (engine, pause, horn, indicators) acts only when a tap at
//   that button would reach it (shown, interactable, nothing on top).
// - Letting go of a key always lets go of its hold, shown controls or not.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class HUDListner;

class DrivingKeys : public Component {
    KB_TYPE(DrivingKeys, kb::Component)
  public:
    Ref<HUDListner> hud;         // empty: the HUD on this object, else the registered one
    Ref<GameObject> HornButton;  // empty: the horn sounds whenever the controls are shown

    void Update() override;
    void OnDisable() override;

    // True when a tap at the middle of `button` would press it.
    static bool TapReaches(GameObject* button);

  private:
    HUDListner* Hud() const;
};

}  // namespace kb
