// A cross-promotion icon: cycles through other games' icons and, when
// pressed, opens the store link of the icon on show.
//
// What must stay true:
// - Only a configured https link is opened, and only through the device
//   service; an empty list or an icon without a link opens nothing.
// - The link opened is the one of the icon shown, never another.
// - Only games with both a link and an icon are shown; a link past the end
//   of the icons is left out of the cycle.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class AdiconListner : public Component {
    KB_TYPE(AdiconListner, kb::Component)
  public:
    int curricon = 0;          // the next icon to show
    float DelayForNext = 3;    // seconds between icons; 0 or less: no cycling
    Ref<Image> currIconImage;  // where the icon is shown
    // Empty lists take the registry's cross-promotion lists.
    std::vector<std::string> GameLinks;
    std::vector<std::string> GameIcon;

    void OnEnable() override;
    void OnDisable() override;
    void Iconchanger();
    void On_PressAdIcon();
    // The index of the icon on show, or -1 before the first.
    int shownIcon() const { return shown_; }

  private:
    int shown_ = -1;
};

}  // namespace kb
