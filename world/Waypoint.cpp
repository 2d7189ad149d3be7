/*
 * Starts pedestrians at a point of a walking chain and gives each the next point as its target.
 * The manager decides whether one may be made, supplies the template and parent, and holds the
 * count raised here.
 */
#include "world/Waypoint.h"

#include "world/Pedestrian.h"
#include "world/PedestrianSystemManager.h"

namespace kb::PedestrianSystem {

KB_REFLECT(Waypoint) {
    t.field("manager", &Waypoint::manager)
        .field("nextWaypoint", &Waypoint::nextWaypoint)
        .op("Instatiate_Pedestrian", &Waypoint::Instatiate_Pedestrian);
}

Transform* Waypoint::GetNextWaypoint() const {
    Waypoint* n = nextWaypoint.get();
    return n ? n->transform() : nullptr;
}

GameObject* Waypoint::Instatiate_Pedestrian() {
    PedestrianSystemManager* m = manager.get();
    if (!m || !m->CanSpawnPedi()) return nullptr;
    GameObject* tmpl = m->Get_Pedestrian();
    if (!tmpl) return nullptr;
    GameObject* made =
        Instantiate(tmpl, transform()->position(), transform()->rotation(), m->moversParent.get());
    if (!made) return nullptr;
    // At the end of an open chain the new pedestrian's target is left as it came.
    if (Transform* next = GetNextWaypoint())
        if (auto* p = made->GetComponent<Pedestrian>()) p->target = next;
    // Raised last, so none of the early returns above changes the count.
    ++m->curPedestiansSpawned;
    return made;
}

}  // namespace kb::PedestrianSystem
