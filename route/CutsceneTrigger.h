// A cutscene on the route: the bus entering this trigger is made kinematic,
// the driving camera's view switched off and the controls hidden while the
// cutscene object plays its animation; the animation's last frame calls
// Cutscenehandler.AnimationEnd, which gives everything back. Once per level.
//
// What must stay true: the bus is held through the level controller (reason
// "cutscene"); until the animation ends the bus stays held (a cutscene cut
// short by a scene change has nothing to give back).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class CutsceneTrigger : public Component {
    KB_TYPE(CutsceneTrigger, kb::Component)
  public:
    Ref<GameObject> Cutsceneobj;
    bool cutscenestart = false;

    void OnTriggerEnter(Collider& other) override;
};

class Cutscenehandler : public Component {
    KB_TYPE(Cutscenehandler, kb::Component)
  public:
    void AnimationEnd();
};

}  // namespace kb
