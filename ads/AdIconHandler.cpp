/*
 * Publishes the cross-promotion links and icon names to reflection as named fields.
 */
#include "ads/AdIconHandler.h"

namespace kb {

KB_REFLECT(AdIconHandler) {
    t.field("GameLinks", &AdIconHandler::GameLinks).field("GameIcon", &AdIconHandler::GameIcon);
}

}  // namespace kb
