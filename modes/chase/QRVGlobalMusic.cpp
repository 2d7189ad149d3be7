/*
 * The first music object to wake makes itself persistent; a later copy that finds a persistent one
 * destroys itself instead.
 */
#include "modes/chase/QRVGlobalMusic.h"

namespace kb::Tramond {

KB_REFLECT(QRVGlobalMusic) {}

void QRVGlobalMusic::Awake() {
    for (QRVGlobalMusic* other : FindObjectsOfType<QRVGlobalMusic>())
        if (other != this && other->gameObject()->persistent()) {
            Object::Destroy(gameObject());
            return;
        }
    Object::DontDestroyOnLoad(gameObject());
}

}  // namespace kb::Tramond
