// Something in the chase's way (a barrier, a barrel): every physics step a
// car touches it, the car loses `damage` health; with `removeOnHit` it breaks
// on the first touch.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVObstacle : public Component {
    KB_TYPE(QRVObstacle, kb::Component)
  public:
    float damage = 1;
    Ref<GameObject> hitEffect;
    bool removeOnHit = false;
    float randomRotation = 360;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

  private:
    void Hit(Collider& other);
};

}  // namespace kb::Tramond
