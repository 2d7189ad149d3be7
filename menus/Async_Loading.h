// The gameplay loading screen with a percentage: loads the saved scene name in
// the background, holding activation until the load is ready and the bar
// (filling at LoadTime per second) is full, so the screen is seen.
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace kb {

class Async_Loading : public Component {
    KB_TYPE(Async_Loading, kb::Component)
  public:
    Ref<Image> loadingSlider;
    Ref<Text> loadingText;
    float LoadTime = 0.5f;
    std::string scenename;
    bool loadCheck = false;

    void OnEnable() override;
    void loadButton();

  private:
    Routine LoadScene();
};

}  // namespace kb
