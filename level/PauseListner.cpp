/*
 * Showing the panel freezes the level and hiding it thaws it, so the buttons mostly just switch
 * the panel's object off and let OnDisable do the restoring. restartPressed is the one piece of
 * state between them: it tells OnDisable to leave the sound to the restart button. The driving
 * controls are not restored by OnDisable; only resume brings them back, since restart and home
 * leave the level.
 */
#include "level/PauseListner.h"

#include "ads/MediationHandler.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "level/OutcomeSteps.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(PauseListner) {
    t.field("restartPressed", &PauseListner::restartPressed)
        .op("OnPress_Resume", &PauseListner::OnPress_Resume)
        .op("OnPress_Restart", &PauseListner::OnPress_Restart)
        .op("OnPress_Home", &PauseListner::OnPress_Home);
}

namespace {
void SoundVolume(float v) {
    AudioListener::volume = v;
}
}  // namespace

void PauseListner::OnEnable() {
    restartPressed = false;
    MediationHandler::Call([](MediationHandler& m) { m.HideSmallBannerEvent(); });
    MediationHandler::Call(
        [](MediationHandler& m) { m.ShowMediumBanner(BannerPosition::BottomLeft); });
    if (GameplayController* gc = Toolbox::GameplayController()) {
        gc->HUD_Status(false);
        gc->levelpaused = true;
    }
    SoundVolume(0);
    Time::setTimeScale(0);
}

void PauseListner::OnDisable() {
    Time::setTimeScale(1);
    if (GameplayController* gc = Toolbox::GameplayController()) gc->levelpaused = false;
    // After restart the sound stays off here; OnPress_Restart turns it on itself once the panel is
    // hidden.
    if (!restartPressed) SoundVolume(1);
}

void PauseListner::OnPress_Resume() {
    PlayClick();
    if (GameplayController* gc = Toolbox::GameplayController()) gc->HUD_Status(true);
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_Pause_resume", OutcomeSteps::kFirebase);
    if (HUDListner* hud = Toolbox::HUDListner()) hud->ShowBanner();
    gameObject()->SetActive(false);
    SoundVolume(1);
}

void PauseListner::OnPress_Restart() {
    PlayClick();
    // Must be set before the panel is hidden, because OnDisable reads it.
    restartPressed = true;
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_Pause_Restart",
                              OutcomeSteps::kFirebase);
    OutcomeSteps::ShowLoading(true);
    // With no scene to go to, the game stays paused under the message.
    if (!OutcomeSteps::RequestLevelScene(1)) {
        // The panel stays up, so the flag is taken back; otherwise a later way out would find it
        // still set and OnDisable would skip the sound.
        restartPressed = false;
        return;
    }
    // Set only once the scene has been asked for, so a failed restart leaves no ad pending.
    if (GameManager* gm = Toolbox::GameManager()) gm->call_ad_after_restart = true;
    gameObject()->SetActive(false);
    SoundVolume(1);
}

void PauseListner::OnPress_Home() {
    PlayClick();
    GameManager* gm = Toolbox::GameManager();
    // Raised before the menu scene is asked for, so that the flag already stands when loading
    // begins.
    if (gm) gm->back_to_mainmenu = true;
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_PauseHome_Press",
                              OutcomeSteps::kFirebase);
    OutcomeSteps::ShowLoading(true);
    if (gm) gm->Load_MenuScene(true);
    gameObject()->SetActive(false);
    SoundVolume(1);
    OutcomeSteps::LoadInterstitial();
}

}  // namespace kb
