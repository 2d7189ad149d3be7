// The other way a level scene can get its level: the level data and the level
// object taken at once from the built-in resources, the object created at the
// origin as this handler's child. A scene carries either this or the
// level-manager object, never both (both would create the level twice).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LevelsData;

class ObjectiveHandler : public Component {
    KB_TYPE(ObjectiveHandler, kb::Component)
  public:
    static inline Ref<ObjectiveHandler> Instance;

    int level = 0;
    int mode = 0;
    Ref<GameObject> levelTemplate;
    Ref<LevelsData> selectedleveldata;

    LevelsData* SelectedLevelData() const { return selectedleveldata.get(); }

    void Start() override;
    void init();
    void LevelDataHandling();
    void SpawnLevel();
    void UnloadAssetsFromMemory();

  private:
    Ref<GameObject> spawned_;
};

}  // namespace kb
