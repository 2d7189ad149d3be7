#include "menus/Async_Loading.h"

#include <cmath>

#include "core/DB.h"
#include "core/Toolbox.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(Async_Loading) {
    t.field("loadingSlider", &Async_Loading::loadingSlider)
        .field("loadingText", &Async_Loading::loadingText)
        .field("LoadTime", &Async_Loading::LoadTime)
        .field("scenename", &Async_Loading::scenename)
        .field("loadCheck", &Async_Loading::loadCheck)
        .op("loadButton", &Async_Loading::loadButton);
}

void Async_Loading::OnEnable() {
    loadButton();
}

void Async_Loading::loadButton() {
    StopCoroutine("LoadScene");
    StartCoroutine("LoadScene", LoadScene());
}

Routine Async_Loading::LoadScene() {
    Time::setTimeScale(1);
    if (DB* db = Toolbox::DB()) scenename = db->Prefs().lastSelectedscenename;
    co_await NextFrame{};
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(scenename);
    op->allowSceneActivation = false;
    while (!op->isDone) {
        if (Image* s = loadingSlider.get())
            s->fillAmount = s->fillAmount.value() + Time::deltaTime() * LoadTime;
        if (Text* t = loadingText.get())
            t->text = std::to_string(static_cast<int>(std::round(op->progress * 100))) + "%";
        // Ready, and the bar has filled: a quick load would otherwise show
        // the screen for a frame or two, a flash rather than a loading screen.
        Image* bar = loadingSlider.get();
        if (op->progress >= 0.9f && (!bar || bar->fillAmount.value() >= 1.f))
            op->allowSceneActivation = true;
        co_await NextFrame{};
    }
    // An empty or unknown name (the free mode stores none) fails at once: say
    // so on screen rather than sit at 0 % for ever.
    if (op->failed)
        if (Text* t = loadingText.get())
            t->text = "Scene \"" + scenename + "\" could not be loaded";
}

}  // namespace kb
