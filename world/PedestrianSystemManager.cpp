/*
 * Holds the templates that pedestrians and traffic are made from, and the list of waypoints where
 * pedestrians start. Awake loads the named templates into the lists that the two getters pick
 * from. With spawn type AUTO, Update runs a countdown and starts a pedestrian at a random listed
 * waypoint each time it ends. AddWaypoint and RemoveLastWaypoint edit the waypoint list and keep
 * its links a closed ring, the last leading back to the first. The random index and the layer
 * setup at either end serve the spawner zone as well.
 */
#include "world/PedestrianSystemManager.h"

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "world/TrafficLayers.h"
#include "world/Waypoint.h"

namespace kb::PedestrianSystem {

KB_REFLECT(PedestrianSystemManager) {
    t.field("spawnType", &PedestrianSystemManager::spawnType)
        .field("timeDelay", &PedestrianSystemManager::timeDelay)
        .field("time", &PedestrianSystemManager::time)
        .field("waypoint", &PedestrianSystemManager::waypoint)
        .field("pedestrians", &PedestrianSystemManager::pedestrians)
        .field("Traffic", &PedestrianSystemManager::Traffic)
        .field("maxSpawnLimit", &PedestrianSystemManager::maxSpawnLimit)
        .field("curPedestiansSpawned", &PedestrianSystemManager::curPedestiansSpawned)
        .field("maxSpawnLimitraffic", &PedestrianSystemManager::maxSpawnLimitraffic)
        .field("curTrafficSpawned", &PedestrianSystemManager::curTrafficSpawned)
        .field("MaximumDistanceTrafficLimit", &PedestrianSystemManager::MaximumDistanceTrafficLimit)
        .field("MinimumDistanceTrafficLimit", &PedestrianSystemManager::MinimumDistanceTrafficLimit)
        .field("MaximumDistancePedestrainLimit",
               &PedestrianSystemManager::MaximumDistancePedestrainLimit)
        .field("MinimumDistancePedestrainLimit",
               &PedestrianSystemManager::MinimumDistancePedestrainLimit)
        .field("waypointObjects", &PedestrianSystemManager::waypointObjects)
        .field("pedestrianTemplates", &PedestrianSystemManager::pedestrianTemplates)
        .field("trafficTemplates", &PedestrianSystemManager::trafficTemplates)
        .field("moversParent", &PedestrianSystemManager::moversParent)
        .op("InstantiateAutoPedestrian", &PedestrianSystemManager::InstantiateAutoPedestrian)
        .op("GetWaypoints", &PedestrianSystemManager::GetWaypoints)
        .op("AddWaypoint", &PedestrianSystemManager::AddWaypoint)
        .op("RemoveLastWaypoint", &PedestrianSystemManager::RemoveLastWaypoint);
}

// An empty list gives -1, which callers must test before they index. A count of 3 gives 0, 1 or 2.
int PickIndex(int count) {
    return count > 0 ? Random::Range(0, count) : -1;
}

namespace {

GameObject* Pick(const std::vector<Ref<GameObject>>& list) {
    int i = PickIndex(static_cast<int>(list.size()));
    return i < 0 ? nullptr : list[static_cast<size_t>(i)].get();
}

// Adds to the list and keeps what it already holds. A name given twice is added twice and so is
// picked twice as often; a name that does not load is logged and skipped.
void LoadTemplates(const std::vector<std::string>& names, std::vector<Ref<GameObject>>& into) {
    for (const std::string& n : names) {
        if (auto* g = Resources::Load<GameObject>(n))
            into.push_back(g);
        else
            Debug::Log("PedestrianSystemManager: no template '" + n + "'");
    }
}

}  // namespace

GameObject* PedestrianSystemManager::Get_Pedestrian() const {
    return Pick(pedestrians);
}

GameObject* PedestrianSystemManager::Get_Traffic() const {
    return Pick(Traffic);
}

void PedestrianSystemManager::Awake() {
    SetUpTrafficLayers();
    LoadTemplates(pedestrianTemplates, pedestrians);
    LoadTemplates(trafficTemplates, Traffic);
}

void PedestrianSystemManager::Start() {
    // The countdown starts full, so the first automatic pedestrian comes after one whole delay.
    time = timeDelay;
}

void PedestrianSystemManager::Update() {
    if (spawnType != SpawnType::AUTO) return;
    time -= Time::deltaTime();
    if (time > 0) return;
    // The countdown restarts from the full delay and drops any overshoot, so a long frame starts
    // one pedestrian, not several. It restarts whether or not a pedestrian is made.
    time = timeDelay;
    InstantiateAutoPedestrian();
}

void PedestrianSystemManager::InstantiateAutoPedestrian() {
    int i = PickIndex(static_cast<int>(waypointObjects.size()));
    if (i < 0) return;
    // An entry whose object is gone, or has no Waypoint, uses up this turn; no second draw is
    // made.
    GameObject* g = waypointObjects[static_cast<size_t>(i)].get();
    if (Waypoint* w = g ? g->GetComponent<Waypoint>() : nullptr) w->Instatiate_Pedestrian();
}

// Rebuilds the list from the children in their order, whether or not they carry a Waypoint. The
// links between waypoints are left alone.
void PedestrianSystemManager::GetWaypoints() {
    waypointObjects.clear();
    for (Transform* c : transform()->children()) waypointObjects.push_back(c->gameObject());
}

void PedestrianSystemManager::AddWaypoint() {
    if (!waypoint) {
        Debug::Log("PedestrianSystemManager: no waypoint template to add from");
        return;
    }
    GameObject* last = waypointObjects.empty() ? nullptr : waypointObjects.back().get();
    // A new waypoint goes 5 m further along the world's z than the last, whichever way that one
    // faces; the first goes where the manager is.
    Vec3 pos = last ? last->transform()->position() + Vec3{0, 0, 5} : transform()->position();
    Quat rot = last ? last->transform()->rotation() : transform()->rotation();
    GameObject* made = Instantiate(waypoint.get(), pos, rot, transform());
    if (!made) return;
    // The new object is not in the list yet, hence the 1: the third waypoint is named "3".
    made->setName(std::to_string(waypointObjects.size() + 1));
    Waypoint* w = made->GetComponent<Waypoint>();
    if (!w) w = made->AddComponent<Waypoint>();
    // The new waypoint leads to the first, and the former last one then leads to the new one.
    // Adding a third turns 1-2-1 into 1-2-3-1; a waypoint added to an empty list leads to itself.
    GameObject* first = waypointObjects.empty() ? made : waypointObjects.front().get();
    w->nextWaypoint = first ? first->GetComponent<Waypoint>() : nullptr;
    w->manager = this;
    if (Waypoint* prev = last ? last->GetComponent<Waypoint>() : nullptr) prev->nextWaypoint = w;
    waypointObjects.push_back(made);
}

void PedestrianSystemManager::RemoveLastWaypoint() {
    if (waypointObjects.size() == 2) {
        Debug::Log("Not allowed to destroy first two waypoints.");
        return;
    }
    if (waypointObjects.empty()) return;
    if (GameObject* last = waypointObjects.back().get()) {
        // Detached first, so that GetWaypoints, which reads the children, cannot list it again
        // whenever the destruction takes effect.
        last->transform()->SetParent(nullptr);
        Object::Destroy(last);
    }
    waypointObjects.pop_back();
    if (waypointObjects.empty()) return;
    GameObject* first = waypointObjects.front().get();
    GameObject* now = waypointObjects.back().get();
    // Closes the ring again: with the fourth of four removed, the third leads to the first instead
    // of to the removed one.
    if (Waypoint* w = now ? now->GetComponent<Waypoint>() : nullptr)
        w->nextWaypoint = first ? first->GetComponent<Waypoint>() : nullptr;
}

// Calling this again gives the same result, so each Awake that needs the layers can call it in any
// order.
void SetUpTrafficLayers() {
    LayerMask::SetLayerName(kMoverLayer, "Traffic");
    LayerMask::SetLayerName(kZoneLayer, "TrafficZone");
    // Goes through all 32 layers, so the zone layer meets movers and triggers only. For those two
    // the call passes false, which switches their contact on even if it was off before.
    for (int l = 0; l < 32; ++l)
        Physics::IgnoreLayerCollision(kZoneLayer, l, l != kMoverLayer && l != kTriggerLayer);
}

}  // namespace kb::PedestrianSystem
