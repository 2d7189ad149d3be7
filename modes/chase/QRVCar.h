// A car of the chase: the player's (steered by the controller) and every
// chaser (steered by itself toward the player, around obstacles). Cars drive
// forward all the time, hurt the cars they touch at most once per
// `hurtDelay`, and die when their health runs out.
//
// What must stay true:
// - A car dies once: hits that arrive at zero health (every further contact,
//   the same step or later) change nothing, so the player's death ends the
//   game and pays the money exactly once.
// - The shared references to the controller and to the player's car are weak:
//   they read empty once their object is gone (a reload of the scene, the
//   player's car wrecked), never a pointer into a destroyed scene.
// - A car without wheels, chassis, body or health bar drives on (what is
//   missing is logged once); a health maximum of 0 shows an empty bar.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVGameController;

class QRVCar : public Component {
    KB_TYPE(QRVCar, kb::Component)
  public:
    Ref<Transform> thisTransform;
    static inline Ref<QRVGameController> gameController;
    static inline Ref<Transform> targetPlayer;
    Vec3 targetPosition;
    Vec3 groundPoint, forwardPoint;
    float health = 10;
    float healthMax = 0;
    Ref<GameObject> healthBar;
    Ref<GameObject> healthBarFill;
    float hurtDelay = 2;
    float hurtDelayCount = 0;
    Color hurtFlashColor{0.5f, 0.5f, 0.5f, 1};
    float speed = 10;
    float rotateSpeed = 200;
    float currentRotation = 0;
    int damage = 1;
    Ref<GameObject> hitEffect, deathEffect;
    float driftAngle = 50;
    float leanAngle = 10;
    Ref<Transform> chassis;
    std::vector<Ref<Transform>> wheels;
    int frontWheels = 2;
    float speedVariation = 2;
    float chaseAngle = 0;
    Vec2 chaseAngleRange{0, 30};
    bool avoidObstacles = true;
    // The feelers end `detectAngle` units to either side of a point
    // `detectDistance` ahead.
    float detectAngle = 2;
    float detectDistance = 3;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

    void Rotate(float d);
    void ChangeHealth(float v);
    void DelayedDie();
    void Die();

    bool isPlayer() const;
    bool isDead() const { return dead_; }
    // The steering a chaser chooses this frame (-1, 0 or +1).
    float ChaseSteering();

  private:
    void Touch(Collider& other);
    void StayOnGround();
    void Flash(float dt);
    void SetEmission(Color c);
    bool gameRunning() const;
    bool dead_ = false;
    bool dying_ = false;
    float flashClock_ = 0;
    float lean_ = 0, drift_ = 0, steer_ = 0;
    float wobble_ = 0;
    Vec3 barOffset_;  // where the bar rides, from the car, in world axes
};

}  // namespace kb::Tramond
