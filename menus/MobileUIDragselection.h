// The drag area of the vehicle screen: while mobile controls are on, drags
// turn the orbit camera around the shown vehicle.
#pragma once

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class MobileUIDragselection : public Component {
    KB_TYPE(MobileUIDragselection, kb::Component)
  public:
    Ref<OrbitCamera> orbitCamera;  // empty: the first orbit camera in the scene
    bool isPressing = false;

    void OnEnable() override;
    void OnDisable() override;

  private:
    OrbitCamera* Camera();
    int listener_ = 0, endListener_ = 0;
};

}  // namespace kb
