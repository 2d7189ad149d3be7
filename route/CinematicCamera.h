// A fly-by on the route: the bus entering this trigger is stopped and held
// still for three seconds while a camera of the scene's own sweeps round it,
// with the letter-box overlay up and the driving controls away; then the
// driving camera, the controls and the bus come back. Once per level.
//
// What must stay true: the bus is held through the level controller (reason
// "flyby"), so the fly-by's end never releases a bus something else holds;
// the driving camera is switched back on whatever happened meanwhile.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class CinematicCamera : public Component {
    KB_TYPE(CinematicCamera, kb::Component)
  public:
    Ref<GameObject> cinematiccamera;
    float duration = 3;  // scene setting: how long the fly-by lasts

    void OnTriggerEnter(Collider& other) override;
    void Originalcam();
};

}  // namespace kb
