/*
 * At start, in modes 1, 2, 3 and 11, switches off every listed object and then the first back on;
 * other modes leave the objects as placed.
 */
#include "menus/Modeshandler.h"

#include "core/DB.h"
#include "core/Toolbox.h"

namespace kb {

KB_REFLECT(Modeshandler) {
    t.field("objects", &Modeshandler::objects);
}

void Modeshandler::Start() {
    DB* db = Toolbox::DB();
    if (!db) return;
    int mode = db->Prefs().lastSelectedGameMode;
    if (mode != 1 && mode != 2 && mode != 3 && mode != 11) return;
    for (auto& o : objects)
        if (GameObject* g = o.get()) g->SetActive(false);
    if (!objects.empty())
        if (GameObject* first = objects.front().get()) first->SetActive(true);
}

}  // namespace kb
