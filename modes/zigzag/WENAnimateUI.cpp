#include "modes/zigzag/WENAnimateUI.h"

#include "platform/time.h"

namespace kb::Zigzag {

KB_REFLECT(WENAnimateUI) {
    using A = WENAnimateUI;
    t.field("introAnimation", &A::introAnimation)
        .field("animationObject", &A::animationObject)
        .field("animationTime", &A::animationTime)
        .field("isAnimating", &A::isAnimating)
        .field("playOnEnabled", &A::playOnEnabled)
        .op("StartAnimation", &A::StartAnimation);
}

void WENAnimateUI::OnEnable() {
    if (playOnEnabled) StartAnimation();
}

void WENAnimateUI::StartAnimation() {
    animationTime = 0;
    isAnimating = introAnimation && true;
    if (!animationObject) animationObject = gameObject();
    if (isAnimating) introAnimation->SampleAnimation(animationObject.get(), 0);
}

void WENAnimateUI::Update() {
    if (!isAnimating) return;
    AnimationClip* clip = introAnimation.get();
    GameObject* target = animationObject.get();
    if (!clip || !target) {
        isAnimating = false;
        return;
    }
    animationTime += Time::unscaledDeltaTime();
    if (animationTime >= clip->Length()) {
        animationTime = clip->Length();
        isAnimating = false;
    }
    clip->SampleAnimation(target, animationTime);
}

}  // namespace kb::Zigzag
