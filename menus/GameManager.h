// The one game-flow object of the whole run: start-up (privacy notice, then the
// menu scene and the app-open ad), delayed scene loads by build index with a
// save right after each load request, the flags and level data carried from
// scene to scene, mode names and analytics texts, and the save at quit.
//
// What must stay true:
// - Every load by index waits its delay in scaled game time (a paused game
//   holds it), then loads at once and saves the player state.
// - The analytics hooks compose their texts and hand them to nobody; the
//   FBAnalytic_ ones compose nothing until analytics has started.
#pragma once

#include <string>

#include "core/LevelsData.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"

namespace kb {

class GameManager : public Component {
    KB_TYPE(GameManager, kb::Component)
  public:
    Ref<LevelsData> leveldata;
    bool godirectlevelselectionfrommode = false;
    bool godirectshopfromMenu = false;
    bool back_to_mainmenu = false;
    bool reviveplayer = false;
    bool call_ad_after_restart = false;
    bool call_ad_before_gameplay = false;
    bool directShowVehicleSelectionOnMenu = false;
    Ref<GameObject> MessagePopup;
    Ref<GameObject> PrivacyPolicy;

    // Properties: read and write the field, nothing else.
    LevelsData* Leveldata() const { return leveldata.get(); }
    void Leveldata(LevelsData* d) { leveldata = d; }
    bool Godirectlevelselectionfrommode() const { return godirectlevelselectionfrommode; }
    void Godirectlevelselectionfrommode(bool v) { godirectlevelselectionfrommode = v; }
    bool GodirectshopfromMenu() const { return godirectshopfromMenu; }
    void GodirectshopfromMenu(bool v) { godirectshopfromMenu = v; }
    bool Back_to_mainmenu() const { return back_to_mainmenu; }
    void Back_to_mainmenu(bool v) { back_to_mainmenu = v; }
    bool Reviveplayer() const { return reviveplayer; }
    void Reviveplayer(bool v) { reviveplayer = v; }
    bool Call_ad_after_restart() const { return call_ad_after_restart; }
    void Call_ad_after_restart(bool v) { call_ad_after_restart = v; }
    bool Call_ad_before_gameplay() const { return call_ad_before_gameplay; }
    void Call_ad_before_gameplay(bool v) { call_ad_before_gameplay = v; }
    bool DirectShowVehicleSelectionOnMenu() const { return directShowVehicleSelectionOnMenu; }
    void DirectShowVehicleSelectionOnMenu(bool v) { directShowVehicleSelectionOnMenu = v; }

    void Start() override;
    void OnApplicationQuit() override;

    // ---- scene loading ----
    void Load_MenuScene(bool _showLoading);
    void Load_MenuScene(bool _showLoading, float _delay);
    void PP_Load_MenuScene(bool _showLoading);
    void Load_GameScene(bool _showLoading, int _gameSceneIndex, float delay);
    void LoadLevel(int _index, bool _showLoading);
    void Loading_GameScene(bool _showLoading, int _gameSceneIndex);
    void loading_Delay(float delay);

    // ---- names and links ----
    std::string Get_CurGameModeName() const;
    static std::string ModeName(int mode);
    std::string Get_RateUsLink() const;
    bool IsNetworkAvailable() const;
    bool NetworkAvailability() const { return IsNetworkAvailable(); }

    // ---- messages ----
    void ShowMessage(const std::string& str1, const std::string& str2);
    void Instantiate_Message(const std::string& _str, const std::string& _heading);
    void InstantiateUI_Main();
    void InstantiateUI_HUD();
    void InstantiateUI_ModeSelection();
    void InstantiateUI_RampMissionLevelSelection();
    void InstantiateUI_VehicleSelection();
    void Instantiate_CoinEffect();

    // ---- economy and ads ----
    void Freecoins_Onwatchvieo();
    void Appopenadd();

    // ---- analytics texts (returned for callers and tests; never sent) ----
    std::string Analytics_ProgressionEvent_Start(const std::string& world, int level);
    std::string Analytics_ProgressionEvent_Fail(const std::string& world, int level);
    std::string Analytics_ProgressionEvent_Complete(const std::string& world, int level);
    std::string Analytics_DesignEvent(const std::string& _event);
    std::string FBAnalytic_EventLevel_Started(const std::string& Mode, int level);
    std::string FBAnalytic_EventLevel_Complete(const std::string& Mode, int level);
    std::string FBAnalytic_EventLevel_Fail(const std::string& Mode, int level);
    std::string FBAnalytic_EventDesign(const std::string& eventName);
    void NotificationsOpen(const std::string&) {}

    // Logging hooks: they print nothing.
    void Log(const std::string&) {}
    void Log(const std::string&, const Color&) {}
    void Permanent_Log(const std::string&) {}
    void Log_ImplementationError(const std::string&) {}
    void Log_Analytic(const std::string&) {}

    // The last text each analytics hook composed (empty when it composed none).
    std::string lastAnalyticsText;

  private:
    bool StartDirectPlay(const struct DirectPlay& play);
    Routine DelayedLoad(int buildIndex, float delay);
    Routine LoadingDelay(float delay);
    void InstantiateUI(const std::string& name);
    std::string Compose(const std::string& text);
    // A level hook's text: `lead`, the mode with its blanks as underscores,
    // `middle` and the level; nothing until analytics has started, and the
    // error after `errorLead` when the text cannot be made.
    std::string ComposeLevelEvent(const std::string& lead, const std::string& Mode,
                                  const std::string& middle, int level, const char* errorLead);
};

}  // namespace kb
