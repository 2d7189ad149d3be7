// The revive panel: the offer to go on after a failure, in slow motion (time
// scale 0.03) under a countdown ring. Running out or declining shows the fail
// panel at normal speed; the revive itself is granted by the ReviveController
// on the same panel, which closes the panel through OnPress_Revive or
// OnPress_UseCoins when it goes ahead.
//
// What must stay true:
// - The fail panel never runs in slow motion: every way to it restores the
//   time scale first, the one taken at once for a player revived before too.
// - The countdown counts frames (ringEndSpeed off `time` each frame) and
//   starts afresh each time the panel shows.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class ReviveListner : public Component {
    KB_TYPE(ReviveListner, kb::Component)
  public:
    Ref<Image> timeRing;
    float ringEndSpeed = 0.25f;
    float time = 100;
    // Set while a video for the revive is on screen, so the offer does not run
    // out under it; cleared each time the panel shows.
    bool countdownHeld = false;

    static constexpr float kSlowMotion = 0.03f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void OnPress_Revive();
    void OnPress_UseCoins();
    void OnPress_Close();

  private:
    float startTime_ = 100;
};

}  // namespace kb
