/*
 * Captures a rotation once in Start and writes it back in LateUpdate, when the frame's Update
 * calls have already turned the parents.
 */
#include "modes/zigzag/WENLockRotation.h"

namespace kb::Zigzag {

KB_REFLECT(WENLockRotation) {
    t.field("thisTransform", &WENLockRotation::thisTransform)
        .field("initialRotation", &WENLockRotation::initialRotation);
}

void WENLockRotation::Start() {
    if (!thisTransform) thisTransform = transform();
    initialRotation = thisTransform->rotation();
}

void WENLockRotation::LateUpdate() {
    if (Transform* t = thisTransform.get()) t->setRotation(initialRotation);
}

}  // namespace kb::Zigzag
