#include "world/TrafficWaypoint.h"

#include "world/PedestrianSystemManager.h"
#include "world/TrafficVehicle.h"

namespace kb::PedestrianSystem {

namespace {

// Centre to centre: two of the longest cars nose to tail, and a gap.
constexpr float kClearance = 8.0f;

}  // namespace

KB_REFLECT(TrafficWaypoint) {
    t.field("manager", &TrafficWaypoint::manager)
        .field("nextWaypoint", &TrafficWaypoint::nextWaypoint)
        .op("Instatiate_Traffic", &TrafficWaypoint::Instatiate_Traffic);
}

Transform* TrafficWaypoint::GetNextWaypoint() const {
    TrafficWaypoint* n = nextWaypoint.get();
    return n ? n->transform() : nullptr;
}

GameObject* TrafficWaypoint::Instatiate_Traffic() {
    PedestrianSystemManager* m = manager.get();
    if (!m || !m->CanSpawnTraffic()) return nullptr;
    // A car standing on the point (a queue, or one held by the bus) would be
    // driven through by the new one: the point makes nothing until it is clear.
    Vec3 at = transform()->position();
    at.y = 0;
    for (const TrafficVehicle* car : TrafficVehicle::All())
        if (!car->isDestroyed && Distance(car->footprint().centre, at) < kClearance) return nullptr;
    GameObject* tmpl = m->Get_Traffic();
    if (!tmpl) return nullptr;
    GameObject* made =
        Instantiate(tmpl, transform()->position(), transform()->rotation(), m->moversParent.get());
    if (!made) return nullptr;
    if (Transform* next = GetNextWaypoint())
        if (auto* v = made->GetComponent<TrafficVehicle>()) v->target = next;
    ++m->curTrafficSpawned;
    return made;
}

}  // namespace kb::PedestrianSystem
