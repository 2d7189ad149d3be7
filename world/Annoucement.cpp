/*
 * Plays a voice clip chosen by its place in a list: a bad index is logged and goes no further, and
 * without a sound service the call quietly does nothing.
 */
#include "world/Annoucement.h"

#include <string>

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(Annoucement) {
    t.field("Announcementclip", &Annoucement::Announcementclip)
        .op("playAnnoucement", &Annoucement::playAnnoucement);
}

void Annoucement::playAnnoucement(int index) {
    if (index < 0 || index >= static_cast<int>(Announcementclip.size())) {
        Debug::Log("Annoucement: no clip " + std::to_string(index));
        return;
    }
    if (SoundsManager* s = Toolbox::Soundmanager())
        s->Playvoiceovers(Announcementclip[index].get());
}

}  // namespace kb
