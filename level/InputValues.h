// A copy of the HUD's driving inputs, refreshed every frame for display when
// the HUD's ShowInput setting is on.
#pragma once

#include "platform/reflect.h"

namespace kb {

struct InputValues {
    KB_RECORD(InputValues)
    float Throtle = 0;
    float Brake = 0;
    float steering = 0;
    float gyroinput = 0;
    float Boostinput = 0;
    float Handbrake = 0;
    bool onpressbrake = false;
};

}  // namespace kb
