/*
 * Plays a timed camera sweep when the player enters the trigger. OnTriggerEnter holds and freezes
 * the bus, swaps the cameras and hides the HUD, then schedules Originalcam after `duration` to
 * undo each of these. The hold is taken and released under the same reason, so the two calls must
 * keep sharing kReason.
 */
#include "route/CinematicCamera.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/physics.h"

namespace kb {

KB_REFLECT(CinematicCamera) {
    t.field("cinematiccamera", &CinematicCamera::cinematiccamera)
        .field("duration", &CinematicCamera::duration)
        .op("Originalcam", &CinematicCamera::Originalcam);
}

namespace {
const char* const kReason = "flyby";
}

void CinematicCamera::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    BoxCollider* box = GetComponent<BoxCollider>();
    if (box && !box->enabled()) return;  // played already
    // The collider's enabled state is the record that the sweep has run, so it goes off before any
    // other step.
    if (box) box->setEnabled(false);
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) {
        gc->Hold(kReason, {10, false, false, false});
        if (Rigidbody* rb = gc->selectedvehiclerigidbody.get())
            rb->constraints = RigidbodyConstraints::FreezeAll;
    }
    // The whole driving HUD goes with the controls, as in the door view: the
    // letter-box frames the sweep, with no gauge or buttons inside it.
    if (HUDListner* hud = Toolbox::HUDListner()) {
        hud->Set_CinematicEffectstatus(true);
        hud->Set_PlayerStatus(false);
    }
    if (gc) gc->HUD_Status(false);
    if (GameObject* cam = cinematiccamera.get()) cam->SetActive(true);
    if (gc && gc->Vehiclecamera) gc->Vehiclecamera->SetActive(false);
    Invoke("Originalcam", duration);
}

void CinematicCamera::Originalcam() {
    GameplayController* gc = Toolbox::GameplayController();
    if (GameObject* cam = cinematiccamera.get()) cam->SetActive(false);
    if (gc && gc->Vehiclecamera) gc->Vehiclecamera->SetActive(true);
    if (HUDListner* hud = Toolbox::HUDListner()) {
        hud->Set_CinematicEffectstatus(false);
        hud->Set_PlayerStatus(true);
    }
    // The cameras and overlay are already back by this point, so they return even without a level
    // controller; only the steps that need one are skipped.
    if (!gc) return;
    gc->HUD_Status(true);
    gc->Release(kReason);
    if (Rigidbody* rb = gc->selectedvehiclerigidbody.get())
        rb->constraints = RigidbodyConstraints::None;
}

}  // namespace kb
