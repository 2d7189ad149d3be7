#include "menus/MessageListner.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(MessageListner) {
    t.field("messageTxt", &MessageListner::messageTxt)
        .field("HeaderTxt", &MessageListner::HeaderTxt)
        .op("OnPress_Okay", &MessageListner::OnPress_Okay);
}

void MessageListner::UpdateTxt(const std::string& _str, const std::string& str) {
    gameObject()->SetActive(true);
    if (Text* m = messageTxt.get()) m->text = _str;
    if (Text* h = HeaderTxt.get()) h->text = str;
}

void MessageListner::OnPress_Okay() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->GameUIclicks.get());
    gameObject()->SetActive(false);
    GameManager* gm = Toolbox::GameManager();
    if (!gm || !gm->reviveplayer) return;
    // The level run controller is found by its registered name, so this menu
    // layer does not depend on the level's code; with none only the flag clears.
    auto found = FindAllComponents(
        [](Component* c) {
            return c->typeInfo() && c->typeInfo()->name == std::string("GameplayController");
        },
        false);
    if (!found.empty()) {
        Time::setTimeScale(1);
        found.front()->CallOperation("LevelFailHandling");
    }
    gm->reviveplayer = false;
}

}  // namespace kb
