// One vehicle's data: its price and attribute values.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class GunSelection_Gun : public Asset {
    KB_TYPE(GunSelection_Gun, kb::Asset)
  public:
    int cost = 100;
    float speed = 1;
    float handling = 1;
    float Aceleration = 1;
};

}  // namespace kb
