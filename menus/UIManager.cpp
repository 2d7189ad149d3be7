/*
 * Registers itself with the toolbox, opens the first panel and then swaps panels on request. The
 * step methods and the direct jumps all end in ShowUI, which shows the new panel, hides the one
 * remembered in curUIObj and records both index and object. The index and curUIObj are separate on
 * purpose: a step changes the index first, while curUIObj still names the panel to hide. Stepping
 * beyond the list hands over to the GameManager to load the level scene.
 */
#include "menus/UIManager.h"

#include "platform/log.h"

#include "core/Constants.h"
#include "core/DB.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "platform/device.h"
#include "platform/input.h"

namespace kb {

KB_REFLECT(UIManager) {
    t.field("uiList", &UIManager::uiList)
        .field("curUiIndex", &UIManager::curUiIndex)
        .field("directShowingShop", &UIManager::directShowingShop)
        .field("shopIndex", &UIManager::shopIndex)
        .field("LevelselectionIndex", &UIManager::LevelselectionIndex)
        .field("coinsTxt", &UIManager::coinsTxt)
        .field("ModeLockPopup", &UIManager::ModeLockPopup)
        .field("MessagePopup", &UIManager::MessagePopup)
        .field("LowCoinUnlockCar_Panel", &UIManager::LowCoinUnlockCar_Panel)
        .field("Quit_Panel", &UIManager::Quit_Panel)
        .field("Settings_Panel", &UIManager::Settings_Panel)
        .field("Gameplay_Loading", &UIManager::Gameplay_Loading)
        .field("UIDummy_Loading", &UIManager::UIDummy_Loading)
        .field("PrivacyPolicy", &UIManager::PrivacyPolicy)
        .field("SurePop", &UIManager::SurePop)
        .op("ShowUI", &UIManager::ShowUI)
        .op("ShowNextUI", &UIManager::ShowNextUI)
        .op("ShowPrevUI", &UIManager::ShowPrevUI)
        .op("DirectShowShop", &UIManager::DirectShowShop)
        .op("DirectShowShopAfterLevelComplete", &UIManager::DirectShowShopAfterLevelComplete)
        .op("DirectShowLevelSelection", &UIManager::DirectShowLevelSelection)
        .op("DirectShowMain", &UIManager::DirectShowMain)
        .op("UpdateTxts", &UIManager::UpdateTxts)
        .op("refreshstatus", &UIManager::refreshstatus)
        .op("Onclick", &UIManager::Onclick)
        .op("On_PressAds", &UIManager::On_PressAds)
        .op("Go_BackFromWeaponselection", &UIManager::Go_BackFromWeaponselection)
        .op("Go_DirectWeaponShop", &UIManager::Go_DirectWeaponShop)
        .op("Go_BackDirectWeaponShop_To_MainMenu", &UIManager::Go_BackDirectWeaponShop_To_MainMenu)
        .op("InitializeAllUI", &UIManager::InitializeAllUI);
}

void UIManager::Awake() {
    Toolbox::Set_Uimanager(this);
}

void UIManager::Start() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlayMusic_Menu();
    curUiIndex = 0;
    UpdateTxts();
    GameManager* gm = Toolbox::GameManager();
    // Another scene can ask for the shop through this flag. Panel 0 is still shown first, then
    // replaced, and the flag is cleared so that the next menu visit opens normally unless it is
    // set again.
    bool direct = gm && gm->directShowVehicleSelectionOnMenu;
    ShowUI(0);
    if (direct) {
        directShowingShop = true;
        ShowUI(shopIndex);
        gm->directShowVehicleSelectionOnMenu = false;
    }
}

void UIManager::Update() {
    // The back key held (Escape on the desktop) keeps the quit question up.
    if (Input::backKeyHeld())
        if (GameObject* q = Quit_Panel.get()) q->SetActive(true);
}

void UIManager::ShowUI(int _index) {
    // Tests the index as it stands now, so a step must leave it inside the list before calling. An
    // empty list refuses every request.
    if (curUiIndex < 0 || curUiIndex >= static_cast<int>(uiList.size())) return;
    if (_index < 0 || _index >= static_cast<int>(uiList.size())) {
        // A caller fault; refused rather than read outside the list.
        Debug::Log("UIManager: no panel " + std::to_string(_index));
        return;
    }
    GameObject* next = uiList[static_cast<size_t>(_index)].get();
    if (next) next->SetActive(true);
    // The old panel goes off after the new one is on. Asking for the panel already shown leaves it
    // on, because it is both next and cur. An empty list entry still hides the old panel and
    // leaves none remembered.
    if (GameObject* cur = curUIObj.get(); cur && cur != next) cur->SetActive(false);
    curUiIndex = _index;
    curUIObj = next;
}

void UIManager::ShowNextUI() {
    curUiIndex++;
    if (curUiIndex < static_cast<int>(uiList.size())) {
        ShowUI(curUiIndex);
        return;
    }
    // With four panels, stepping on from index 3 gives 4 and loads the last selected mode's scene.
    // The index stays at 4, so ShowUI refuses requests until ShowPrevUI brings it back to 3.
    GameManager* gm = Toolbox::GameManager();
    DB* db = Toolbox::DB();
    if (gm && db) gm->Loading_GameScene(true, db->Prefs().Get_LastSelectedGameModeSceneIndex());
}

// Stepping back from panel 0 gives -1, which is put back to 0 with the panel left as it is;
// otherwise ShowUI would refuse later calls.
void UIManager::ShowPrevUI() {
    curUiIndex--;
    if (curUiIndex >= 0)
        ShowUI(curUiIndex);
    else
        curUiIndex = 0;
}

void UIManager::DirectShowShop() {
    directShowingShop = true;
    ShowUI(shopIndex);
}
void UIManager::DirectShowShopAfterLevelComplete() {
    DirectShowShop();
}
void UIManager::DirectShowLevelSelection() {
    ShowUI(LevelselectionIndex);
}
void UIManager::DirectShowMain() {
    directShowingShop = false;
    ShowUI(0);
}

// The label is a copy of the stored coins, not a live view, so call this after goldCoins changes.
void UIManager::UpdateTxts() {
    DB* db = Toolbox::DB();
    if (Text* t = coinsTxt.get(); t && db) t->text = std::to_string(db->Prefs().goldCoins);
}

void UIManager::Onclick(AudioClip* sound) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(sound);
}

void UIManager::On_PressAds() {
    Device::OpenURL(Constants::link_StoreInitial + Device::identifier());
}

}  // namespace kb
