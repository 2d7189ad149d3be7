// An item on the zigzag road: when the vehicle drives into it, it sends its
// touch functions by name to tagged objects (a coin pays the controller, a
// deadly block tells the vehicle to die), plays its hit and, after its number
// of touches, breaks into its effect.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

struct TouchFunction {
    KB_RECORD(TouchFunction)
    std::string functionName = "ChangeScore";
    std::string targetTag = "GameController";
    float functionParameter = 100;
};

class WENBlock : public Component {
    KB_TYPE(WENBlock, kb::Component)
  public:
    std::string touchTargetTag = "Player";
    std::vector<TouchFunction> touchFunctions;
    int removeAfterTouches = 0;
    bool isRemovable = false;
    std::string hitAnimation;
    Ref<AudioClip> soundHit;
    std::string soundSourceTag = "GameController";
    Ref<GameObject> deathEffect;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    // What a touch by the vehicle does (the trigger calls it).
    void Touch();
};

}  // namespace kb::Zigzag
