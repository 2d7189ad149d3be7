/*
 * Starts and removes pedestrians and traffic as colliders enter and leave a trigger zone.
 * OnTriggerEnter lists the waypoints that pass the distance test and may start a mover at each.
 * OnTriggerExit takes waypoints off the lists, and for a mover that leaves it destroys the mover
 * and schedules a replacement. The replacement methods draw from those same lists when the delay
 * has run out, so a waypoint that left meanwhile is not chosen.
 */
#include "world/PedestrianSpawner.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "world/Pedestrian.h"
#include "world/PedestrianSystemManager.h"
#include "world/TrafficLayers.h"
#include "world/TrafficVehicle.h"
#include "world/TrafficWaypoint.h"
#include "world/Waypoint.h"

namespace kb::PedestrianSystem {

KB_REFLECT(PedestrianSpawner) {
    t.field("instantiatePediOnEnter", &PedestrianSpawner::instantiatePediOnEnter)
        .field("destroyPediOnExit", &PedestrianSpawner::destroyPediOnExit)
        .field("afterKillSpawnPedi", &PedestrianSpawner::afterKillSpawnPedi)
        .field("pediSystemManager", &PedestrianSpawner::pediSystemManager)
        .field("inTriggerWaypoints", &PedestrianSpawner::inTriggerWaypoints)
        .field("inTriggerTrafficWaypoints", &PedestrianSpawner::inTriggerTrafficWaypoints)
        .op("InstantiatePediOnRandomInTriggerWaypoint",
            &PedestrianSpawner::InstantiatePediOnRandomInTriggerWaypoint)
        .op("InstantiateTrafficOnRandomInTriggerWaypoint",
            &PedestrianSpawner::InstantiateTrafficOnRandomInTriggerWaypoint);
}

namespace {

// Distance from a collider's object to the main camera; false without one.
bool CameraDistance(const Collider& c, float& out) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    out = Distance(c.transform()->position(), cam->transform()->position());
    return true;
}

// Removes each entry for `w`, repeated ones as well, together with empty references. If `w` is
// null, only the empty ones go.
template <class W>
void Forget(std::vector<Ref<W>>& list, const W* w) {
    std::erase_if(list, [&](const Ref<W>& r) { return !r || r.get() == w; });
}

// Empty references are dropped before the draw, so they take no share of it. Returns null when
// nothing is left.
template <class W>
W* PickListed(std::vector<Ref<W>>& list) {
    std::erase_if(list, [](const Ref<W>& r) { return !r; });
    int i = PickIndex(static_cast<int>(list.size()));
    return i < 0 ? nullptr : list[static_cast<size_t>(i)].get();
}

}  // namespace

// The manager's Awake makes the same call; making it here too sets the layers up in a world that
// has no manager.
void PedestrianSpawner::Awake() {
    SetUpTrafficLayers();
}

// The search is repeated on each call until a manager is found, and the field then keeps it.
PedestrianSystemManager* PedestrianSpawner::Manager() {
    if (!pediSystemManager) pediSystemManager = FindObjectOfType<PedestrianSystemManager>();
    return pediSystemManager.get();
}

void PedestrianSpawner::OnTriggerEnter(Collider& other) {
    const bool walker = other.CompareTag("Waypoint");
    if (!walker && !other.CompareTag("Trafficwaypoint")) return;
    PedestrianSystemManager* m = Manager();
    float d = 0;
    if (!CameraDistance(other, d)) return;
    // Without a manager the band is the manager's default one.
    const float lo = static_cast<float>(
        m ? (walker ? m->MinimumDistancePedestrainLimit : m->MinimumDistanceTrafficLimit) : 60);
    const float hi = static_cast<float>(
        m ? (walker ? m->MaximumDistancePedestrainLimit : m->MaximumDistanceTrafficLimit) : 80);
    // Both ends are excluded: with 60 and 80, a waypoint at exactly 60 is passed over. The test is
    // made only on entry, so a waypoint turned away must leave the zone and enter again to be
    // considered.
    if (!(d < hi && d > lo)) return;
    if (walker) {
        auto* w = other.gameObject()->GetComponent<Waypoint>();
        if (!w) return;
        if (instantiatePediOnEnter) w->Instatiate_Pedestrian();
        // Listed even when `instantiatePediOnEnter` is off, so replacements can still start here.
        inTriggerWaypoints.push_back(w);
    } else {
        auto* w = other.gameObject()->GetComponent<TrafficWaypoint>();
        if (!w) return;
        if (instantiatePediOnEnter) w->Instatiate_Traffic();
        inTriggerTrafficWaypoints.push_back(w);
    }
}

void PedestrianSpawner::OnTriggerExit(Collider& other) {
    GameObject* g = other.gameObject();
    if (other.CompareTag("Waypoint")) {
        Forget(inTriggerWaypoints, g->GetComponent<Waypoint>());
    } else if (other.CompareTag("Trafficwaypoint")) {
        Forget(inTriggerTrafficWaypoints, g->GetComponent<TrafficWaypoint>());
    } else if (other.CompareTag("Pedestrian") && destroyPediOnExit) {
        auto* p = g->GetComponent<Pedestrian>();
        if (!p) return;
        p->DestroyPedestrian(Manager());
        // The method is given by name, so renaming it means changing this string and the op
        // registered above together.
        if (afterKillSpawnPedi) Invoke("InstantiatePediOnRandomInTriggerWaypoint", 1);
    } else if (other.CompareTag("TrafficCar") && destroyPediOnExit) {
        auto* v = g->GetComponent<TrafficVehicle>();
        if (!v) return;
        Debug::Log("DestroyTraffic");
        v->DestroyPedestrian(Manager());
        if (afterKillSpawnPedi) Invoke("InstantiateTrafficOnRandomInTriggerWaypoint", 1);
    }
}

void PedestrianSpawner::InstantiatePediOnRandomInTriggerWaypoint() {
    if (Waypoint* w = PickListed(inTriggerWaypoints)) w->Instatiate_Pedestrian();
}

void PedestrianSpawner::InstantiateTrafficOnRandomInTriggerWaypoint() {
    if (TrafficWaypoint* w = PickListed(inTriggerTrafficWaypoints)) w->Instatiate_Traffic();
}

}  // namespace kb::PedestrianSystem
