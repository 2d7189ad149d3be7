// Loads the shared environment (the city, or the off-road world) on its own,
// independently of the bus and the level object, and creates it at
// SpawnPointenv as that point's child.
//
// What must stay true: a failed load tells the player (through the level
// controller) rather than leaving them on an empty ground.
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class AssetLoad;

class GameplayAssetsHandler : public Component {
    KB_TYPE(GameplayAssetsHandler, kb::Component)
  public:
    Ref<Transform> SpawnPointenv;
    // Scene setting: which environment this scene loads.
    std::string address = "Assets/_Assets/AdressableAssets/Env/Env.prefab";

    void Start() override;
    void FetchData();
    GameObject* environment() const { return env_.get(); }

  private:
    std::shared_ptr<AssetLoad> pending_;
    Ref<GameObject> env_;
};

}  // namespace kb
