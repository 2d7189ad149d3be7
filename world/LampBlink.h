// Blinks an indicator: while switched on, its children (the lamp's glowing
// piece and its light) are lit for the first half of every period and dark
// for the second, starting lit, on game time (a paused game holds them).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LampBlink : public Component {
    KB_TYPE(LampBlink, kb::Component)
  public:
    float period = 0.7f;  // seconds, one on and one off
    float elapsed = 0;

    bool lit() const;
    void OnEnable() override;
    void Update() override;

  private:
    void Show();
};

}  // namespace kb
