// The gameplay loading screen with a fade: fades in, loads the saved scene name
// in the background while its bar fills at its own pace, activates the scene
// when the bar is full, survives into the new scene, fades out and removes itself.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace kb {

class ScreenLoader : public Component {
    KB_TYPE(ScreenLoader, kb::Component)
  public:
    std::string sceneToLoad;
    Ref<Image> Fillbar;
    Ref<CanvasGroup> canvasGroup;
    float speed = 30;

    void OnEnable() override;
    void StartGame();
    void OpenLink(std::string url);

  private:
    Routine LoadAndFade();
    Routine Fade(float to, float seconds);
};

}  // namespace kb
