// The open-world chapter screen; unlocks the next chapter once enough levels
// are done (at most once per saved state).
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class ChapterSelection : public Component {
    KB_TYPE(ChapterSelection, kb::Component)
  public:
    Ref<GameObject> content;

    void OnEnable() override;
    void OnPress_chapterButton(GameObject* _buttonObj);
    void OnPress_Play();
    void OnPress_Back();
    void OnPress_DailyReward();
};

}  // namespace kb
