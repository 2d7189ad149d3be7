/*
 * Runs the loading screen as one coroutine that outlives the scene it leaves. OnEnable calls
 * StartGame, which starts LoadAndFade, and that awaits Fade at both ends. The object is kept
 * across scenes before the load begins, or the coroutine would end with the old scene.
 */
#include "menus/ScreenLoader.h"

#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(ScreenLoader) {
    t.field("sceneToLoad", &ScreenLoader::sceneToLoad)
        .field("Fillbar", &ScreenLoader::Fillbar)
        .field("canvasGroup", &ScreenLoader::canvasGroup)
        .field("speed", &ScreenLoader::speed)
        .op("StartGame", &ScreenLoader::StartGame)
        .op("OpenLink", &ScreenLoader::OpenLink);
}

void ScreenLoader::OnEnable() {
    StartGame();
}

void ScreenLoader::StartGame() {
    // Stops a run already under way, so that two runs never drive the same bar and fade.
    StopCoroutine("LoadAndFade");
    StartCoroutine("LoadAndFade", LoadAndFade());
}

void ScreenLoader::OpenLink(std::string url) {
    Device::OpenURL(url);
}

Routine ScreenLoader::Fade(float to, float seconds) {
    CanvasGroup* g = canvasGroup.get();
    if (!g) co_return;
    float from = g->alpha.value();
    for (float t = 0; t < seconds; t += Time::deltaTime()) {
        if (CanvasGroup* cg = canvasGroup.get()) cg->alpha = from + (to - from) * (t / seconds);
        co_await NextFrame{};
    }
    // The loop ends before t reaches seconds, so the exact end value is set here.
    if (CanvasGroup* cg = canvasGroup.get()) cg->alpha = to;
}

Routine ScreenLoader::LoadAndFade() {
    if (GameManager* gm = Toolbox::GameManager()) gm->call_ad_before_gameplay = true;
    if (DB* db = Toolbox::DB()) sceneToLoad = db->Prefs().lastSelectedscenename;
    DontDestroyOnLoad(gameObject());
    co_await Fade(1, 1);
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(sceneToLoad);
    // Holds the loaded scene back; isDone stays false until activation is allowed, so the loop
    // below waits for the bar.
    op->allowSceneActivation = false;
    while (!op->isDone) {
        if (Image* bar = Fillbar.get()) {
            // The default speed 30 adds 0.3 a second, so an empty bar fills in about 3.3 s.
            bar->fillAmount = bar->fillAmount.value() + speed * 0.01f * Time::deltaTime();
            if (bar->fillAmount.value() >= 1) op->allowSceneActivation = true;
        } else {
            op->allowSceneActivation = true;  // no bar to wait for
        }
        co_await NextFrame{};
    }
    co_await Fade(0, 1);
    Destroy(gameObject());
}

}  // namespace kb
