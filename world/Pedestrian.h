// A walking figure: steps forward along its facing and turns towards its
// current waypoint; its animator's "MoveState" shows the gait (1 walk, 2 run,
// 3 idle). Held (IDLE) while the bus is in front of it.
//
// What must stay true: only yaw is ever turned (the figure stays upright);
// removal through the manager counts down once however often it is asked;
// at the end of an open chain the pedestrian walks straight on.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {
class Animator;
}

namespace kb::PedestrianSystem {

class PedestrianSystemManager;

enum class MovementType { WALK = 0, RUN = 1, IDLE = 2 };

class Pedestrian : public Component {
    KB_TYPE(Pedestrian, kb::Component)
  public:
    MovementType movementType = MovementType::WALK;
    Ref<Transform> target;
    float walkSpeed = 0.2f;
    float runSpeed = 0.2f;
    float rotationSpeed = 1.0f;
    bool isDestroyed = false;
    Ref<Animator> anim;

    void StopPassenger();
    void walkAgain();
    void DestroyPedestrian(PedestrianSystemManager* manager);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    void ShowGait();
};

// The yaw-only rotation that faces from `from` towards `to` (the look
// rotation with its pitch and roll taken out), or `current` when the two
// points lie one above the other.
Quat YawTowards(Vec3 from, Vec3 to, Quat current);

}  // namespace kb::PedestrianSystem
