#include "modes/zigzag/WENSelectButton.h"

namespace kb::Zigzag {

// The field and its behaviour are the shared select helper's.
KB_REFLECT(WENSelectButton) {}

}  // namespace kb::Zigzag
