#include "modes/chase/QRVAnimateUI.h"

namespace kb::Tramond {

// Every field and operation is the shared clip player's.
KB_REFLECT(QRVAnimateUI) {}

}  // namespace kb::Tramond
