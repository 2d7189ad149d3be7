/*
 * Serves one showing of the refuel pop-up, which ends by calling "Paid" or "LetGo" on the station
 * and hiding itself. Coins are settled at once. A video is first requested under a cover, then
 * looked for 8 s later by showvideo, which leads either to refuel as the reward or to NoVideo and
 * a delayed Close. waitingForVideo_ and a pending "Close" together block further presses while an
 * answer is under way.
 */
#include "level/RefuelListener.h"

#include "ads/MediationHandler.h"
#include "core/Constants.h"
#include "core/DB.h"
#include "core/Toolbox.h"
#include "level/OutcomeSteps.h"
#include "menus/MainMenuListner.h"
#include "menus/MenuCommon.h"
#include "menus/ReflectedField.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb {

KB_REFLECT(RefuelListener) {
    // Invoke, CancelInvoke and the video reward name "showvideo", "Close" and "refuel" by string,
    // so renaming one of these operations means changing those strings too.
    t.field("EnoughCoinTxt", &RefuelListener::EnoughCoinTxt)
        .field("station", &RefuelListener::station)
        .field("RefuelCanvas", &RefuelListener::RefuelCanvas)
        .field("refuelbar", &RefuelListener::refuelbar)
        .field("AdBreakCover", &RefuelListener::AdBreakCover)
        .op("OnPress_UseCoins", &RefuelListener::OnPress_UseCoins)
        .op("OnPress_watchvideo", &RefuelListener::OnPress_watchvideo)
        .op("showvideo", &RefuelListener::showvideo)
        .op("refuel", &RefuelListener::refuel)
        .op("Close", &RefuelListener::Close);
}

namespace {

// Looks the ad manager up by type name and its cover by field name, so this code needs no header
// of that class. True means the service has a cover of its own.
bool AdServiceCover() {
    return ObjectField(FindComponentByTypeName("AdmobAdsManager"), "AdbreakLoading") != nullptr;
}

}  // namespace

void RefuelListener::OnEnable() {
    Notice("");
    waitingForVideo_ = false;
}

void RefuelListener::OnDisable() {
    // Whatever was pending belongs to this showing of the pop-up.
    CancelInvoke("showvideo");
    CancelInvoke("Close");
    waitingForVideo_ = false;
    HideCover();
}

void RefuelListener::Notice(const std::string& text) {
    if (Text* t = EnoughCoinTxt.get()) t->text = text;
}

void RefuelListener::ShowCover() {
    coverShown_ = true;
    // The HUD's cover is used only when the ad service brings none, so two covers are not stacked.
    if (!AdServiceCover())
        if (GameObject* c = AdBreakCover.get()) c->SetActive(true);
}

void RefuelListener::HideCover() {
    // Called from several ways out, refuel and then OnDisable for one; the flag makes the second
    // call do nothing and leaves alone an ad break that this pop-up did not start.
    if (!coverShown_) return;
    coverShown_ = false;
    HideAdBreak();
    if (GameObject* c = AdBreakCover.get()) c->SetActive(false);
}

void RefuelListener::OnPress_UseCoins() {
    Time::setTimeScale(1);
    PlayClick();
    // Without this check a second press during the 3 s notice would restart the answer, and a
    // press during the video wait could charge coins as well.
    if (waitingForVideo_ || IsInvoking("Close")) return;  // an answer is on its way
    DB* db = Toolbox::DB();
    // A balance equal to the cost is enough. No saved data gets the same answer as too few coins.
    if (!db || db->Prefs().goldCoins < Constants::RefuelCoinsCost) {
        Notice("You Don't have Enough Coin");
        Invoke("Close", 3);
        return;
    }
    db->Prefs().goldCoins -= Constants::RefuelCoinsCost;
    OutcomeSteps::DesignEvent("_Refuel OnPress_UseCoins", OutcomeSteps::kFirebase);
    OutcomeSteps::DesignEvent("_Refueling OnPress_UseCoins", OutcomeSteps::kDesign);
    if (Component* s = station.get()) s->CallOperation("Paid");
    Debug::Log("Refuel bought for " + std::to_string(Constants::RefuelCoinsCost) + " coins");
    gameObject()->SetActive(false);
}

void RefuelListener::OnPress_watchvideo() {
    PlayClick();
    if (waitingForVideo_ || IsInvoking("Close")) return;
    OutcomeSteps::DesignEvent("_Revived", OutcomeSteps::kDesign);
    if (!MediationHandler::Find()) {
        // No ad service at all: the same answer as no video, at once.
        NoVideo();
        return;
    }
    waitingForVideo_ = true;
    ShowCover();
    MediationHandler::Call([](MediationHandler& m) { m.LoadRewardedVideo(); });
    Invoke("showvideo", 8);
}

void RefuelListener::showvideo() {
    // Drops the timed call in case this was reached another way, so the video is not tried twice.
    CancelInvoke("showvideo");
    waitingForVideo_ = false;
    if (MediationHandler::Ask([](MediationHandler& m) { return m.IsRewardedAdReady(); })) {
        ShowRewardedVideoNow(this, "refuel");
        return;
    }
    NoVideo();
}

void RefuelListener::NoVideo() {
    Notice("Rewarded Ad Not Avialbe");
    HideCover();
    Debug::Log("Refuel: no rewarded video is available");
    Invoke("Close", 3);
}

void RefuelListener::refuel() {
    HideCover();
    if (Component* s = station.get()) s->CallOperation("Paid");
    Debug::Log("Refuel granted for a video");
    gameObject()->SetActive(false);
}

void RefuelListener::Close() {
    CancelInvoke("Close");
    if (Component* s = station.get()) s->CallOperation("LetGo");
    // Forgotten once released, so this pop-up cannot pay or release the same station again.
    station = nullptr;
    gameObject()->SetActive(false);
}

}  // namespace kb
