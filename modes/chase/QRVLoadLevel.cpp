/*
 * Leaves the scene for another one, for a reload or for a link. The three public operations set
 * the time scale back to 1, play the sound and start the coroutine After, which waits and then
 * calls modes::Leave.
 */
#include "modes/chase/QRVLoadLevel.h"

#include "modes/shared/ModeHelpers.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb::Tramond {

KB_REFLECT(QRVLoadLevel) {
    using L = QRVLoadLevel;
    t.field("loadDelay", &L::loadDelay)
        .field("urlName", &L::urlName)
        .field("levelName", &L::levelName)
        .field("soundLoad", &L::soundLoad)
        .field("soundSourceTag", &L::soundSourceTag)
        .field("soundSource", &L::soundSource)
        .field("loadAnimation", &L::loadAnimation)
        .field("transition", &L::transition)
        .field("loadOnClick", &L::loadOnClick)
        .op("LoadLevel", &L::LoadLevel)
        .op("RestartLevel", &L::RestartLevel)
        .op("LoadURL", &L::LoadURL);
}

void QRVLoadLevel::Start() {
    if (!soundSource && !soundSourceTag.empty())
        soundSource = GameObject::FindWithTag(soundSourceTag);
    if (loadOnClick)
        if (auto* b = GetComponent<Button>()) b->onClick.AddListener([this] { LoadLevel(); });
}

void QRVLoadLevel::Sound() {
    if (GameObject* s = soundSource.get())
        if (auto* src = s->GetComponent<AudioSource>(); src && soundLoad)
            src->PlayOneShot(soundLoad.get());
}

void QRVLoadLevel::LoadLevel() {
    if (busy_) return;  // one load per press, however often it is pressed
    busy_ = true;
    Time::setTimeScale(1);
    Sound();
    StartCoroutine(After(modes::Exit::Scene, loadDelay));
}

void QRVLoadLevel::RestartLevel() {
    if (busy_) return;
    busy_ = true;
    Time::setTimeScale(1);
    Sound();
    // A reload shows its transition at once; After times it only for Exit::Scene.
    modes::ShowCopy(transition.get());
    StartCoroutine(After(modes::Exit::Reload, loadDelay));
}

void QRVLoadLevel::LoadURL() {
    Time::setTimeScale(1);
    Sound();
    StartCoroutine(After(modes::Exit::Link, loadDelay));
}

Routine QRVLoadLevel::After(modes::Exit to, float wait) {
    if (to == modes::Exit::Scene && transition) {
        // The transition covers the last second before the load.
        float before = wait - 1;
        // With a loadDelay of 3 this waits 2 seconds, shows the transition and waits 1 more. With
        // 0.5 the transition shows at once and the wait stays 0.5.
        if (before > 0) co_await WaitForSecondsRealtime{before};
        modes::ShowCopy(transition.get());
        wait = before > 0 ? 1.f : wait;
    }
    if (wait > 0) co_await WaitForSecondsRealtime{wait};
    // When Leave reports failure the scene stays, so busy_ is cleared and the button can be
    // pressed again.
    if (!modes::Leave(to, levelName, urlName, "Chase")) busy_ = false;
}

}  // namespace kb::Tramond
