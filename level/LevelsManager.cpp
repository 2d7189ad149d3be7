/*
 * Turns the saved mode and level into an address, loads that prefab asynchronously and
 * instantiates it in the completion callback. Start and LevelStartHandling both lead to the same
 * fetch, and pending_ keeps their requests from overlapping.
 */
#include "level/LevelsManager.h"

#include "core/DB.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(LevelsManager) {
    t.op("LevelStartHandling", &LevelsManager::LevelStartHandling)
        .op("FetchVehiclesDataFromResources", &LevelsManager::FetchVehiclesDataFromResources);
}

// Mode 0 and level 4 give a path ending in "LevelMode0/4.prefab".
std::string LevelsManager::LevelObjectAddress(int mode, int level) {
    return "Assets/_Project/AdressableAssets/prefabs/LevelMode" + std::to_string(mode) + "/" +
           std::to_string(level) + ".prefab";
}

void LevelsManager::Start() {
    FetchVehiclesDataFromResources();
}

void LevelsManager::LevelStartHandling() {
    FetchVehiclesDataFromResources();
}

void LevelsManager::FetchVehiclesDataFromResources() {
    if (pending_ && !pending_->isDone) return;  // one load at a time
    // With no DB both stay 0, which selects the first level of the first mode.
    int mode = 0, level = 0;
    if (DB* db = Toolbox::DB()) {
        mode = db->Prefs().lastSelectedGameMode;
        level = db->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
    }
    pending_ = Addressables::LoadAssetAsync(LevelObjectAddress(mode, level));
    // The load can outlast this component, so the callback holds a Ref and gives up when it no
    // longer resolves.
    Ref<LevelsManager> self(this);
    pending_->OnCompleted([self](AssetLoad& l) {
        LevelsManager* m = self.get();
        if (!m) return;
        auto* tmpl = l.resultAs<GameObject>();
        if (!l.succeeded || !tmpl) {
            Debug::Log("AdressableAssets Failed to Load");
            if (GameplayController* gc = Toolbox::GameplayController())
                gc->ShowLoadFailure("the level");
            return;
        }
        // The old level goes only once a new template is in hand, so a failed reload leaves it
        // standing.
        if (GameObject* old = m->spawned_.get()) Object::Destroy(old);
        m->spawned_ = Instantiate(tmpl);
    });
}

}  // namespace kb
