// Rings the player's car with chasers, obstacles and items: each group spawns
// its templates in turn, one every `spawnRate` seconds, at a random distance
// and direction from the centre, facing the centre, dropped onto the ground.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

struct SpawnGroup {
    KB_RECORD(SpawnGroup)
    std::vector<Ref<GameObject>> spawnObjects;
    float spawnRate = 1;
    float spawnRateCount = 0;
    int spawnIndex = 0;
    Vec2 spawnObjectDistance{10, 20};
};

class QRVSpawnAroundObject : public Component {
    KB_TYPE(QRVSpawnAroundObject, kb::Component)
  public:
    std::string spawnAroundTag = "Player";
    Ref<GameObject> spawnAroundObject;
    bool isSpawning = false;
    std::vector<SpawnGroup> spawnGroups;
    // Layers the spawned objects are dropped onto.
    int groundLayer = ~0;

    void Update() override;
    GameObject* Spawn(GameObject* tmpl, const SpawnGroup& group);
};

}  // namespace kb::Tramond
