/*
 * Fills the mode list and acts on its buttons. OnEnable draws locks, level counters and the
 * highlight from the preferences. The press handlers store the choice in lastSelectedGameMode,
 * which ShowGameplayLoading and OnPress_StartMission read back, so saving has to come before
 * loading. Delayed steps are given to Invoke by name and have to match the names registered below.
 * OnDisable drops the ones still waiting.
 */
#include "menus/ModeSelectionListner.h"

#include "ads/MediationHandler.h"
#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "menus/UIManager.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace kb {

KB_REFLECT(ModeSelectionListner) {
    t.field("content", &ModeSelectionListner::content)
        .field("ModesItem", &ModeSelectionListner::ModesItem)
        .field("Modes", &ModeSelectionListner::Modes)
        .field("Hover", &ModeSelectionListner::Hover)
        .op("OnPress_Mode", &ModeSelectionListner::OnPress_Mode)
        .op("OnPress_ModeButton", &ModeSelectionListner::OnPress_ModeButton)
        .op("OnPress_StartMission", &ModeSelectionListner::OnPress_StartMission)
        .op("OnPress_Back", &ModeSelectionListner::OnPress_Back)
        .op("OnPress_ModeLockButton", &ModeSelectionListner::OnPress_ModeLockButton)
        .op("OnPress_Mode2", &ModeSelectionListner::OnPress_Mode2)
        .op("OnPress_Mode3", &ModeSelectionListner::OnPress_Mode3)
        .op("OnPress_Mode4", &ModeSelectionListner::OnPress_Mode4)
        .op("Popupsound", &ModeSelectionListner::Popupsound)
        .op("LevelSelection_Menu", &ModeSelectionListner::LevelSelection_Menu)
        .op("scrollerback", &ModeSelectionListner::scrollerback)
        .op("Delay_Due_to_Ad", &ModeSelectionListner::Delay_Due_to_Ad)
        .op("Delay_Ad", &ModeSelectionListner::Delay_Ad);
}

void AdsBeforeLevelList() {
    MediationHandler::Call([](MediationHandler& m) {
        m.LoadInterstitial();
        m.HideMediumBannerEvent();
        m.ShowSmallBanner(BannerPosition::Top);
    });
}

// Takes the scene from the preferences, so the chosen mode must be saved before this is called.
// Without a GameManager or a DB it does nothing.
void ShowGameplayLoading() {
    GameManager* gm = Toolbox::GameManager();
    DB* db = Toolbox::DB();
    if (gm && db) gm->Loading_GameScene(true, db->Prefs().Get_LastSelectedGameModeSceneIndex());
}

void ShowLoadingOverlay(bool on) {
    if (UIManager* ui = Toolbox::UIManager())
        if (GameObject* o = ui->UIDummy_Loading.get()) o->SetActive(on);
}

namespace {
void SetSavedMode(int mode) {
    if (DB* db = Toolbox::DB()) db->Prefs().lastSelectedGameMode = mode;
}
void NotShowingShop() {
    if (UIManager* ui = Toolbox::UIManager()) ui->directShowingShop = false;
}
void SetShine(GameObject* item, bool on) {
    if (!item) return;
    if (auto* s = item->GetComponentInChildren<ShineEffect>(true)) s->setEnabled(on);
}
}  // namespace

void ModeSelectionListner::OnEnable() {
    for (auto& h : Hover)
        if (GameObject* g = h.get()) g->SetActive(false);
    DB* db = Toolbox::DB();
    if (!db) return;
    const Prefs_Data& p = db->Prefs();
    int cur = p.lastSelectedGameMode;
    // A saved mode without a gamedata entry highlights nothing. ModesItem and Hover are then
    // checked separately because their lengths may differ: with 6 entries, 4 items and 6 hovers,
    // mode 5 gets its hover but no shine.
    if (cur >= 0 && cur < static_cast<int>(p.gamedata.size())) {
        if (cur < static_cast<int>(ModesItem.size()))
            SetShine(ModesItem[static_cast<size_t>(cur)].get(), true);
        if (cur < static_cast<int>(Hover.size()))
            if (GameObject* h = Hover[static_cast<size_t>(cur)].get()) h->SetActive(true);
    }
    for (size_t i = 0; i < Modes.size(); ++i) {
        modebtnListner* m = Modes[i].get();
        if (!m) continue;
        // An item beyond the end of gamedata counts as locked: with 4 entries, the item at index 4
        // shows its lock.
        bool unlocked = i < p.gamedata.size() && p.gamedata[i].modeunlocked;
        m->Lock_Status(!unlocked);
        m->Levelbar(static_cast<int>(i));
    }
}

// Without a name this cancels every waiting call of the component, so a delayed step cannot change
// screens after the list has been left.
void ModeSelectionListner::OnDisable() {
    CancelInvoke();
}

// Clears all hovers and shines before setting one, so at most one of each stays on. A mode outside
// a list leaves that list with none lit.
void ModeSelectionListner::Highlight(int mode) {
    for (auto& h : Hover)
        if (GameObject* g = h.get()) g->SetActive(false);
    if (mode >= 0 && mode < static_cast<int>(Hover.size()))
        if (GameObject* g = Hover[static_cast<size_t>(mode)].get()) g->SetActive(true);
    for (auto& m : ModesItem) SetShine(m.get(), false);
    if (mode >= 0 && mode < static_cast<int>(ModesItem.size()))
        SetShine(ModesItem[static_cast<size_t>(mode)].get(), true);
}

// Modes 0 and 3 go to another screen after 3.5 s under the overlay, 1 and 2 go straight to
// gameplay loading, and 4 and 5 only show a message. Another value still clicks and moves the
// highlight, but saves nothing and sends no event.
void ModeSelectionListner::OnPress_Mode(int mode) {
    PlayClick();
    NotShowingShop();
    Highlight(mode);
    GameManager* gm = Toolbox::GameManager();
    switch (mode) {
        case 0:
            SetSavedMode(0);
            ShowLoadingOverlay(true);
            Invoke("Delay_Due_to_Ad", 3.5f);
            DesignEvent("Press_Openworld");
            break;
        case 1:
            // Saved first, since ShowGameplayLoading looks up the scene from the saved mode.
            SetSavedMode(1);
            ShowGameplayLoading();
            DesignEvent("Press_Zigzag");
            break;
        case 2:
            SetSavedMode(2);
            ShowGameplayLoading();
            DesignEvent("Press_policechase");
            break;
        case 3:
            SetSavedMode(3);
            // Mode 3 skips ShowNextUI: its delayed step, Delay_Ad, opens the level selection
            // directly.
            if (gm) gm->godirectlevelselectionfrommode = true;
            ShowLoadingOverlay(true);
            Invoke("Delay_Ad", 3.5f);
            DesignEvent("Press_offroad");
            break;
        case 4:
        case 5:
            SetSavedMode(mode);
            ShowModeLockMessage(
                "This mode will be available coming soon with all the amazing features.", "LOCKED");
            DesignEvent(mode == 4 ? "Press_Freemode" : "Press_Career");
            break;
        default:
            break;
    }
}

void ModeSelectionListner::OnPress_ModeButton(GameObject* buttonObj) {
    DesignEventOnly("ChapSelection_Press_Play");
    // The button's position among the children of content is the mode number, so reordering those
    // children changes which mode is saved. A negative index leaves the saved mode and the screen
    // as they are.
    int k = ChildIndex(content.get(), buttonObj);
    if (k < 0) return;
    SetSavedMode(k);
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowNextUI();
}

// Acts on the mode saved earlier, not on an argument. Mode 0 continues through Delay_Due_to_Ad
// after 5 s, modes 1 to 10 and 12 open the level selection directly, and 11 goes to gameplay
// loading at once. For other values only the click and the event happen.
void ModeSelectionListner::OnPress_StartMission() {
    PlayClick();
    DesignEvent("ModeSelection_Press_Shop");
    GameManager* gm = Toolbox::GameManager();
    DB* db = Toolbox::DB();
    if (!gm || !db) return;
    int mode = db->Prefs().lastSelectedGameMode;
    if (mode == 0) {
        gm->godirectlevelselectionfrommode = false;
        gm->loading_Delay(5);
        Invoke("Delay_Due_to_Ad", 5);
    } else if ((mode >= 1 && mode <= 10) || mode == 12) {
        gm->loading_Delay(5);
        gm->godirectlevelselectionfrommode = true;
        // Runs 0.01 s after the 5 given to loading_Delay, while mode 0 uses 5 for both.
        Invoke("LevelSelection_Menu", 5.01f);
    } else if (mode == 11) {
        ShowGameplayLoading();
    }
}

void ModeSelectionListner::OnPress_Back() {
    DesignEvent("ModeSelection_OnPress_Back", true);
    PlayClick();
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowPrevUI();
}

void ModeSelectionListner::OnPress_ModeLockButton() {
    PlayClick();
    ShowModeLockMessage("This Mode is currently locked. Coming Soon!", "LOCKED");
}

// Shared by the Mode2, Mode3 and Mode4 buttons. Unlike OnPress_Mode it leaves the saved mode and
// the highlight alone. A second click sound follows 0.3 s later through Popupsound.
void ModeSelectionListner::SoonPopup() {
    PlayClick();
    NotShowingShop();
    ShowModeLockMessage("This mode will be available soon with all the amazing features.",
                        "LOCKED");
    Invoke("Popupsound", 0.3f);
}
void ModeSelectionListner::OnPress_Mode2() {
    SoonPopup();
}
void ModeSelectionListner::OnPress_Mode3() {
    SoonPopup();
}
void ModeSelectionListner::OnPress_Mode4() {
    SoonPopup();
}
void ModeSelectionListner::Popupsound() {
    PlayClick();
}

void ModeSelectionListner::LevelSelection_Menu() {
    if (UIManager* ui = Toolbox::UIManager()) ui->DirectShowLevelSelection();
    PlayClick();
}

void ModeSelectionListner::scrollerback() {
    GameObject* c = content.get();
    auto* rt = c ? c->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    Ref<RectTransform> target(rt);
    // Read now, although the tween waits 1 s before it starts. Called at x = -600, it runs from
    // -600 to 0 even if the list was scrolled during the wait.
    float fromX = rt->anchoredPosition.x;
    Tween::Value(rt, fromX, 0.f, 1.f, [target](float x) {
        if (RectTransform* r = target.get()) r->anchoredPosition.x = x;
    }).setDelay(1.f);
}

void ModeSelectionListner::Delay_Due_to_Ad() {
    ShowLoadingOverlay(false);
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowNextUI();
    AdsBeforeLevelList();
    // Two presses within the 3.5 s leave two calls waiting. The first to run cancels the other, so
    // the screen advances and the ads are requested once.
    CancelInvoke("Delay_Due_to_Ad");
}

void ModeSelectionListner::Delay_Ad() {
    ShowLoadingOverlay(false);
    if (UIManager* ui = Toolbox::UIManager()) ui->DirectShowLevelSelection();
    AdsBeforeLevelList();
    CancelInvoke("Delay_Ad");
}

}  // namespace kb
