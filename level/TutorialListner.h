// The step-by-step tutorial panel of the HUD: each step shows its object
// (arrows, highlights) with a heading and a body, the button moves on, and the
// last step ends it. While it is up the music is lowered by half.
//
// What must stay true:
// - The volumes come back however the panel goes: at its end, and also when
//   it is hidden or destroyed before its end (the level left mid-tutorial).
// - They come back to the saved volumes, except that a channel switched off
//   in the settings stays silent.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Text;

class TutorialListner : public Component {
    KB_TYPE(TutorialListner, kb::Component)
  public:
    std::vector<Ref<GameObject>> steps;
    std::vector<std::string> stepDescriptionHeadingVal;
    std::vector<std::string> stepDescriptionBodyVal;
    Ref<Text> descriptionHeadingTxt, descriptionBodyTxt;
    int curIndex = 0;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ShowStep(int _index);
    void OnPress_Okay();
    void End();

  private:
    void RestoreVolumes();
    bool lowered_ = false;  // the music is down and must come back
};

}  // namespace kb
