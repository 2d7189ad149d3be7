// The bus's lamps: the left and right indicators the HUD's switches turn on
// (only one side at a time), the brake light lit exactly while the brake is
// pressed, and the reverse light lit exactly while reverse is engaged.
//
// The level gives the bus it places this component; the bus's prefab has the
// lamp groups under "Lights" (BrakeLight, ReverseLight, LeftIndicators,
// RightIndicators). Waking, it takes the groups it was not given from there,
// makes the indicator groups blink and lights each group's "Light" point
// with a lamp of the group's colour (a Light in a prefab does not survive the
// copy: its reflected "type" clashes with the component's).
//
// What must stay true: the brake and reverse lights follow the inputs of the
// frame they are read in, and only while the HUD and the level controller
// exist (a bus on the vehicle screen stays dark).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class IndicatorsLights : public Component {
    KB_TYPE(IndicatorsLights, kb::Component)
  public:
    Ref<GameObject> Leftindicators;
    Ref<GameObject> Rightindicators;
    Ref<GameObject> BrakeLight;
    Ref<GameObject> ReverseLight;

    void Awake() override;
    void Left(bool v);
    void Right(bool v);
    void Update() override;
};

}  // namespace kb
