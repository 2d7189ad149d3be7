#include "modes/chase/QRVSelectButton.h"

#include "platform/ui.h"

namespace kb::Tramond {

KB_REFLECT(QRVSelectButton) {
    t.field("selectedButton", &QRVSelectButton::selectedButton);
}

void QRVSelectButton::OnEnable() {
    if (EventSystem* es = EventSystem::current())
        if (GameObject* b = selectedButton.get()) es->SetSelectedGameObject(b);
}

}  // namespace kb::Tramond
