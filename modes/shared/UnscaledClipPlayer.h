// Plays a clip on an interface element by real time, so a screen shown while
// the game is paused or in slow motion still slides in at its own pace. Both
// side modes' panel animators are this one behaviour under their own names:
// they derive from it and add nothing, so a scene names either and gets the
// same fields.
//
// What must stay true:
// - The clip ends posed at its last frame, never past it, and stops there.
// - A clip or target that goes missing mid-play stops the animation; nothing
//   is sampled onto a destroyed object.
// - It cannot be placed in a scene by its own name; only the named animators
//   that derive from it can.
#pragma once

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::modes {

class UnscaledClipPlayer : public Component {
    KB_TYPE(UnscaledClipPlayer, kb::Component)
  public:
    Ref<AnimationClip> introAnimation;
    Ref<GameObject> animationObject;  // empty: this object
    float animationTime = 0;
    bool isAnimating = false;
    bool playOnEnabled = true;

    void OnEnable() override;
    void Update() override;
    // From the clip's first frame again, whether or not it was playing.
    void StartAnimation();

  protected:
    UnscaledClipPlayer() = default;
};

}  // namespace kb::modes
