/*
 * Start schedules LoadScene by name; LoadScene cancels that call first, so calling it early does
 * not load the scene a second time.
 */
#include "menus/Sceneload.h"

#include "platform/scene.h"

namespace kb {

KB_REFLECT(Sceneload) {
    t.field("Scenename", &Sceneload::Scenename)
        .field("Delay", &Sceneload::Delay)
        .op("LoadScene", &Sceneload::LoadScene);
}

void Sceneload::Start() {
    Invoke("LoadScene", Delay);
}

void Sceneload::LoadScene() {
    CancelInvoke("LoadScene");
    SceneManager::LoadScene(Scenename);
}

}  // namespace kb
