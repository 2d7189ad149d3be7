// The chase's screens start keys and pads on their main button: the side modes'
// shared select helper under this mode's name.
#pragma once

#include "modes/shared/SelectOnEnable.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVSelectButton : public modes::SelectOnEnable {
    KB_TYPE(QRVSelectButton, kb::modes::SelectOnEnable)
};

}  // namespace kb::Tramond
