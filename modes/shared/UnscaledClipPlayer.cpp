/*
 * Starting rewinds the clock and poses the target; each frame then adds real elapsed time and
 * samples the clip until its length is reached.
 */
#include "modes/shared/UnscaledClipPlayer.h"

#include "platform/time.h"

namespace kb::modes {

KB_REFLECT(UnscaledClipPlayer) {
    using A = UnscaledClipPlayer;
    t.field("introAnimation", &A::introAnimation)
        .field("animationObject", &A::animationObject)
        .field("animationTime", &A::animationTime)
        .field("isAnimating", &A::isAnimating)
        .field("playOnEnabled", &A::playOnEnabled)
        .op("StartAnimation", &A::StartAnimation);
}

void UnscaledClipPlayer::OnEnable() {
    if (playOnEnabled) StartAnimation();
}

void UnscaledClipPlayer::StartAnimation() {
    animationTime = 0;
    if (!animationObject) animationObject = gameObject();
    isAnimating = static_cast<bool>(introAnimation);
    // Posing at time 0 right away means the element need not wait for the next Update to leave its
    // old pose.
    if (isAnimating) introAnimation->SampleAnimation(animationObject.get(), 0);
}

void UnscaledClipPlayer::Update() {
    if (!isAnimating) return;
    AnimationClip* clip = introAnimation.get();
    GameObject* target = animationObject.get();
    if (!clip || !target) {
        isAnimating = false;
        return;
    }
    animationTime += Time::unscaledDeltaTime();
    // Clamping comes before the sample: with a length of 0.5, 0.49 + 0.02 is sampled at 0.5, and
    // that is the last pose.
    if (animationTime >= clip->Length()) {
        animationTime = clip->Length();
        isAnimating = false;
    }
    clip->SampleAnimation(target, animationTime);
}

}  // namespace kb::modes
