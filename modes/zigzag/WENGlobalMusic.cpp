#include "modes/zigzag/WENGlobalMusic.h"

#include "platform/time.h"

namespace kb::Zigzag {

KB_REFLECT(WENGlobalMusic) {
    t.field("musicTag", &WENGlobalMusic::musicTag)
        .field("instanceTime", &WENGlobalMusic::instanceTime);
}

void WENGlobalMusic::Start() {
    instanceTime = Time::unscaledTime();
    // A second copy (the scene loaded again) gives way to the one that survived.
    for (GameObject* g : GameObject::FindGameObjectsWithTag(musicTag)) {
        if (g == gameObject()) continue;
        if (auto* other = g->GetComponent<WENGlobalMusic>(); other && g->persistent()) {
            Object::Destroy(gameObject());
            return;
        }
    }
    Object::DontDestroyOnLoad(gameObject());
}

}  // namespace kb::Zigzag
