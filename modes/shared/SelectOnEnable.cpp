/*
 * Sets the selection on every enable, and leaves it alone when there is no event system or button.
 */
#include "modes/shared/SelectOnEnable.h"

#include "platform/ui.h"

namespace kb::modes {

KB_REFLECT(SelectOnEnable) {
    t.field("selectedButton", &SelectOnEnable::selectedButton);
}

void SelectOnEnable::OnEnable() {
    if (EventSystem* es = EventSystem::current())
        if (GameObject* b = selectedButton.get()) es->SetSelectedGameObject(b);
}

}  // namespace kb::modes
