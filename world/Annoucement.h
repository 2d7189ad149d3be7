// Voice announcements a scene plays on request, through the sound service's
// voice-over channel.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Annoucement : public Component {
    KB_TYPE(Annoucement, kb::Component)
  public:
    std::vector<Ref<AudioClip>> Announcementclip;

    // Plays clip `index`; an index outside the list plays nothing.
    void playAnnoucement(int index);
};

}  // namespace kb
