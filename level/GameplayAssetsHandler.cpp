/*
 * Requests the prefab at `address` on Start, and from the load's callback puts an instance of it
 * in the scene in place of the previous one.
 */
#include "level/GameplayAssetsHandler.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

KB_REFLECT(GameplayAssetsHandler) {
    t.field("SpawnPointenv", &GameplayAssetsHandler::SpawnPointenv)
        .field("address", &GameplayAssetsHandler::address)
        .op("FetchData", &GameplayAssetsHandler::FetchData);
}

void GameplayAssetsHandler::Start() {
    FetchData();
}

void GameplayAssetsHandler::FetchData() {
    // A call during a running load is ignored; once that load is done, even if it failed, a new
    // call loads again.
    if (pending_ && !pending_->isDone) return;
    pending_ = Addressables::LoadAssetAsync(address);
    // The load may finish after this component is gone, so the callback checks a Ref instead of
    // using `this`.
    Ref<GameplayAssetsHandler> self(this);
    pending_->OnCompleted([self](AssetLoad& l) {
        GameplayAssetsHandler* h = self.get();
        if (!h) return;
        auto* tmpl = l.resultAs<GameObject>();
        if (!l.succeeded || !tmpl) {
            Debug::Log("AdressableAssets Failed to Load");
            if (GameplayController* gc = Toolbox::GameplayController())
                gc->ShowLoadFailure("the city");
            return;
        }
        Transform* at = h->SpawnPointenv.get();
        if (!at) at = h->transform();
        // The old environment goes only once the new template is at hand, so a failed reload
        // leaves it standing.
        if (GameObject* old = h->env_.get()) Object::Destroy(old);
        h->env_ = Instantiate(tmpl, at->position(), at->rotation(), at);
        // The environment builds itself when it wakes and never moves after:
        // its scenery is drawn merged.
        StaticBatching::Combine(h->env_.get());
    });
}

}  // namespace kb
