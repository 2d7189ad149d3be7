// Moves a scene camera round a point while it is switched on: a fly-by or a
// cutscene's sweep. It starts at `startAngle` each time it is switched on and
// turns at `degreesPerSecond` on game time, `radius` out and `height` up,
// always looking at the point `lookHeight` above the centre.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class CameraFlyby : public Component {
    KB_TYPE(CameraFlyby, kb::Component)
  public:
    Ref<Transform> center;  // empty: the parent, else where the object starts
    float radius = 14;
    float height = 5;
    float lookHeight = 1.5f;
    float startAngle = 200;  // degrees of yaw from the centre's forward
    float degreesPerSecond = 45;
    float angle = 0;

    void OnEnable() override;
    void LateUpdate() override;

  private:
    void Place();
};

}  // namespace kb
