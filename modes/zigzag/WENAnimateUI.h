// Plays a clip on an interface element by real time, so a screen shown while
// the game is paused (time scale 0) still slides in.
#pragma once

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENAnimateUI : public Component {
    KB_TYPE(WENAnimateUI, kb::Component)
  public:
    Ref<AnimationClip> introAnimation;
    Ref<GameObject> animationObject;
    float animationTime = 0;
    bool isAnimating = false;
    bool playOnEnabled = true;

    void OnEnable() override;
    void Update() override;
    void StartAnimation();
};

}  // namespace kb::Zigzag
