/*
 * Runs the start of the game and the scene changes after it. Start either hands a command-line
 * request to StartDirectPlay or takes the menu route, where consent decides between the privacy
 * notice and a timed menu load. Loads by index go through the DelayedLoad coroutine, which loads
 * and then saves, while the direct start loads its scene by name once the level data has arrived.
 * The other methods show messages and UI prefabs, grant coins, and build analytics texts through
 * Compose, which keeps the latest one. Managers are looked up through Toolbox at the time of use,
 * so a missing one skips its step.
 */
#include "menus/GameManager.h"

#include "platform/log.h"

#include <algorithm>

#include "ads/MediationHandler.h"
#include "core/Constants.h"
#include "core/DB.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/GunSelectionListner.h"
#include "menus/MessageListner.h"
#include "menus/UIManager.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/launch.h"
#include "platform/scene.h"

namespace kb {

// Load_MenuScene is overloaded, so the cast names the one-argument form; without it the compiler
// could not choose a member to register.
KB_REFLECT(GameManager) {
    t.field("leveldata", &GameManager::leveldata)
        .field("godirectlevelselectionfrommode", &GameManager::godirectlevelselectionfrommode)
        .field("godirectshopfromMenu", &GameManager::godirectshopfromMenu)
        .field("back_to_mainmenu", &GameManager::back_to_mainmenu)
        .field("reviveplayer", &GameManager::reviveplayer)
        .field("call_ad_after_restart", &GameManager::call_ad_after_restart)
        .field("call_ad_before_gameplay", &GameManager::call_ad_before_gameplay)
        .field("directShowVehicleSelectionOnMenu", &GameManager::directShowVehicleSelectionOnMenu)
        .field("MessagePopup", &GameManager::MessagePopup)
        .field("PrivacyPolicy", &GameManager::PrivacyPolicy)
        .op("Load_MenuScene",
            static_cast<void (GameManager::*)(bool)>(&GameManager::Load_MenuScene))
        .op("PP_Load_MenuScene", &GameManager::PP_Load_MenuScene)
        .op("loading_Delay", &GameManager::loading_Delay)
        .op("Freecoins_Onwatchvieo", &GameManager::Freecoins_Onwatchvieo)
        .op("Appopenadd", &GameManager::Appopenadd)
        .op("InstantiateUI_Main", &GameManager::InstantiateUI_Main)
        .op("InstantiateUI_HUD", &GameManager::InstantiateUI_HUD)
        .op("InstantiateUI_ModeSelection", &GameManager::InstantiateUI_ModeSelection)
        .op("InstantiateUI_RampMissionLevelSelection",
            &GameManager::InstantiateUI_RampMissionLevelSelection)
        .op("InstantiateUI_VehicleSelection", &GameManager::InstantiateUI_VehicleSelection)
        .op("Instantiate_CoinEffect", &GameManager::Instantiate_CoinEffect);
}

namespace {
void Save() {
    if (DB* db = Toolbox::DB()) db->Save_Json_Prefs();
}
std::string Blanks(std::string s) {
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}
}  // namespace

void GameManager::Start() {
    if (Launch::play.requested()) {
        // Copied because the next line resets the request that StartDirectPlay still has to read.
        DirectPlay play = Launch::play;
        Launch::play = {};  // once per run: the menus take over after this level
        // A refusal returns false and falls through to the normal start, consent check included.
        if (StartDirectPlay(play)) return;
    }
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlayMusic_Menu();
    DB* db = Toolbox::DB();
    // A missing DB counts as no consent. This path schedules neither the menu load nor the ad.
    if (!db || !db->Prefs().userConsent) {
        if (GameObject* p = PrivacyPolicy.get()) p->SetActive(true);
        return;
    }
    StartCoroutine(DelayedLoad(Constants::sceneIndex_Menu, 10));
    // Counted from the same moment as the 10 s menu load, so the ad is requested 2 s before it.
    // The method is named as text, so a rename must change this string and the registration too.
    Invoke("Appopenadd", 8);
}

// A level started from the command line goes the way the menus send it: the
// choice goes into the saved state, the level's data is fetched, and its
// weather picks the scene, loaded by name as the gameplay loading screen does.
bool GameManager::StartDirectPlay(const DirectPlay& play) {
    DB* db = Toolbox::DB();
    if (!db) return false;
    Prefs_Data& p = db->Prefs();
    auto refuse = [](const std::string& why) {
        Debug::Log("Direct start refused: " + why + "; going to the menus");
        return false;
    };
    // The checks from here to the vehicle test all come before the first write, so a refused start
    // leaves the saved choices as they were. With 5 modes, play.mode 5 is refused with "modes 0 to
    // 4".
    if (play.mode >= static_cast<int>(p.gamedata.size()))
        return refuse("there is no mode " + std::to_string(play.mode) + " (modes 0 to " +
                      std::to_string(static_cast<int>(p.gamedata.size()) - 1) + ")");
    GameData& mode = p.gamedata[static_cast<size_t>(play.mode)];
    int levels = static_cast<int>(mode.levelUnlocked.size());
    if (play.level >= levels)
        return refuse("mode " + std::to_string(play.mode) + " has " + std::to_string(levels) +
                      " levels, not a level " + std::to_string(play.level));
    if (play.vehicle >= static_cast<int>(p.vehiclesUnlocked.size()))
        return refuse("there is no bus " + std::to_string(play.vehicle));
    p.lastSelectedGameMode = play.mode;
    mode.lastselectedlevelofchapter = play.level;
    // A negative vehicle is taken as none asked for: the saved one stays.
    if (play.vehicle >= 0) p.lastSelectedVehicle = play.vehicle;
    if (!mode.levelUnlocked[static_cast<size_t>(play.level)])
        Debug::Log("Direct start: level " + std::to_string(play.level) +
                   " is locked in the saved progress; playing it anyway");
    Debug::Log("Direct start: mode " + std::to_string(play.mode) + ", level " +
               std::to_string(play.level) + ", bus " + std::to_string(p.lastSelectedVehicle));
    auto load =
        Addressables::LoadAssetAsync(GunSelectionListner::LevelDataAddress(play.mode, play.level));
    // The load can finish after this object is gone; the callback asks the Ref again and stops on
    // null instead of using a stale pointer.
    Ref<GameManager> self(this);
    load->OnCompleted([self](AssetLoad& l) {
        GameManager* gm = self.get();
        DB* db = Toolbox::DB();
        auto* d = l.resultAs<LevelsData>();
        if (!gm || !db) return;
        if (!l.succeeded || !d) {
            Debug::Log("AdressableAssets Failed to Load");
            Debug::Log("Direct start: the level data could not be loaded; going to the menus");
            // Start has treated this as a direct start and scheduled no menu load, so the callback
            // has to, or the game would stay where it is.
            gm->StartCoroutine(gm->DelayedLoad(Constants::sceneIndex_Menu, 0));
            return;
        }
        gm->leveldata = d;
        // Called for the scene name it leaves in lastSelectedscenename, not for its return value,
        // so it must come before the read below.
        db->Prefs().Get_LastSelectedGameModeSceneIndex(d->weather);
        std::string scene = db->Prefs().lastSelectedscenename;
        if (!SceneManager::LoadScene(scene)) {
            Debug::Log("Direct start: no scene \"" + scene + "\"; going to the menus");
            gm->StartCoroutine(gm->DelayedLoad(Constants::sceneIndex_Menu, 0));
            return;
        }
        // Saved only once the scene load was accepted; both fallbacks above save through
        // DelayedLoad instead.
        Save();
    });
    // True means the data load has been requested, not that the level has started; later failures
    // are dealt with in the callback.
    return true;
}

void GameManager::OnApplicationQuit() {
    Save();
}

// ---- scene loading ----

Routine GameManager::DelayedLoad(int buildIndex, float delay) {
    co_await WaitForSeconds{delay};
    SceneManager::LoadScene(buildIndex);
    Save();
}

// The one-argument form waits 4 s, the two-argument form waits the caller's delay, and
// PP_Load_MenuScene uses a delay of 0.
void GameManager::Load_MenuScene(bool) {
    StartCoroutine(DelayedLoad(Constants::sceneIndex_Menu, 4));
}
void GameManager::Load_MenuScene(bool, float _delay) {
    StartCoroutine(DelayedLoad(Constants::sceneIndex_Menu, _delay));
}
void GameManager::PP_Load_MenuScene(bool) {
    StartCoroutine(DelayedLoad(Constants::sceneIndex_Menu, 0));
}
void GameManager::Load_GameScene(bool, int _gameSceneIndex, float delay) {
    StartCoroutine(DelayedLoad(_gameSceneIndex, delay));
}
void GameManager::LoadLevel(int _index, bool) {
    StartCoroutine(DelayedLoad(_index, 0));
}

void GameManager::Loading_GameScene(bool _showLoading, int) {
    if (!_showLoading) return;
    if (UIManager* ui = Toolbox::UIManager())
        if (GameObject* p = ui->Gameplay_Loading.get()) p->SetActive(true);
}

void GameManager::loading_Delay(float delay) {
    StartCoroutine(LoadingDelay(delay));
}

Routine GameManager::LoadingDelay(float delay) {
    if (UIManager* ui = Toolbox::UIManager())
        if (GameObject* p = ui->UIDummy_Loading.get()) p->SetActive(true);
    co_await WaitForSeconds{delay};
    // Looked up again: the menu may have been rebuilt meanwhile.
    if (UIManager* ui = Toolbox::UIManager())
        if (GameObject* p = ui->UIDummy_Loading.get()) p->SetActive(false);
}

// ---- names and links ----

std::string GameManager::ModeName(int mode) {
    switch (mode) {
        case 0:
            return "Open World";
        case 1:
            return "ZigZag";
        case 2:
            return "PoliceChaseMode";
        case 3:
            return "Offroad";
        case 4:
            return "FreeMode";
        case 5:
            return "Career";
        default:
            return "Offroad";
    }
}

// With no DB this reads as mode 0 and gives "Open World", while a saved mode outside the table,
// such as 9, gives "Offroad" through the default case.
std::string GameManager::Get_CurGameModeName() const {
    DB* db = Toolbox::DB();
    return ModeName(db ? db->Prefs().lastSelectedGameMode : 0);
}

std::string GameManager::Get_RateUsLink() const {
    return Constants::link_StoreInitial + Device::identifier();
}

bool GameManager::IsNetworkAvailable() const {
    return Device::internetReachability() != NetworkReachability::NotReachable;
}

// ---- messages ----

void GameManager::ShowMessage(const std::string& str1, const std::string& str2) {
    // One shared pop-up is reused, so a second message replaces the text of the first;
    // Instantiate_Message makes a separate copy per call. In both, the body comes first and the
    // heading second.
    GameObject* p = MessagePopup.get();
    if (!p) {
        Debug::Log("GameManager: no MessagePopup in this scene");
        return;
    }
    p->SetActive(true);
    if (auto* m = p->GetComponent<MessageListner>()) m->UpdateTxt(str1, str2);
}

void GameManager::Instantiate_Message(const std::string& _str, const std::string& _heading) {
    GameObject* p = MessagePopup.get();
    if (!p) {
        Debug::Log("GameManager: no MessagePopup in this scene");
        return;
    }
    GameObject* copy = Instantiate(p, Vec3{}, Quat());
    if (auto* m = copy->GetComponent<MessageListner>()) m->UpdateTxt(_str, _heading);
}

// Every call creates another instance, at the origin; a name with no prefab under folderPath_UI
// creates nothing and logs nothing here.
void GameManager::InstantiateUI(const std::string& name) {
    if (auto* tmpl = Resources::Load<GameObject>(Constants::folderPath_UI + name))
        Instantiate(tmpl, Vec3{}, Quat());
}
void GameManager::InstantiateUI_Main() {
    InstantiateUI(Constants::uiName_Main);
}
void GameManager::InstantiateUI_HUD() {
    InstantiateUI(Constants::uiName_HUD);
}
void GameManager::InstantiateUI_ModeSelection() {
    InstantiateUI(Constants::uiName_ModeSelection);
}
void GameManager::InstantiateUI_RampMissionLevelSelection() {
    InstantiateUI(Constants::uiName_RampMissionLevelSelection);
}
void GameManager::InstantiateUI_VehicleSelection() {
    InstantiateUI(Constants::uiName_VehicleSelection);
}
void GameManager::Instantiate_CoinEffect() {
    InstantiateUI(Constants::uiCoinEffect);
}

// ---- economy and ads ----

void GameManager::Freecoins_Onwatchvieo() {
    if (DB* db = Toolbox::DB()) db->Prefs().AddGoldCoins(Constants::rewardedVideo_FreeCoinsReward);
    if (UIManager* ui = Toolbox::UIManager()) ui->UpdateTxts();
}

void GameManager::Appopenadd() {
    MediationHandler::Call([](MediationHandler& m) {
        m.hideSmallBanner();
        m.ShowAppOpenAd();
    });
}

// ---- analytics ----

std::string GameManager::Compose(const std::string& text) {
    // The assignment yields the stored string, so one statement records and returns it. Composing
    // an empty text therefore also clears the previous one.
    return lastAnalyticsText = text;
}

// The world and "Level_" are joined with no separator: world "Offroad" and level 3 give
// "START_Mode_OffroadLevel_3_Start".
std::string GameManager::Analytics_ProgressionEvent_Start(const std::string& world, int level) {
    return Compose("START_Mode_" + world + "Level_" + std::to_string(level) + "_Start");
}
std::string GameManager::Analytics_ProgressionEvent_Fail(const std::string& world, int level) {
    return Compose("FAIL_Mode_" + world + "Level_" + std::to_string(level) + "_Fail");
}
std::string GameManager::Analytics_ProgressionEvent_Complete(const std::string& world, int level) {
    return Compose("COMPLETE_Mode_" + world + "Level_" + std::to_string(level) + "_Complete");
}
std::string GameManager::Analytics_DesignEvent(const std::string& _event) {
    return Compose("DESIGN_" + _event);
}

std::string GameManager::ComposeLevelEvent(const std::string& lead, const std::string& Mode,
                                           const std::string& middle, int level,
                                           const char* errorLead) {
    if (!Constants::FirebaseInitilized) return Compose("");
    try {
        return Compose(lead + Blanks(Mode) + middle + std::to_string(level));
    } catch (const std::exception& e) {
        // The error becomes the returned text rather than leaving the function, so the calling
        // game flow goes on. Only exceptions derived from std::exception are caught.
        return Compose(std::string(errorLead) + e.what());
    }
}
// For Mode "Open World" and level 3, Blanks gives "Open_World" and the result is
// "Level_started_Mode_Open_World_Lvl_3".
std::string GameManager::FBAnalytic_EventLevel_Started(const std::string& Mode, int level) {
    return ComposeLevelEvent("Level_started_Mode_", Mode, "_Lvl_", level, "Error in Analytics:");
}
std::string GameManager::FBAnalytic_EventLevel_Complete(const std::string& Mode, int level) {
    return ComposeLevelEvent("Lvl_complete_Mode_", Mode, "_Level_", level, "Error in Analytics: ");
}
std::string GameManager::FBAnalytic_EventLevel_Fail(const std::string& Mode, int level) {
    return ComposeLevelEvent("Lvl_Fail_Mode_", Mode, "_Level_", level, "Error in Analytics: ");
}
// Adds no prefix: "Press Play" becomes "Press_Play".
std::string GameManager::FBAnalytic_EventDesign(const std::string& eventName) {
    if (!Constants::FirebaseInitilized) return Compose("");
    return Compose(Blanks(eventName));
}

}  // namespace kb
