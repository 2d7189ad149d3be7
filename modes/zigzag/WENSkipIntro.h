// Lets a player skip the title's intro: once the skip button is pressed or the
// intro has stopped, the intro and the menu are put at the end of their clips.
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENSkipIntro : public Component {
    KB_TYPE(WENSkipIntro, kb::Component)
  public:
    Ref<Animation> introAnimation;
    std::string skipButton = "Fire1";
    Ref<Animation> menuAnimation;

    void Update() override;
};

}  // namespace kb::Zigzag
