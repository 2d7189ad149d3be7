#include "world/TrafficJunction.h"

#include <algorithm>

#include "world/TrafficVehicle.h"

namespace kb::PedestrianSystem {

KB_REFLECT(TrafficJunction) {
    t.field("radius", &TrafficJunction::radius).field("holder", &TrafficJunction::holder);
}

namespace {

std::vector<TrafficJunction*>& Zones() {
    static std::vector<TrafficJunction*> zones;
    return zones;
}

}  // namespace

const std::vector<TrafficJunction*>& TrafficJunction::All() {
    return Zones();
}

void TrafficJunction::OnEnable() {
    Zones().push_back(this);
}

void TrafficJunction::OnDisable() {
    auto& z = Zones();
    z.erase(std::remove(z.begin(), z.end(), this), z.end());
    holder = nullptr;
}

}  // namespace kb::PedestrianSystem
