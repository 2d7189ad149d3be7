// A pickup of the chase: when the player's car drives through it, it sends
// its operation by name to a tagged object (score to the controller, health
// to the car), shows its effect and is gone. It is taken once.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVItem : public Component {
    KB_TYPE(QRVItem, kb::Component)
  public:
    std::string touchFunction = "ChangeScore";
    float functionParameter = 100;
    std::string functionTarget = "GameController";
    Ref<GameObject> pickupEffect;
    float randomRotation = 360;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    bool taken_ = false;
};

}  // namespace kb::Tramond
