// Steps the level's outcome panels (complete, fail, revive, pause) share: the
// analytics texts they compose, their ad calls, the loading cover, telling the
// player something, and asking for the level scene again.
//
// What must stay true:
// - A level scene is asked for by the name that the level data's weather
//   picks (Prefs_Data::Get_LastSelectedGameModeSceneIndex stores it), as the
//   menus load it; its number is read from the build list under that name.
//   The mode's fixed scene numbers are not used: some of them name other
//   scenes.
// - A scene that cannot be named or found is not asked for: the player is told
//   and the loading cover goes again, so no panel leaves a dead screen.
// - Analytics texts are composed by the game manager and written to the debug
//   log; nothing leaves the machine.
// - Every ad call goes through MediationHandler::Call: no service, no effect.
#pragma once

#include <string>

namespace kb {

class OutcomeSteps {
  public:
    // The 0-based level index of the current mode, and the mode's name, "_"
    // and that index, as design events begin.
    static int CurrentLevel();
    static std::string ModeLevel();

    // The game manager's two analytics channels for design events.
    enum Channel { kDesign = 1, kFirebase = 2, kBoth = 3 };
    static void DesignEvent(const std::string& name, int channels);
    // Writes a composed analytics text to the debug log (nothing when empty).
    static void LogAnalytics(const std::string& text);

    // The outcome panels' ads: an interstitial, the small banner away and the
    // medium banner at the bottom left.
    static void ShowPanelAds();
    static void LoadInterstitial();

    // The HUD's loading cover.
    static void ShowLoading(bool on);
    // The HUD's message pop-up with a body and a title.
    static void TellPlayer(const std::string& text, const std::string& title);

    // Asks the game manager for the level scene of the level data in use after
    // `delay` seconds; false, with the player told, when there is none.
    static bool RequestLevelScene(float delay);
    // The build index of the level scene of the level data in use, or -1.
    static int LevelSceneIndex();
};

}  // namespace kb
