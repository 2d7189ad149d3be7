/*
 * Puts the chosen picture's name on the notice's image; OK plays the interface click and destroys
 * the whole object, so a later notice needs a new instance.
 */
#include "menus/UnlockMsgListner.h"

#include "platform/log.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"

namespace kb {

KB_REFLECT(UnlockMsgListner) {
    t.field("img", &UnlockMsgListner::img)
        .field("productImg", &UnlockMsgListner::productImg)
        .op("EnableProduct", &UnlockMsgListner::EnableProduct)
        .op("OnPress_Okay", &UnlockMsgListner::OnPress_Okay);
}

void UnlockMsgListner::EnableProduct(int _val) {
    Image* i = img.get();
    if (!i) return;
    // With three pictures 0 to 2 are valid; another number is logged and the current picture
    // stays.
    if (_val < 0 || _val >= static_cast<int>(productImg.size())) {
        Debug::Log("UnlockMsgListner: no picture " + std::to_string(_val));
        return;
    }
    i->sprite = productImg[static_cast<size_t>(_val)];
}

void UnlockMsgListner::OnPress_Okay() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->GameUIclicks.get());
    Destroy(gameObject());
}

}  // namespace kb
