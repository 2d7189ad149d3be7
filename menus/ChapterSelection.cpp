/*
 * Reads and writes the saved state through Toolbox::DB: opening the screen may mark a further
 * chapter as unlocked and selected, and pressing a chapter stores its number before UIManager
 * moves to the next screen. Play moves on with the chapter already stored. A missing DB or
 * UIManager skips the part that needs it.
 */
#include "menus/ChapterSelection.h"

#include "core/Constants.h"
#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "menus/MessageListner.h"
#include "menus/UIManager.h"

namespace kb {

KB_REFLECT(ChapterSelection) {
    t.field("content", &ChapterSelection::content)
        .op("OnPress_chapterButton", &ChapterSelection::OnPress_chapterButton)
        .op("OnPress_Play", &ChapterSelection::OnPress_Play)
        .op("OnPress_Back", &ChapterSelection::OnPress_Back)
        .op("OnPress_DailyReward", &ChapterSelection::OnPress_DailyReward);
}

void ChapterSelection::OnEnable() {
    DB* db = Toolbox::DB();
    if (!db) return;
    Prefs_Data& p = db->Prefs();
    if (p.lastSelectedGameMode != 0) return;
    // Any one of these stops the unlock: already granted, too few levels done, or a chapter above
    // 0 already selected. mode2Unlocked, set below, is what keeps the announcement from coming
    // again.
    if (p.mode2Unlocked ||
        p.Get_LastUnlockedLevelofCurrentGameMode() < Constants::mode2UnlockAfterLevels ||
        p.lastSelectedchapter_of_gamemode > 0)
        return;
    int k = p.Set_ModeUnlockStatus(1);
    if (k < 0 || k >= static_cast<int>(p.gamedata.size())) return;
    p.gamedata[static_cast<size_t>(k)].modeunlocked = true;
    p.mode2Unlocked = true;
    p.lastSelectedchapter_of_gamemode = k;
    if (GameManager* gm = Toolbox::GameManager()) {
        UIManager* ui = Toolbox::UIManager();
        GameObject* pop = ui ? ui->MessagePopup.get() : nullptr;
        std::string text = "You have unlocked No " + std::to_string(k + 1) + " Chapter.";
        if (pop) {
            ShowPopupMessage(pop, text, "Congratulations");
        } else {
            gm->ShowMessage(text, "Congratulations");
        }
    }
}

void ChapterSelection::OnPress_chapterButton(GameObject* _buttonObj) {
    UIManager* ui = Toolbox::UIManager();
    // GunSelectionListner::OnPress_Back reads this flag to choose its way out, so the normal route
    // through the chapters clears it.
    if (ui) ui->directShowingShop = false;
    DesignEventOnly("ChapSelection_Press_Play");
    // The button's position among content's children is the chapter number, so their order in the
    // scene must match gamedata.
    int k = ChildIndex(content.get(), _buttonObj);
    if (k < 0) return;
    if (DB* db = Toolbox::DB()) db->Prefs().lastSelectedchapter_of_gamemode = k;
    if (ui) ui->ShowNextUI();
}

void ChapterSelection::OnPress_Play() {
    PlayClick();
    UIManager* ui = Toolbox::UIManager();
    if (ui) ui->directShowingShop = false;
    DesignEvent("ChapSelection_Press_Play", true);
    if (ui) ui->ShowNextUI();
}

void ChapterSelection::OnPress_Back() {
    DesignEvent("ChapSelection_OnPress_Back", true);
    PlayClick();
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowPrevUI();
}

void ChapterSelection::OnPress_DailyReward() {
    PlayClick();
    DesignEvent("ModeSelection_Press_DailyReward", true);
}

}  // namespace kb
