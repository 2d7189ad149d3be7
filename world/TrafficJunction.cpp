/*
 * Enabling a zone puts it on one shared list and disabling takes it off, so cars looping over
 * All() consult just the enabled zones.
 */
#include "world/TrafficJunction.h"

#include <algorithm>

#include "platform/time.h"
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

Vec3 TrafficJunction::Centre() {
    const int frame = Time::frameCount();
    if (frame != centreFrame_) {
        centre_ = transform()->position();
        // Height is dropped to match car footprints, whose centres are also at y 0.
        centre_.y = 0;
        centreFrame_ = frame;
    }
    return centre_;
}

void TrafficJunction::OnEnable() {
    centreFrame_ = -1;  // it may have moved while switched off
    Zones().push_back(this);
}

void TrafficJunction::OnDisable() {
    auto& z = Zones();
    z.erase(std::remove(z.begin(), z.end(), this), z.end());
    // A zone switched on again starts unclaimed.
    holder = nullptr;
}

}  // namespace kb::PedestrianSystem
