/*
 * Small scene actions registered for events and buttons, plus one timed event. Start launches
 * FireOnStart, which waits and then invokes OnStart; level loads are passed on to GameManager,
 * which also saves after them. An action whose manager, asset or audio source is absent does
 * nothing.
 */
#include "menus/CommonMethods.h"

#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "platform/assets.h"
#include "platform/audio.h"

namespace kb {

KB_REFLECT(CommonMethods) {
    t.field("runAfterTime", &CommonMethods::runAfterTime)
        .field("OnStart", &CommonMethods::OnStart)
        .op("LoadLevelWithLoading", &CommonMethods::LoadLevelWithLoading)
        .op("LoadLevelWithoutLoading", &CommonMethods::LoadLevelWithoutLoading)
        .op("InstantiateFromResources", &CommonMethods::InstantiateFromResources)
        .op("DestroyCurrentObject", &CommonMethods::DestroyCurrentObject)
        .op("MuteAudioSource_IfDefaultIsMute", &CommonMethods::MuteAudioSource_IfDefaultIsMute)
        .op("Blink", &CommonMethods::Blink)
        .op("ExtrFunction_AssignCameraCinematic",
            &CommonMethods::ExtrFunction_AssignCameraCinematic)
        .op("ExtraFunction_GasForCarStartAnimation",
            &CommonMethods::ExtraFunction_GasForCarStartAnimation)
        .op("EnableLevelStartAnimation", &CommonMethods::EnableLevelStartAnimation);
}

void CommonMethods::Start() {
    StartCoroutine(FireOnStart());
}

Routine CommonMethods::FireOnStart() {
    co_await WaitForSeconds{runAfterTime};
    OnStart.Invoke();
}

void CommonMethods::LoadLevelWithLoading(int _index) {
    if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(_index, true);
}
void CommonMethods::LoadLevelWithoutLoading(int _index) {
    if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(_index, false);
}
// Placed at the origin; a path that yields no GameObject creates nothing.
void CommonMethods::InstantiateFromResources(std::string _path) {
    if (auto* tmpl = Resources::Load<GameObject>(_path)) Instantiate(tmpl, Vec3{}, Quat());
}
void CommonMethods::DestroyCurrentObject() {
    Destroy(gameObject());
}
// Silences the AudioSource on this same object when the saved volume is 0 or less. It acts once
// per call and never raises the volume, so turning the sound on later does not restore this
// source.
void CommonMethods::MuteAudioSource_IfDefaultIsMute() {
    DB* db = Toolbox::DB();
    if (!db || db->Prefs().soundVolume > 0) return;
    if (auto* src = GetComponent<AudioSource>()) src->volume = 0;
}

}  // namespace kb
