/*
 * Hides the offer panel when it is closed; curVehicle is registered for reflection and keeps its
 * value afterwards.
 */
#include "menus/LowCoinVehicleBuy.h"

#include "menus/MenuCommon.h"

namespace kb {

KB_REFLECT(LowCoinVehicleBuy) {
    t.field("curVehicle", &LowCoinVehicleBuy::curVehicle)
        .op("OnPress_Close", &LowCoinVehicleBuy::OnPress_Close);
}

void LowCoinVehicleBuy::OnPress_Close() {
    PlayClick();
    gameObject()->SetActive(false);
}

}  // namespace kb
