/*
 * Gathers the lookups and null checks that the side modes would otherwise repeat: sounds by tag,
 * labels by path, copies of templates and the ways out of a scene. The functions keep no state
 * between calls, and missing pieces end a call early.
 */
#include "modes/shared/ModeHelpers.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace kb::modes {

void PlayOnTag(const std::string& tag, AudioClip* clip, float pitch) {
    if (tag.empty() || !clip) return;
    GameObject* g = GameObject::FindWithTag(tag);
    AudioSource* src = g ? g->GetComponent<AudioSource>() : nullptr;
    if (!src) return;
    // The pitch belongs to the source, not to the clip, so it stays set after this call; that is
    // why it is written each time, even for the default of 1.
    src->pitch = pitch;
    src->PlayOneShot(clip);
}

bool SetText(GameObject* root, const std::string& path, const std::string& text) {
    if (!root) return false;
    GameObject* g = root;
    if (!path.empty()) {
        Transform* t = root->transform()->Find(path);
        if (!t) return false;
        g = t->gameObject();
    }
    Text* label = g->GetComponent<Text>();
    if (!label) return false;
    label->text = text;
    return true;
}

void PlayAnimation(GameObject* obj) {
    if (!obj) return;
    if (auto* a = obj->GetComponent<Animation>()) {
        if (a->GetClipCount() > 0) {
            // Stopping first makes a clip that is still running start over.
            a->Stop();
            a->Play();
        }
    }
}

void Show(GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

GameObject* ShowCopy(GameObject* tmpl) {
    GameObject* c = tmpl ? Instantiate(tmpl) : nullptr;
    if (c) c->SetActive(true);
    return c;
}

GameObject* ShowCopy(GameObject* tmpl, Vec3 at, Quat rot) {
    GameObject* c = tmpl ? Instantiate(tmpl, at, rot) : nullptr;
    if (c) c->SetActive(true);
    return c;
}

std::string SceneName() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// The results of both text calls are ignored on purpose of tolerance: a panel lacking one label
// still appears and still gets the other.
void ShowScores(GameObject* panel, int score, int highScore) {
    if (!panel) return;
    panel->SetActive(true);
    SetText(panel, "Base/TextScore", "SCORE " + std::to_string(score));
    SetText(panel, "Base/TextHighScore", "HIGH SCORE " + std::to_string(highScore));
}

// Only the Scene exit can return false; Reload and Link count as done once asked for.
bool Leave(Exit to, const std::string& scene, const std::string& url, const std::string& mode) {
    switch (to) {
        case Exit::Scene:
            // The empty name is tested first, so no load is tried with it and both failures share
            // the log line below.
            if (!scene.empty() && SceneManager::LoadScene(scene)) return true;
            Debug::Log(mode + ": no scene \"" + scene + "\" to load");
            return false;
        case Exit::Reload:
            SceneManager::LoadScene(SceneName());
            return true;
        case Exit::Link:
            if (!url.empty()) Device::OpenURL(url);
            return true;
    }
    return true;
}

}  // namespace kb::modes
