/*
 * A message pop-up that lets the game run on for kFreezeAfter and then freezes it through
 * PauseState. Either button ends the freeze and hides the panel, except that asking for a video
 * when none is ready only changes the message.
 */
#include "level/WatchVideoListner.h"

#include "ads/MediationHandler.h"
#include "level/OutcomeSteps.h"
#include "menus/MenuCommon.h"
#include "platform/log.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(WatchVideoListner) {
    t.field("messageTxt", &WatchVideoListner::messageTxt)
        .field("HeaderTxt", &WatchVideoListner::HeaderTxt)
        .op("OnPress_Okay", &WatchVideoListner::OnPress_Okay)
        .op("OnPress_WatchVideo", &WatchVideoListner::OnPress_WatchVideo)
        .op("PauseState", &WatchVideoListner::PauseState);
}

void WatchVideoListner::OnEnable() {
    Invoke("PauseState", kFreezeAfter);
}

void WatchVideoListner::OnDisable() {
    // Closing the panel before the delay is over must drop the pending freeze; otherwise time
    // would stop with no pop-up left to start it again.
    CancelInvoke("PauseState");
}

// The first argument is the message and the second the header.
void WatchVideoListner::UpdateTxt(const std::string& _str, const std::string& str) {
    if (Text* m = messageTxt.get()) m->text = _str;
    if (Text* h = HeaderTxt.get()) h->text = str;
}

void WatchVideoListner::OnPress_Okay() {
    Time::setTimeScale(1);
    PlayClick();
    gameObject()->SetActive(false);
}

void WatchVideoListner::OnPress_WatchVideo() {
    PlayClick();
    OutcomeSteps::DesignEvent("OnPress_WatchVideo_Press_Store", OutcomeSteps::kDesign);
    if (!MediationHandler::Ask([](MediationHandler& m) { return m.IsRewardedAdReady(); })) {
        if (Text* m = messageTxt.get()) m->text = "Rewarded Ad Not Avialbe";
        Debug::Log("Watch video: no rewarded video is available");
        // The panel and the time scale stay as they are, so OnPress_Okay is still there to resume
        // the game.
        return;
    }
    // The pop-up grants nothing of its own: it resumes the game and goes.
    Time::setTimeScale(1);
    gameObject()->SetActive(false);
}

void WatchVideoListner::PauseState() {
    Time::setTimeScale(0);
}

}  // namespace kb
