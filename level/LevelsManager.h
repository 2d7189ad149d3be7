// Loads the level object by its address once the level controller has the bus
// (the controller switches this object on), and creates it where its template
// stands, with no parent.
//
// What must stay true: one level object per load; a failed load tells the
// player (through the controller) instead of leaving an empty scene.
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class AssetLoad;

class LevelsManager : public Component {
    KB_TYPE(LevelsManager, kb::Component)
  public:
    void Start() override;
    void LevelStartHandling();
    void FetchVehiclesDataFromResources();

    // The address of a mode's level object (0-based mode and level).
    static std::string LevelObjectAddress(int mode, int level);
    GameObject* spawnedLevel() const { return spawned_.get(); }

  private:
    std::shared_ptr<AssetLoad> pending_;
    Ref<GameObject> spawned_;
};

}  // namespace kb
