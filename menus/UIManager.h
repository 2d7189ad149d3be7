// The menu scene's panel list: one full-screen panel at a time, stepped
// forward and back; stepping past the last panel starts loading the level.
// Also shows the pop-ups and keeps the coins label current.
//
// What must stay true: ShowUI guards on the CURRENT index, not the requested
// one, and ShowNextUI/ShowPrevUI move the index before showing, so the panel
// hidden is always the one shown before the step.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class UIManager : public Component {
    KB_TYPE(UIManager, kb::Component)
  public:
    std::vector<Ref<GameObject>> uiList;
    int curUiIndex = 0;
    Ref<GameObject> curUIObj;
    bool directShowingShop = false;
    int shopIndex = 3;
    int LevelselectionIndex = 2;
    Ref<Text> coinsTxt;
    Ref<GameObject> ModeLockPopup;
    Ref<GameObject> MessagePopup;
    Ref<GameObject> LowCoinUnlockCar_Panel;
    Ref<GameObject> Quit_Panel;
    Ref<GameObject> Settings_Panel;
    Ref<GameObject> Gameplay_Loading;
    Ref<GameObject> UIDummy_Loading;
    Ref<GameObject> PrivacyPolicy;
    Ref<GameObject> SurePop;

    bool DirectShowingShop() const { return directShowingShop; }
    void DirectShowingShop(bool v) { directShowingShop = v; }

    // Registers in the registry at once, so the scene's other objects find
    // the panel manager while the scene is still being created.
    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowUI(int _index);
    void ShowNextUI();
    void ShowPrevUI();
    void DirectShowShop();
    void DirectShowShopAfterLevelComplete();
    void DirectShowLevelSelection();
    void DirectShowMain();
    void UpdateTxts();
    void refreshstatus() { UpdateTxts(); }
    void Onclick(AudioClip* sound);
    void On_PressAds();
    void Go_BackFromWeaponselection() {}
    void Go_DirectWeaponShop() {}
    void Go_BackDirectWeaponShop_To_MainMenu() {}
    void InitializeAllUI() {}
};

}  // namespace kb
