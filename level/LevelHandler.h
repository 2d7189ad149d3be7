// The root of a level object: when it starts it hands the level controller the
// spawn point and itself, has the bus placed and the level number shown, and
// makes its own sky the scene's when it has one.
//
// What must stay true: the level's sky is applied after the scene's (the
// scene sets its weather's sky when it wakes, the level object arrives later),
// so a level that brings a sky always wins and one without keeps the scene's.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Material;

class LevelHandler : public Component {
    KB_TYPE(LevelHandler, kb::Component)
  public:
    Ref<Transform> vehicleSpawnPoint;
    Ref<Material> Skybox;

    void Start() override;
    void SpawnVehicle();
    void LevelStartHandling() { SpawnVehicle(); }
};

}  // namespace kb
