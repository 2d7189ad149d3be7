#include "modes/zigzag/WENSwitchObjects.h"

#include "platform/settings.h"

namespace kb::Zigzag {

KB_REFLECT(WENSwitchObjects) {
    t.field("switchObjects", &WENSwitchObjects::switchObjects)
        .field("switchIndex", &WENSwitchObjects::switchIndex)
        .field("indexKey", &WENSwitchObjects::indexKey);
}

void WENSwitchObjects::Start() {
    const int n = static_cast<int>(switchObjects.size());
    if (n == 0) return;
    switchIndex = Settings::GetInt(indexKey, switchIndex);
    // A stored index from a longer list of variants starts over at the first.
    if (switchIndex < 0 || switchIndex >= n) switchIndex = 0;
    for (int i = 0; i < n; ++i)
        if (GameObject* g = switchObjects[static_cast<size_t>(i)].get())
            g->SetActive(i == switchIndex);
    Settings::SetInt(indexKey, switchIndex + 1 >= n ? 0 : switchIndex + 1);
}

}  // namespace kb::Zigzag
