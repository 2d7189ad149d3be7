/*
 * Registers a vehicle asset's price and three attribute values for reflection under their field
 * names.
 */
#include "menus/GunSelection_Gun.h"

namespace kb {

KB_REFLECT(GunSelection_Gun) {
    t.field("cost", &GunSelection_Gun::cost)
        .field("speed", &GunSelection_Gun::speed)
        .field("handling", &GunSelection_Gun::handling)
        .field("Aceleration", &GunSelection_Gun::Aceleration);
}

}  // namespace kb
