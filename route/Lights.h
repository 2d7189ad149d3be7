// The older lamp switch some vehicles carry: fixed pairs of settings that
// a scene binds to its own events (none of the game's operations calls them).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Lights : public Component {
    KB_TYPE(Lights, kb::Component)
  public:
    Ref<GameObject> BackLeftonindicators;
    Ref<GameObject> BackLeftoffindicators;
    Ref<GameObject> BackRightindicators;
    Ref<GameObject> Brakeleftlight;
    Ref<GameObject> BrakeRightRight;

    void Indicators_Left();
    void Indicators_Right();
    void Brake_Left();
    void Brake_Right();
};

}  // namespace kb
