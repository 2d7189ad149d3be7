// One level tile of the level list.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class LevelButtonListner : public Component {
    KB_TYPE(LevelButtonListner, kb::Component)
  public:
    Ref<Text> levelNoTxt;
    Ref<GameObject> buttonObj;  // carries the shine; its first child is the current-level marker
    Ref<GameObject> watchVideoUnlockBtn;
    Ref<GameObject> lockObj;

    void OnPress_LevelButton(GameObject* _buttonTransform);
    void OnPress_LevelLockButton(GameObject* _buttonTransform);
    void On_presswatchvideo();
    void Lock_Status(bool _val);
    void Set_LevleNameTxt(std::string _val);
    void WatchVideoUnlock_Status(bool _val);
    void check_OutlineStatus(bool) {}
};

}  // namespace kb
