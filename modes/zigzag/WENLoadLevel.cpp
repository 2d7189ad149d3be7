/*
 * Leaves the current scene or opens a link in two steps: Begin restores normal time and gives the
 * feedback at once, then the After coroutine waits and hands over to modes::Leave. busy_ is shared
 * by LoadLevel and RestartLevel, so whichever is pressed first wins.
 */
#include "modes/zigzag/WENLoadLevel.h"

#include "modes/shared/ModeHelpers.h"
#include "platform/time.h"

namespace kb::Zigzag {

KB_REFLECT(WENLoadLevel) {
    using L = WENLoadLevel;
    t.field("loadDelay", &L::loadDelay)
        .field("urlName", &L::urlName)
        .field("levelName", &L::levelName)
        .field("soundLoad", &L::soundLoad)
        .field("soundSourceTag", &L::soundSourceTag)
        .field("loadAnimation", &L::loadAnimation)
        .field("transition", &L::transition)
        .op("LoadLevel", &L::LoadLevel)
        .op("RestartLevel", &L::RestartLevel)
        .op("LoadURL", &L::LoadURL);
}

void WENLoadLevel::Begin(bool withTransition) {
    Time::setTimeScale(1);
    modes::PlayOnTag(soundSourceTag, soundLoad.get());
    if (withTransition) modes::ShowCopy(transition.get());
}

void WENLoadLevel::LoadLevel() {
    if (busy_) return;  // one load per press, however often it is pressed
    busy_ = true;
    Begin(true);
    StartCoroutine(After(modes::Exit::Scene));
}

void WENLoadLevel::RestartLevel() {
    if (busy_) return;
    busy_ = true;
    Begin(true);
    StartCoroutine(After(modes::Exit::Reload));
}

void WENLoadLevel::LoadURL() {
    Begin(false);
    StartCoroutine(After(modes::Exit::Link));
}

Routine WENLoadLevel::After(modes::Exit to) {
    // The wait runs in real time, so it does not depend on the time scale.
    if (loadDelay > 0) co_await WaitForSecondsRealtime{loadDelay};
    // A failed exit clears busy_ so that the button can be pressed again; after a successful one
    // it stays set.
    if (!modes::Leave(to, levelName, urlName, "Zigzag")) busy_ = false;
}

}  // namespace kb::Zigzag
