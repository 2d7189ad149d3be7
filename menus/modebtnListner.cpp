/*
 * Handles one entry of the mode list. A press on an open entry is passed up to the
 * ModeSelectionListner above it in the hierarchy, while a press on a locked one shows a message in
 * the UIManager's lock popup. Lock_Status and Levelbar are called from outside to bring the
 * entry's icon and counter up to date.
 */
#include "menus/modebtnListner.h"

#include "core/Constants.h"
#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/MenuCommon.h"
#include "menus/ModeSelectionListner.h"
#include "menus/UIManager.h"

namespace kb {

KB_REFLECT(modebtnListner) {
    t.field("lockObj", &modebtnListner::lockObj)
        .field("HasLevel", &modebtnListner::HasLevel)
        .field("Levelcounter", &modebtnListner::Levelcounter)
        .op("OnPress_chapterButton", &modebtnListner::OnPress_chapterButton)
        .op("OnPress_ChapterLockButton", &modebtnListner::OnPress_ChapterLockButton)
        .op("OnPress_ChapterLock_ComingSoon", &modebtnListner::OnPress_ChapterLock_ComingSoon)
        .op("Lock_Status", &modebtnListner::Lock_Status)
        .op("Levelbar", &modebtnListner::Levelbar);
}

void ShowModeLockMessage(const std::string& text, const std::string& title) {
    UIManager* ui = Toolbox::UIManager();
    ShowPopupMessage(ui ? ui->ModeLockPopup.get() : nullptr, text, title);
}

void modebtnListner::OnPress_chapterButton(GameObject* buttonTransform) {
    PlayClick();
    // The list is searched for among the parents, so the entry must sit under it; elsewhere the
    // press just clicks.
    if (auto* list = gameObject()->GetComponentInParent<ModeSelectionListner>())
        list->OnPress_ModeButton(buttonTransform);
}

// The level count in the text comes from the constant, so the message follows a change to it.
void modebtnListner::OnPress_ChapterLockButton() {
    PlayClick();
    ShowModeLockMessage("This Mode is currently locked. Play atleast " +
                            std::to_string(Constants::mode2UnlockAfterLevels) +
                            " levels of current chapter to unlock the glory of this chapter",
                        "MODELOCKED");
}

void modebtnListner::OnPress_ChapterLock_ComingSoon() {
    PlayClick();
    ShowModeLockMessage("This Mode is currently locked. Coming Soon", "LOCKED");
}

// True shows the lock icon, false hides it; the icon alone changes here, not whether a press is
// accepted.
void modebtnListner::Lock_Status(bool val) {
    if (GameObject* l = lockObj.get()) l->SetActive(val);
}

void modebtnListner::Levelbar(int mode) {
    if (!HasLevel) return;
    DB* db = Toolbox::DB();
    Text* t = Levelcounter.get();
    // The mode is used as an index into gamedata, so it is checked before the read; on failure the
    // counter keeps its old text.
    if (!db || !t || mode < 0 || mode >= static_cast<int>(db->Prefs().gamedata.size())) return;
    const GameData& g = db->Prefs().gamedata[static_cast<size_t>(mode)];
    // A last unlocked level of 3 with ten entries in levelUnlocked reads "3/10".
    t->text =
        std::to_string(g.GetlastUnlockedLevel()) + "/" + std::to_string(g.levelUnlocked.size());
}

}  // namespace kb
