// One mode item of the mode list: its lock icon and its level counter.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class modebtnListner : public Component {
    KB_TYPE(modebtnListner, kb::Component)
  public:
    Ref<GameObject> lockObj;
    bool HasLevel = false;
    Ref<Text> Levelcounter;

    void OnPress_chapterButton(GameObject* buttonTransform);
    void OnPress_ChapterLockButton();
    void OnPress_ChapterLock_ComingSoon();
    void Lock_Status(bool val);
    void Levelbar(int mode);
};

// Shows UIManager.ModeLockPopup with this body and title.
void ShowModeLockMessage(const std::string& text, const std::string& title);

}  // namespace kb
