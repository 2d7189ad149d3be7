/*
 * Both ways to a revive ask the level controller first, then revive the player and close the panel
 * through the ReviveListner on the same object. Coins are settled within one call. A video ends in
 * a later callback, so Set_PlayerHealth asks CanRevive again before it grants anything. The two
 * paths also differ in who restores normal time: Set_PlayerHealth does it for a video,
 * ReviveListner::OnPress_UseCoins for coins.
 */
#include "level/ReviveController.h"

#include "ads/MediationHandler.h"
#include "core/DB.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/ReviveListner.h"
#include "platform/log.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(ReviveController) {
    t.field("reviveCoinsCost", &ReviveController::reviveCoinsCost)
        .field("costTxt", &ReviveController::costTxt)
        .field("Notice", &ReviveController::Notice)
        .op("Set_PlayerHealth", &ReviveController::Set_PlayerHealth)
        .op("Revive_PlayerOnCoins", &ReviveController::Revive_PlayerOnCoins)
        .op("Revive_PlayerOnVideo", &ReviveController::Revive_PlayerOnVideo);
}

ReviveListner* ReviveController::Listner() const {
    return gameObject()->GetComponent<ReviveListner>();
}

void ReviveController::SetNotice(const std::string& text) {
    if (Text* n = Notice.get()) {
        n->text = text;
        // An empty text hides the whole notice object, not just its words.
        n->gameObject()->SetActive(!text.empty());
    }
}

void ReviveController::OnEnable() {
    if (Text* t = costTxt.get()) t->text = "USE " + std::to_string(reviveCoinsCost) + " COINS";
    SetNotice("");
}

void ReviveController::Set_PlayerHealth() {
    GameplayController* gc = Toolbox::GameplayController();
    // The offer may have ended between the start of the video and its reward, so the earlier check
    // does not count here.
    if (!gc || !gc->CanRevive()) {
        Debug::Log("Revive refused: the offer is over");
        return;
    }
    gc->RevivePlayer();
    // OnPress_Revive does not touch the time scale, so slow motion has to end here.
    Time::setTimeScale(1);
    if (ReviveListner* l = Listner()) l->OnPress_Revive();
}

void ReviveController::Revive_PlayerOnCoins() {
    GameplayController* gc = Toolbox::GameplayController();
    DB* db = Toolbox::DB();
    if (!gc || !db || !gc->CanRevive()) return;
    // A reference into the saved data, so the subtraction below changes the balance itself.
    int& coins = db->Prefs().goldCoins;
    // At a price of 200, a balance of 200 passes and leaves 0, while 199 is refused with nothing
    // taken.
    if (coins < reviveCoinsCost) {
        SetNotice("Not enough coins: a revive costs " + std::to_string(reviveCoinsCost) + ".");
        Debug::Log("Revive refused: " + std::to_string(coins) + " coins, " +
                   std::to_string(reviveCoinsCost) + " needed");
        return;
    }
    coins -= reviveCoinsCost;
    gc->RevivePlayer();
    if (ReviveListner* l = Listner()) l->OnPress_UseCoins();
}

void ReviveController::Revive_PlayerOnVideo() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!gc || !gc->CanRevive()) return;
    if (!MediationHandler::Ask([](MediationHandler& m) { return m.IsRewardedAdReady(); })) {
        // Asked for now, so that a later try may find one.
        MediationHandler::Call([](MediationHandler& m) { m.LoadRewardedVideo(); });
        SetNotice("Rewarded Ad Not Avialbe");
        Debug::Log("Revive: no rewarded video is available");
        return;
    }
    SetNotice("");
    // Stops the countdown before the video starts; otherwise it could run out and open the fail
    // panel underneath.
    if (ReviveListner* l = Listner()) l->countdownHeld = true;
    // The callback holds a Ref rather than a bare this and checks it, because the panel may be
    // gone when the reward arrives.
    Ref<ReviveController> self(this);
    MediationHandler::Call([self](MediationHandler& m) {
        m.ShowRewardedVideo([self] {
            if (ReviveController* c = self.get()) c->Set_PlayerHealth();
        });
    });
}

}  // namespace kb
