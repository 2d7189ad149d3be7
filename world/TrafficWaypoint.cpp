#include "world/TrafficWaypoint.h"

#include "world/PedestrianSystemManager.h"
#include "world/TrafficVehicle.h"

namespace kb::PedestrianSystem {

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
