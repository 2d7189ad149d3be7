#include "route/CutsceneTrigger.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/camera.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(CutsceneTrigger) {
    t.field("Cutsceneobj", &CutsceneTrigger::Cutsceneobj)
        .field("cutscenestart", &CutsceneTrigger::cutscenestart);
}

KB_REFLECT(Cutscenehandler) {
    t.op("AnimationEnd", &Cutscenehandler::AnimationEnd);
}

namespace {

const char* const kReason = "cutscene";

void DrivingView(GameplayController* gc, bool on) {
    GameObject* rig = gc ? gc->Vehiclecamera.get() : nullptr;
    if (Camera* cam = rig ? rig->GetComponentInChildren<Camera>(true) : nullptr)
        cam->setEnabled(on);
}

// The gauge, level, coins, health bar and map go with the controls, as in the
// fly-by and the door view: the cutscene's own camera is not the driving view
// they describe, and a speed of 0 over the sweep reads as a frozen game.
void DrivingHud(bool on) {
    if (HUDListner* hud = Toolbox::HUDListner()) hud->Set_PlayerStatus(on);
}

}  // namespace

void CutsceneTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") || cutscenestart) return;
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) {
        gc->Hold(kReason, {-1, true, false, false});
        DrivingView(gc, false);
        gc->HUD_Status(false);
    }
    DrivingHud(false);
    if (GameObject* c = Cutsceneobj.get()) c->SetActive(true);
    cutscenestart = true;
}

void Cutscenehandler::AnimationEnd() {
    Debug::Log("endcutscene");
    if (GameplayController* gc = Toolbox::GameplayController()) {
        gc->Release(kReason);
        DrivingView(gc, true);
        gc->HUD_Status(true);
    }
    DrivingHud(true);
    gameObject()->SetActive(false);
}

}  // namespace kb
