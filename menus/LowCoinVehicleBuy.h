// The not-enough-coins offer for a vehicle.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LowCoinVehicleBuy : public Component {
    KB_TYPE(LowCoinVehicleBuy, kb::Component)
  public:
    int curVehicle = 0;
    int CurVehicle() const { return curVehicle; }
    void CurVehicle(int v) { curVehicle = v; }

    void OnPress_Close();
};

}  // namespace kb
