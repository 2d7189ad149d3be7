// The level list of the current mode: one tile per level, numbered from 1,
// locks on the locked ones, shine and marker on the last unlocked one,
// scrolled to the last selected level; rebuilt each time it is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LevelSelectionListner : public Component {
    KB_TYPE(LevelSelectionListner, kb::Component)
  public:
    Ref<GameObject> content;
    Ref<GameObject> PlayButon;
    int tileWidth = 230;
    int tileSpacing = 40;
    std::vector<std::string> Levelsthumbnails;

    void OnEnable() override;
    void OnPress_LevelButton(GameObject* _buttonObj);
    void OnPress_Play();
    void OnPress_Back();
    void RefreshView();
    void UnlockNextLevel_WatchVideo();
    void UnlockNextlevel();
    void showvideo();
};

}  // namespace kb
