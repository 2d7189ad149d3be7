/*
 * Marks its object to survive scene loads, then deactivates it.
 */
#include "menus/PersistentHolder.h"

namespace kb {

KB_REFLECT(PersistentHolder) {}

void PersistentHolder::Start() {
    DontDestroyOnLoad(gameObject());
    gameObject()->SetActive(false);
}

}  // namespace kb
