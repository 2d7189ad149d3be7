// The one place where the route's tagged objects become game events for the
// player's bus: checkpoints set the respawn point, coins pay out, finish and
// stop markers end the level, hurdles warn the driver, animated props start,
// and a waiting zone fills the HUD's parking bar.
//
// What must stay true:
// - Tags are compared exactly; an object has one tag, so one rule applies.
// - Checkpoints and coins are taken once: they are switched off when taken and
//   a reset does not bring them back.
// - The n-th coin of a level adds n to the saved balance, at once.
// - Stopping the bus at a finish goes through the level controller's hold
//   (reason "finish"), never by writing the body directly.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Rigidbody;

class PlayerTriggerListener : public Component {
    KB_TYPE(PlayerTriggerListener, kb::Component)
  public:
    Ref<Transform> Lastsavepoint;
    int Totalcoins = 0;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnCollisionEnter(const Collision& c) override;

    void set_StatusVehicleReset();

  private:
    void Finish(bool hideEngineButton);
};

}  // namespace kb
