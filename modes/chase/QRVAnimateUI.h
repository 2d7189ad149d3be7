// Plays a clip on an interface element by real time, so a screen shown while
// the game is paused or in slow motion still slides in at its own pace.
#pragma once

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVAnimateUI : public Component {
    KB_TYPE(QRVAnimateUI, kb::Component)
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

}  // namespace kb::Tramond
