/*
 * Fills the level list of the current game mode from saved progress and turns a tile press into
 * the saved selection. Showing the panel runs OnEnable, which rebuilds the tiles through
 * RefreshView and then scrolls to the saved level; a rewarded video ends in UnlockNextlevel, which
 * rebuilds them again. The tiles are existing children of content, and a child's index is its
 * level index, counted from 0. The godirectlevelselectionfrommode flag of GameManager decides
 * where both going on and going back lead.
 */
#include "menus/LevelSelectionListner.h"

#include "platform/log.h"

#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/LevelButtonListner.h"
#include "menus/MainMenuListner.h"
#include "menus/MenuCommon.h"
#include "menus/ModeSelectionListner.h"
#include "menus/UIManager.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace kb {

KB_REFLECT(LevelSelectionListner) {
    t.field("content", &LevelSelectionListner::content)
        .field("PlayButon", &LevelSelectionListner::PlayButon)
        .field("tileWidth", &LevelSelectionListner::tileWidth)
        .field("tileSpacing", &LevelSelectionListner::tileSpacing)
        .field("Levelsthumbnails", &LevelSelectionListner::Levelsthumbnails)
        .op("OnPress_LevelButton", &LevelSelectionListner::OnPress_LevelButton)
        .op("OnPress_Play", &LevelSelectionListner::OnPress_Play)
        .op("OnPress_Back", &LevelSelectionListner::OnPress_Back)
        .op("RefreshView", &LevelSelectionListner::RefreshView)
        .op("UnlockNextLevel_WatchVideo", &LevelSelectionListner::UnlockNextLevel_WatchVideo)
        .op("UnlockNextlevel", &LevelSelectionListner::UnlockNextlevel)
        .op("showvideo", &LevelSelectionListner::showvideo);
}

namespace {
// Gives null when face is missing or has no children, so a tile built without a marker is skipped.
GameObject* Marker(GameObject* face) {
    if (!face || face->transform()->childCount() == 0) return nullptr;
    return face->transform()->GetChild(0)->gameObject();
}
// On from the level list: straight to the gameplay loading screen when the
// list was opened from the mode list, else to the menu's next panel.
void GoOn() {
    // With no game manager the flag counts as unset, and the menu's next panel is shown.
    GameManager* gm = Toolbox::GameManager();
    if (gm && gm->godirectlevelselectionfrommode)
        ShowGameplayLoading();
    else if (UIManager* ui = Toolbox::UIManager())
        ui->ShowNextUI();
}
}  // namespace

void LevelSelectionListner::OnEnable() {
    RefreshView();
    DB* db = Toolbox::DB();
    GameObject* c = content.get();
    if (!db || !c) return;
    int s = db->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
    // Content moves left by one tile and one gap per level: with the default 230 and 40, saved
    // index 3 gives -(690 + 120) = -810, and index 0 gives 0.
    float x = -static_cast<float>(s * tileWidth + s * tileSpacing);
    if (auto* rt = c->GetComponent<RectTransform>())
        rt->anchoredPosition = {x, 0};
    else
        c->transform()->setLocalPosition({x, 0, 0});
}

void LevelSelectionListner::RefreshView() {
    GameObject* c = content.get();
    DB* db = Toolbox::DB();
    if (!c || !db) return;
    const auto& children = c->transform()->children();
    // Every tile goes off first, so tiles beyond the level count stay hidden when a mode has fewer
    // levels than the one listed before.
    for (Transform* ch : children) ch->gameObject()->SetActive(false);
    Prefs_Data& p = db->Prefs();
    int count = p.Get_LengthOfLevelsOfCurrentGameMode();
    int last = p.Get_LastUnlockedLevelofCurrentGameMode();
    for (int i = 0; i < count; ++i) {
        // Levels without a tile are logged and left out, since indexing past the end of children
        // is undefined. With 10 tiles and 12 levels the loop stops at i = 10.
        if (i >= static_cast<int>(children.size())) {
            Debug::Log("LevelSelectionListner: the list has " + std::to_string(children.size()) +
                       " tiles for " + std::to_string(count) + " levels");
            break;
        }
        GameObject* tile = children[static_cast<size_t>(i)]->gameObject();
        tile->SetActive(true);
        auto* b = tile->GetComponent<LevelButtonListner>();
        if (!b) continue;
        b->Set_LevleNameTxt(std::to_string(i + 1));
        b->Lock_Status(!p.Get_LevelUnlockStatusOfCurrentGameMode(i));
        b->WatchVideoUnlock_Status(false);
        // Shine and marker are set on each listed tile, off as well as on, because the last
        // unlocked level can change between rebuilds.
        GameObject* face = b->buttonObj.get();
        if (face)
            if (auto* shine = face->GetComponentInChildren<ShineEffect>(true))
                shine->setEnabled(i == last);
        if (GameObject* m = Marker(face)) m->SetActive(i == last);
    }
    if (GameObject* play = PlayButon.get()) play->SetActive(true);
    if (UIManager* ui = Toolbox::UIManager()) ui->UpdateTxts();
}

void LevelSelectionListner::OnPress_LevelButton(GameObject* _buttonObj) {
    GoOn();
    GameObject* c = content.get();
    if (!c || !_buttonObj) return;
    const auto& children = c->transform()->children();
    // k doubles as the level index saved below. An object that is not a direct child of content
    // gives -1, which leaves the markers and the saved selection alone.
    int k = ChildIndex(c, _buttonObj);
    if (k < 0) return;
    // The selection marker is the first child of each tile's first child.
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* tile = children[i];
        if (tile->childCount() == 0) continue;
        if (GameObject* m = Marker(tile->GetChild(0)->gameObject()))
            m->SetActive(static_cast<int>(i) == k);
    }
    if (DB* db = Toolbox::DB()) db->Prefs().Set_LastSelectedLevelOfCurrentGameMode(k);
    if (GameObject* play = PlayButon.get()) play->SetActive(true);
}

void LevelSelectionListner::OnPress_Play() {
    PlayClick();
    GoOn();
}

void LevelSelectionListner::OnPress_Back() {
    PlayClick();
    GameManager* gm = Toolbox::GameManager();
    UIManager* ui = Toolbox::UIManager();
    if (!ui) return;
    if (gm && gm->godirectlevelselectionfrommode) {
        ui->ShowUI(1);
        // Clearing the flag ends the direct visit; until it is set again, going on and back follow
        // the menu's panel order.
        gm->godirectlevelselectionfrommode = false;
    } else {
        ui->ShowPrevUI();
    }
}

// The request later runs this component's operation named "showvideo", so that name must stay
// registered above.
void LevelSelectionListner::UnlockNextLevel_WatchVideo() {
    RequestRewardedVideo(this);
}
void LevelSelectionListner::showvideo() {
    ShowRewardedVideoNow(this, "UnlockNextlevel");
}

void LevelSelectionListner::UnlockNextlevel() {
    HideAdBreak();
    // The unlock comes before RefreshView, which reads the lock states and the last unlocked level
    // from the same prefs.
    if (DB* db = Toolbox::DB()) db->Prefs().Unlock_NextLevelOfCurrentGameMode();
    RefreshView();
}

}  // namespace kb
