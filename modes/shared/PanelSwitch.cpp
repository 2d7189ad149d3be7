/*
 * Both operations act on the object that carries the component, so it belongs on the panel itself.
 */
#include "modes/shared/PanelSwitch.h"

namespace kb::modes {

KB_REFLECT(PanelSwitch) {
    t.op("Show", &PanelSwitch::Show).op("Hide", &PanelSwitch::Hide);
}

void PanelSwitch::Show() {
    gameObject()->SetActive(true);
}
void PanelSwitch::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace kb::modes
