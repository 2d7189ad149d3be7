/*
 * Static helpers that keep no state of their own: each call looks up the game manager, the saved
 * data or the HUD again and checks that it is there. Asking for a level goes through
 * LevelSceneIndex, which turns the level data's weather into a scene name and the name into a
 * build index. RequestLevelScene then hands that index to the game manager, or takes the loading
 * cover down and tells the player.
 */
#include "level/OutcomeSteps.h"

#include "ads/MediationHandler.h"
#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace kb {

int OutcomeSteps::CurrentLevel() {
    DB* db = Toolbox::DB();
    return db ? db->Prefs().Get_LastSelectedLevelOfCurrentGameMode() : 0;
}

// Without a game manager the mode name is empty, so level index 3 gives "_3".
std::string OutcomeSteps::ModeLevel() {
    GameManager* gm = Toolbox::GameManager();
    std::string mode = gm ? gm->Get_CurGameModeName() : std::string();
    return mode + "_" + std::to_string(CurrentLevel());
}

void OutcomeSteps::LogAnalytics(const std::string& text) {
    if (!text.empty()) Debug::Log("Analytics: " + text);
}

void OutcomeSteps::DesignEvent(const std::string& name, int channels) {
    GameManager* gm = Toolbox::GameManager();
    if (!gm) return;
    // The channels are bits: kBoth is 3, so both tests pass, while kFirebase (2) passes only the
    // second.
    if (channels & kDesign) LogAnalytics(gm->Analytics_DesignEvent(name));
    if (channels & kFirebase) LogAnalytics(gm->FBAnalytic_EventDesign(name));
}

void OutcomeSteps::ShowPanelAds() {
    MediationHandler::Call([](MediationHandler& m) { m.ShowInterstitial(); });
    MediationHandler::Call([](MediationHandler& m) { m.hideSmallBanner(); });
    MediationHandler::Call(
        [](MediationHandler& m) { m.ShowMediumBanner(BannerPosition::BottomLeft); });
}

void OutcomeSteps::LoadInterstitial() {
    MediationHandler::Call([](MediationHandler& m) { m.LoadInterstitial(); });
}

void OutcomeSteps::ShowLoading(bool on) {
    if (HUDListner* hud = Toolbox::HUDListner())
        if (GameObject* p = hud->Loadingpanel.get()) p->SetActive(on);
}

void OutcomeSteps::TellPlayer(const std::string& text, const std::string& title) {
    Debug::Log(title + ": " + text);
    HUDListner* hud = Toolbox::HUDListner();
    ShowPopupMessage(hud ? hud->Message.get() : nullptr, text, title);
}

int OutcomeSteps::LevelSceneIndex() {
    DB* db = Toolbox::DB();
    if (!db) return -1;
    Prefs_Data& p = db->Prefs();
    LevelsData* d = GameplayController::LevelData();
    // Called for its side effect, the result being ignored: it stores the scene name that the next
    // lines read, so it must come first. Without level data the day scene is picked.
    p.Get_LastSelectedGameModeSceneIndex(d ? d->weather : LevelsData::Weather::DAY);
    const BuildEntry* e = p.lastSelectedscenename.empty()
                              ? nullptr
                              : SceneManager::FindInBuildList(p.lastSelectedscenename);
    return e ? e->index : -1;
}

bool OutcomeSteps::RequestLevelScene(float delay) {
    GameManager* gm = Toolbox::GameManager();
    int index = LevelSceneIndex();
    // Index 0 is a valid scene, so only a negative one counts as not found.
    if (!gm || index < 0) {
        ShowLoading(false);
        DB* db = Toolbox::DB();
        std::string name = db ? db->Prefs().lastSelectedscenename : std::string();
        Debug::Log("No level scene named \"" + name + "\" in the build list");
        TellPlayer("Sorry, this level's scene could not be found.", "LOADING FAILED");
        return false;
    }
    gm->Load_GameScene(true, index, delay);
    return true;
}

}  // namespace kb
