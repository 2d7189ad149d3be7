// The zigzag vehicle: drives forward along its heading, turns toward the
// direction the controller last sent, and dies on a deadly item.
//
// What must stay true:
// - It dies once: a second deadly hit in the same step (or later) neither
//   schedules a second game over nor makes a second wreck.
// - Fewer than two steered wheels, or none at all, only leave the wheels
//   still (logged once); the vehicle drives on.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENPlayer : public Component {
    KB_TYPE(WENPlayer, kb::Component)
  public:
    Ref<Transform> thisTransform;
    Ref<GameObject> gameController;
    float speed = 0.1f;
    float turnSpeed = 100.0f;
    float turnDirection = 0;
    std::vector<Ref<Transform>> wheels;
    Ref<GameObject> deathEffect;
    std::string animationVictory = "PlayerVictory";
    bool isVictorious = false;
    std::vector<Ref<AudioClip>> soundTurn;
    std::string soundSourceTag = "GameController";
    Ref<GameObject> soundSource;

    void Start() override;
    void Update() override;

    void Die(int type);
    void Victory();
    void SetTurn(float d);
    bool dead() const { return dead_; }

  private:
    bool dead_ = false;
    bool warnedWheels_ = false;
};

}  // namespace kb::Zigzag
