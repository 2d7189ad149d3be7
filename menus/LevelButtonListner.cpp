/*
 * Passes presses on one level tile up to the level list and applies the look that the list gives
 * the tile. The tile keeps no level number or lock state of its own:
 * LevelSelectionListner::RefreshView pushes these in, and a press or video request goes to the
 * LevelSelectionListner found through its parents.
 */
#include "menus/LevelButtonListner.h"

#include "menus/LevelSelectionListner.h"
#include "menus/MenuCommon.h"
#include "menus/modebtnListner.h"

namespace kb {

KB_REFLECT(LevelButtonListner) {
    t.field("levelNoTxt", &LevelButtonListner::levelNoTxt)
        .field("buttonObj", &LevelButtonListner::buttonObj)
        .field("watchVideoUnlockBtn", &LevelButtonListner::watchVideoUnlockBtn)
        .field("lockObj", &LevelButtonListner::lockObj)
        .op("OnPress_LevelButton", &LevelButtonListner::OnPress_LevelButton)
        .op("OnPress_LevelLockButton", &LevelButtonListner::OnPress_LevelLockButton)
        .op("On_presswatchvideo", &LevelButtonListner::On_presswatchvideo)
        .op("Lock_Status", &LevelButtonListner::Lock_Status)
        .op("Set_LevleNameTxt", &LevelButtonListner::Set_LevleNameTxt)
        .op("WatchVideoUnlock_Status", &LevelButtonListner::WatchVideoUnlock_Status)
        .op("check_OutlineStatus", &LevelButtonListner::check_OutlineStatus);
}

// The list looks this object up among the direct children of its content, so it has to be the tile
// itself for the selection to be saved.
void LevelButtonListner::OnPress_LevelButton(GameObject* _buttonTransform) {
    if (auto* list = gameObject()->GetComponentInParent<LevelSelectionListner>())
        list->OnPress_LevelButton(_buttonTransform);
}

void LevelButtonListner::OnPress_LevelLockButton(GameObject*) {
    PlayClick();
    ShowModeLockMessage("Level is locked.", "LOCKED");
}

void LevelButtonListner::On_presswatchvideo() {
    if (auto* list = gameObject()->GetComponentInParent<LevelSelectionListner>())
        list->UnlockNextLevel_WatchVideo();
}

// True shows the lock, so the list passes the negated unlock status.
void LevelButtonListner::Lock_Status(bool _val) {
    if (GameObject* l = lockObj.get()) l->SetActive(_val);
}

void LevelButtonListner::Set_LevleNameTxt(std::string _val) {
    if (Text* t = levelNoTxt.get()) t->text = std::move(_val);
}

void LevelButtonListner::WatchVideoUnlock_Status(bool _val) {
    if (GameObject* b = watchVideoUnlockBtn.get()) b->SetActive(_val);
}

}  // namespace kb
