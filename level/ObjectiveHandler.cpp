/*
 * Loads the selected level's data and prefab through Resources, and creates the level as a child
 * of this object. Start publishes the instance, then init reads the selection, loads the data and
 * spawns the level, in that order because both loads build their addresses from mode and level.
 */
#include "level/ObjectiveHandler.h"

#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(ObjectiveHandler) {
    t.field("level", &ObjectiveHandler::level)
        .field("mode", &ObjectiveHandler::mode)
        .field("selectedleveldata", &ObjectiveHandler::selectedleveldata)
        .op("init", &ObjectiveHandler::init)
        .op("LevelDataHandling", &ObjectiveHandler::LevelDataHandling)
        .op("SpawnLevel", &ObjectiveHandler::SpawnLevel)
        .op("UnloadAssetsFromMemory", &ObjectiveHandler::UnloadAssetsFromMemory);
}

void ObjectiveHandler::Start() {
    Instance = this;
    Toolbox::Set_objectivehandler(this);
    init();
}

void ObjectiveHandler::init() {
    // Without a DB, level and mode keep the values already in their fields.
    if (DB* db = Toolbox::DB()) {
        level = db->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
        mode = db->Prefs().lastSelectedGameMode;
    }
    LevelDataHandling();
    SpawnLevel();
}

void ObjectiveHandler::LevelDataHandling() {
    selectedleveldata = Resources::Load<LevelsData>(LevelsData::AddressOf(mode, level));
    // Missing data is only logged; init still goes on to spawn the level.
    if (!selectedleveldata) Debug::Log("AdressableAssets Failed to Load");
}

void ObjectiveHandler::SpawnLevel() {
    // Mode 1 and level 2 give "prefabs/LevelMode1/2", with no file extension.
    auto* tmpl = Resources::Load<GameObject>("prefabs/LevelMode" + std::to_string(mode) + "/" +
                                             std::to_string(level));
    // Stored before the null check, so a failed load also clears the previous template.
    levelTemplate = tmpl;
    if (!tmpl) {
        Debug::Log("AdressableAssets Failed to Load");
        if (GameplayController* gc = Toolbox::GameplayController())
            gc->ShowLoadFailure("the level");
        return;
    }
    if (GameObject* old = spawned_.get()) Object::Destroy(old);
    spawned_ = Instantiate(tmpl, Vec3{}, Quat(), transform());
}

void ObjectiveHandler::UnloadAssetsFromMemory() {
    // The release needs the name held in the data, so it must come before the reset. The spawned
    // level is not touched.
    if (LevelsData* d = selectedleveldata.get()) Addressables::Release(d->resourceName);
    selectedleveldata.reset();
}

}  // namespace kb
