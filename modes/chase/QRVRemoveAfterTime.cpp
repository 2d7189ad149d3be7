/*
 * Hands the delay to the engine's destroy call once, at start, and keeps no timer of its own.
 */
#include "modes/chase/QRVRemoveAfterTime.h"

namespace kb::Tramond {

KB_REFLECT(QRVRemoveAfterTime) {
    t.field("removeAfterTime", &QRVRemoveAfterTime::removeAfterTime);
}

void QRVRemoveAfterTime::Start() {
    Object::Destroy(gameObject(), removeAfterTime);
}

}  // namespace kb::Tramond
