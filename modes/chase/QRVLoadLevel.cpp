#include "modes/chase/QRVLoadLevel.h"

#include "modes/shared/ModeHelpers.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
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
    StartCoroutine(After(0, loadDelay));
}

void QRVLoadLevel::RestartLevel() {
    if (busy_) return;
    busy_ = true;
    Time::setTimeScale(1);
    Sound();
    if (GameObject* t = transition.get())
        if (GameObject* c = Instantiate(t)) c->SetActive(true);
    StartCoroutine(After(1, loadDelay));
}

void QRVLoadLevel::LoadURL() {
    Time::setTimeScale(1);
    Sound();
    StartCoroutine(After(2, loadDelay));
}

Routine QRVLoadLevel::After(int what, float wait) {
    if (what == 0 && transition) {
        // The transition covers the last second before the load.
        float before = wait - 1;
        if (before > 0) co_await WaitForSecondsRealtime{before};
        if (GameObject* t = transition.get())
            if (GameObject* c = Instantiate(t)) c->SetActive(true);
        wait = before > 0 ? 1.f : wait;
    }
    if (wait > 0) co_await WaitForSecondsRealtime{wait};
    if (what == 0) {
        if (levelName.empty() || !SceneManager::LoadScene(levelName)) {
            Debug::Log("Chase: no scene \"" + levelName + "\" to load");
            busy_ = false;
        }
    } else if (what == 1) {
        SceneManager::LoadScene(modes::SceneName());
    } else if (!urlName.empty()) {
        Device::OpenURL(urlName);
    }
}

}  // namespace kb::Tramond
