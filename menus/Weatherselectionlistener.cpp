/*
 * Stores the pressed weather or mode in the preferences and moves the menu on. For OnPress_Mode
 * the number decides how: 0 puts up the loading overlay and steps forward after a wait, 1 and 2 go
 * to the gameplay loading, and 3 steps forward at once. Back steps to the previous panel.
 */
#include "menus/Weatherselectionlistener.h"

#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/MenuCommon.h"
#include "menus/ModeSelectionListner.h"
#include "menus/UIManager.h"

namespace kb {

KB_REFLECT(Weatherselectionlistener) {
    t.op("OnPress_ModeButton", &Weatherselectionlistener::OnPress_ModeButton)
        .op("OnPress_Mode", &Weatherselectionlistener::OnPress_Mode)
        .op("Delay_Due_to_Ad", &Weatherselectionlistener::Delay_Due_to_Ad)
        .op("OnPress_Back", &Weatherselectionlistener::OnPress_Back);
}

// Drops a pending Delay_Due_to_Ad, so a screen hidden during the 3.5 s wait doesn't step the menu
// forward later.
void Weatherselectionlistener::OnDisable() {
    CancelInvoke();
}

void Weatherselectionlistener::OnPress_ModeButton(int index) {
    if (DB* db = Toolbox::DB()) db->Prefs().lastSelectedweather = index;
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowNextUI();
    PlayClick();
}

void Weatherselectionlistener::OnPress_Mode(int mode) {
    PlayClick();
    UIManager* ui = Toolbox::UIManager();
    if (ui) ui->directShowingShop = false;
    DB* db = Toolbox::DB();
    // Without a database the choice isn't stored, but the rest of the press still runs.
    auto setMode = [db](int m) {
        if (db) db->Prefs().lastSelectedGameMode = m;
    };
    switch (mode) {
        case 0:
            setMode(0);
            ShowLoadingOverlay(true);
            Invoke("Delay_Due_to_Ad", 3.5f);
            DesignEvent("Press_DayMode");
            break;
        case 1:
            setMode(1);
            ShowGameplayLoading();
            DesignEvent("Press_NightMode");
            break;
        case 2:
            setMode(2);
            ShowGameplayLoading();
            DesignEvent("");
            break;
        case 3:
            setMode(3);
            DesignEvent("");
            if (ui) ui->ShowNextUI();
            break;
        default:
            break;
    }
}

// Ends the wait begun by mode 0: the overlay comes off first, then the next panel is shown, and
// the ad call comes last.
void Weatherselectionlistener::Delay_Due_to_Ad() {
    ShowLoadingOverlay(false);
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowNextUI();
    AdsBeforeLevelList();
}

void Weatherselectionlistener::OnPress_Back() {
    DesignEvent("ModeSelection_OnPress_Back", true);
    PlayClick();
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowPrevUI();
}

}  // namespace kb
