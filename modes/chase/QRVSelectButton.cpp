#include "modes/chase/QRVSelectButton.h"

namespace kb::Tramond {

// The field and its behaviour are the shared select helper's.
KB_REFLECT(QRVSelectButton) {}

}  // namespace kb::Tramond
