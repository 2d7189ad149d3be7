#include "modes/zigzag/WENAnimateUI.h"

namespace kb::Zigzag {

// Every field and operation is the shared clip player's.
KB_REFLECT(WENAnimateUI) {}

}  // namespace kb::Zigzag
