/*
 * Handles the end of a failed attempt. Enabling the panel restores time, swaps the music for the
 * fail sound and shows ads, while Start reports the failure with the current mode and level. Both
 * buttons log their press, leave a flag on the game manager for later code, raise the loading
 * screen and then ask for a scene.
 */
#include "level/LevelFailListner.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/OutcomeSteps.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(LevelFailListner) {
    t.op("OnPress_Restart", &LevelFailListner::OnPress_Restart)
        .op("OnPress_Home", &LevelFailListner::OnPress_Home);
}

namespace {
void PlayFail() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->levelFail.get());
}
}  // namespace

void LevelFailListner::OnEnable() {
    Time::setTimeScale(1);
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Stop_PlayingMusic();
    PlayFail();
    OutcomeSteps::ShowPanelAds();
}

// Reporting sits here rather than in OnEnable, so showing the same panel again does not log the
// failure twice.
void LevelFailListner::Start() {
    PlayFail();
    if (GameManager* gm = Toolbox::GameManager()) {
        std::string mode = gm->Get_CurGameModeName();
        int level = OutcomeSteps::CurrentLevel();
        OutcomeSteps::LogAnalytics(gm->FBAnalytic_EventLevel_Fail(mode, level));
        OutcomeSteps::LogAnalytics(gm->Analytics_ProgressionEvent_Fail(mode, level));
    }
}

void LevelFailListner::OnPress_Restart() {
    PlayClick();
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_LevelFail_Restart_Pressed",
                              OutcomeSteps::kDesign);
    if (GameManager* gm = Toolbox::GameManager()) gm->call_ad_after_restart = true;
    OutcomeSteps::ShowLoading(true);
    // The panel hides only if the request is accepted; a false result leaves it active.
    if (OutcomeSteps::RequestLevelScene(3)) gameObject()->SetActive(false);
}

void LevelFailListner::OnPress_Home() {
    PlayClick();
    GameManager* gm = Toolbox::GameManager();
    if (gm) gm->back_to_mainmenu = true;
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_LevelFail_Home_Pressed",
                              OutcomeSteps::kDesign);
    OutcomeSteps::ShowLoading(true);
    // back_to_mainmenu is set before this call, so the flag is already in place when the menu
    // scene loads.
    if (gm) gm->Load_MenuScene(true);
    gameObject()->SetActive(false);
    OutcomeSteps::LoadInterstitial();
}

}  // namespace kb
