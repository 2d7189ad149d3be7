/*
 * Fills the mission panel from the game manager's current level data and hides it when the player
 * presses start.
 */
#include "level/MissionStatementListener.h"

#include "core/LevelsData.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "platform/ui.h"

namespace kb {

KB_REFLECT(MissionStatementListener) {
    t.field("Objective", &MissionStatementListener::Objective)
        .field("Startbutton", &MissionStatementListener::Startbutton)
        .op("OnPress_Start", &MissionStatementListener::OnPress_Start);
}

void MissionStatementListener::Start() {
    GameManager* gm = Toolbox::GameManager();
    LevelsData* d = gm ? gm->leveldata.get() : nullptr;
    // The text is replaced only when both the label and the level data exist; otherwise the label
    // keeps what it already shows.
    if (Text* t = Objective.get(); t && d) t->text = d->Objectives;
    if (GameObject* b = Startbutton.get()) b->SetActive(true);
}

void MissionStatementListener::OnPress_Start() {
    PlayClick();
    gameObject()->SetActive(false);
}

}  // namespace kb
