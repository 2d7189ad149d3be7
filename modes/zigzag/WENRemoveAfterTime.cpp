/*
 * Counts removeAfter itself down every frame, so the field holds the time left, not the original
 * setting.
 */
#include "modes/zigzag/WENRemoveAfterTime.h"

#include "platform/time.h"

namespace kb::Zigzag {

KB_REFLECT(WENRemoveAfterTime) {
    t.field("removeAfter", &WENRemoveAfterTime::removeAfter);
}

void WENRemoveAfterTime::Update() {
    removeAfter -= Time::deltaTime();
    if (removeAfter <= 0 && !gameObject()->destroyed()) Object::Destroy(gameObject());
}

}  // namespace kb::Zigzag
