#include "modes/zigzag/WENSelectButton.h"

#include "platform/ui.h"

namespace kb::Zigzag {

KB_REFLECT(WENSelectButton) {
    t.field("selectedButton", &WENSelectButton::selectedButton);
}

void WENSelectButton::OnEnable() {
    if (EventSystem* es = EventSystem::current())
        if (GameObject* b = selectedButton.get()) es->SetSelectedGameObject(b);
}

}  // namespace kb::Zigzag
