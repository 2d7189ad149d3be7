/*
 * Each frame looks for the centre by tag while none is set, then runs every group's countdown
 * separately and places a copy when one reaches zero. Nothing counts down while spawning is off or
 * the centre is missing.
 */
#include "modes/chase/QRVSpawnAroundObject.h"

#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"

namespace kb::Tramond {

KB_REFLECT(SpawnGroup) {
    t.field("spawnObjects", &SpawnGroup::spawnObjects)
        .field("spawnRate", &SpawnGroup::spawnRate)
        .field("spawnRateCount", &SpawnGroup::spawnRateCount)
        .field("spawnIndex", &SpawnGroup::spawnIndex)
        .field("spawnObjectDistance", &SpawnGroup::spawnObjectDistance);
}

KB_REFLECT(QRVSpawnAroundObject) {
    t.field("spawnAroundTag", &QRVSpawnAroundObject::spawnAroundTag)
        .field("spawnAroundObject", &QRVSpawnAroundObject::spawnAroundObject)
        .field("isSpawning", &QRVSpawnAroundObject::isSpawning)
        .field("spawnGroups", &QRVSpawnAroundObject::spawnGroups)
        .field("groundLayer", &QRVSpawnAroundObject::groundLayer);
}

void QRVSpawnAroundObject::Update() {
    if (!spawnAroundObject && !spawnAroundTag.empty())
        spawnAroundObject = GameObject::FindWithTag(spawnAroundTag);
    if (!isSpawning || !spawnAroundObject) return;
    const float dt = Time::deltaTime();
    for (SpawnGroup& g : spawnGroups) {
        if (g.spawnObjects.empty()) continue;
        // A positive count set in the scene acts as a delay before the first spawn; 0 spawns on
        // the first active frame.
        if (g.spawnRateCount > 0) g.spawnRateCount -= dt;
        if (g.spawnRateCount > 0) continue;
        // Covers an index set out of range in the scene or left over from a longer list.
        if (g.spawnIndex < 0 || g.spawnIndex >= static_cast<int>(g.spawnObjects.size()))
            g.spawnIndex = 0;
        Spawn(g.spawnObjects[static_cast<size_t>(g.spawnIndex)].get(), g);
        g.spawnIndex =
            g.spawnIndex + 1 >= static_cast<int>(g.spawnObjects.size()) ? 0 : g.spawnIndex + 1;
        // The countdown restarts at the full rate and drops any overshoot, so a long frame yields
        // one spawn per group, not a burst.
        g.spawnRateCount = g.spawnRate;
    }
}

// An empty template slot yields null, yet Update still moves the index and restarts the countdown,
// so the slot costs one turn.
GameObject* QRVSpawnAroundObject::Spawn(GameObject* tmpl, const SpawnGroup& group) {
    GameObject* centre = spawnAroundObject.get();
    if (!tmpl || !centre) return nullptr;
    GameObject* g =
        Instantiate(tmpl, centre->transform()->position(), tmpl->transform()->rotation());
    if (!g) return nullptr;
    g->SetActive(true);
    Transform* t = g->transform();
    // Only yaw is set, replacing the template's rotation, so the move that follows stays level
    // with the centre.
    t->setRotation(Quat::Euler(0, static_cast<float>(Random::Range(0, 360)), 0));
    t->Translate(t->forward() *
                 Random::Range(group.spawnObjectDistance.x, group.spawnObjectDistance.y));
    t->setRotation(Quat::Euler(0, t->eulerAngles().y + 180, 0));
    RaycastHit hit;
    // The ray starts 5 units above the centre's height and runs 100 down, so it finds ground from
    // 5 above to 95 below. With no hit, the copy stays at the centre's height.
    if (Physics::Raycast(t->position() + Vec3{0, 5, 0}, Vec3{0, -1, 0}, hit, 100, groundLayer))
        t->setPosition(hit.point);
    return g;
}

}  // namespace kb::Tramond
