/*
 * Polls the skip button and the intro's state in Update and moves both animations to the end of
 * their default clips.
 */
#include "modes/zigzag/WENSkipIntro.h"

#include "platform/input.h"

namespace kb::Zigzag {

KB_REFLECT(WENSkipIntro) {
    t.field("introAnimation", &WENSkipIntro::introAnimation)
        .field("skipButton", &WENSkipIntro::skipButton)
        .field("menuAnimation", &WENSkipIntro::menuAnimation);
}

namespace {
void ToEnd(Animation* a) {
    if (!a || a->GetClipCount() == 0) return;
    if (a->clip)
        if (AnimationState* s = a->GetState(a->clip->name())) s->setNormalizedTime(1);
    // Setting the time changes only the state; Sample applies the playing clips' pose now, ahead
    // of LateUpdate.
    a->Sample();
}
}  // namespace

void WENSkipIntro::Update() {
    Animation* intro = introAnimation.get();
    bool skip = !skipButton.empty() && Input::GetButtonDown(skipButton);
    if (skip || !intro || !intro->isPlaying()) {
        ToEnd(intro);
        ToEnd(menuAnimation.get());
    }
}

}  // namespace kb::Zigzag
