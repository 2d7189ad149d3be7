/*
 * Runs the countdown of the revive offer and closes the panel. OnEnable either starts a fresh
 * countdown in slow motion or, for a player already revived, goes straight to OnPress_Close.
 * Update lowers `time` until it also ends there, unless countdownHeld stops it.
 */
#include "level/ReviveListner.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "level/OutcomeSteps.h"
#include "menus/GameManager.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(ReviveListner) {
    t.field("timeRing", &ReviveListner::timeRing)
        .field("ringEndSpeed", &ReviveListner::ringEndSpeed)
        .field("time", &ReviveListner::time)
        .op("OnPress_Revive", &ReviveListner::OnPress_Revive)
        .op("OnPress_UseCoins", &ReviveListner::OnPress_UseCoins)
        .op("OnPress_Close", &ReviveListner::OnPress_Close);
}

void ReviveListner::Awake() {
    // Keeps the scene's setting, since Update uses up `time` itself; each showing starts again
    // from this copy.
    startTime_ = time;
}

void ReviveListner::OnEnable() {
    GameplayController* gc = Toolbox::GameplayController();
    if (gc && gc->IsRevived()) {
        OnPress_Close();
        return;
    }
    time = startTime_;
    countdownHeld = false;
    if (Image* ring = timeRing.get()) ring->fillAmount = time / 100;
    Time::setTimeScale(kSlowMotion);
}

void ReviveListner::Update() {
    if (countdownHeld) return;
    // Counted per frame, so slow motion does not stretch it: from 100 at 0.25 a frame the offer
    // lasts 400 frames, and at 50 the ring is half full.
    time -= ringEndSpeed;
    if (Image* ring = timeRing.get()) ring->fillAmount = time > 0 ? time / 100 : 0;
    if (time <= 0) OnPress_Close();
}

void ReviveListner::OnPress_Revive() {
    OutcomeSteps::DesignEvent("_Revived", OutcomeSteps::kDesign);
    // The time scale is left alone here; ReviveController::Set_PlayerHealth has already restored
    // it.
    gameObject()->SetActive(false);
}

void ReviveListner::OnPress_UseCoins() {
    Time::setTimeScale(1);
    gameObject()->SetActive(false);
}

void ReviveListner::OnPress_Close() {
    Time::setTimeScale(1);
    // The offer is over: a message closed from now on is only a message.
    if (GameManager* gm = Toolbox::GameManager()) gm->reviveplayer = false;
    if (HUDListner* hud = Toolbox::HUDListner())
        if (GameObject* fail = hud->FailPanel.get()) fail->SetActive(true);
    gameObject()->SetActive(false);
}

}  // namespace kb
