/*
 * Turns a touch into a fixed sequence: messages to tagged objects, the hit animation, the
 * countdown to removal and the sound. The collider's tag is checked only in the trigger callback,
 * so invoking the reflected operation directly skips that test.
 */
#include "modes/zigzag/WENBlock.h"

#include "modes/shared/ModeHelpers.h"
#include "platform/animation.h"
#include "platform/physics.h"

namespace kb::Zigzag {

KB_REFLECT(TouchFunction) {
    t.field("functionName", &TouchFunction::functionName)
        .field("targetTag", &TouchFunction::targetTag)
        .field("functionParameter", &TouchFunction::functionParameter);
}

KB_REFLECT(WENBlock) {
    using B = WENBlock;
    t.field("touchTargetTag", &B::touchTargetTag)
        .field("touchFunctions", &B::touchFunctions)
        .field("removeAfterTouches", &B::removeAfterTouches)
        .field("isRemovable", &B::isRemovable)
        .field("hitAnimation", &B::hitAnimation)
        .field("soundHit", &B::soundHit)
        .field("soundSourceTag", &B::soundSourceTag)
        .field("deathEffect", &B::deathEffect)
        .op("Touch", &B::Touch);
}

void WENBlock::Start() {
    // Overwrites whatever the scene set: a count of 0 or less makes the block permanent.
    isRemovable = removeAfterTouches > 0;
}

void WENBlock::OnTriggerEnter(Collider& other) {
    if (other.tag() == touchTargetTag) Touch();
}

void WENBlock::Touch() {
    // A touch arriving after removal was requested must not send the messages again.
    if (gameObject()->destroyed()) return;
    for (const TouchFunction& f : touchFunctions)
        if (!f.targetTag.empty() && !f.functionName.empty())
            GameObject::SendMessageToTag(f.targetTag, f.functionName, f.functionParameter);
    if (auto* a = GetComponent<Animation>()) {
        if (!hitAnimation.empty() && a->GetClipCount() > 0) {
            a->Stop();
            a->Play(hitAnimation);
        }
    }
    if (isRemovable) {
        // With a count of 2, the first touch leaves 1 and the second reaches 0 and removes the
        // block.
        removeAfterTouches -= 1;
        if (removeAfterTouches <= 0) {
            modes::ShowCopy(deathEffect.get(), transform()->position(), Quat::identity());
            Object::Destroy(gameObject());
        }
    }
    // The removing touch is heard too, since the branch above does not return.
    modes::PlayOnTag(soundSourceTag, soundHit.get());
}

}  // namespace kb::Zigzag
