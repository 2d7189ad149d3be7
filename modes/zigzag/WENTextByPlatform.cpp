/*
 * Looks up the Text on its own object once, in Start, and replaces its wording with the field that
 * matches the device type.
 */
#include "modes/zigzag/WENTextByPlatform.h"

#include "platform/device.h"
#include "platform/ui.h"

namespace kb::Zigzag {

KB_REFLECT(WENTextByPlatform) {
    t.field("computerText", &WENTextByPlatform::computerText)
        .field("mobileText", &WENTextByPlatform::mobileText)
        .field("consoleText", &WENTextByPlatform::consoleText);
}

void WENTextByPlatform::Start() {
    auto* label = GetComponent<Text>();
    if (!label) return;
    switch (Device::deviceType()) {
        case DeviceType::Desktop:
            label->text = computerText;
            break;
        case DeviceType::Handheld:
            label->text = mobileText;
            break;
        case DeviceType::Console:
            label->text = consoleText;
            break;
        // A device type without a wording of its own keeps the text the label already had.
        default:
            break;
    }
}

}  // namespace kb::Zigzag
