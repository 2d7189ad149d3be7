/*
 * Runs the quit question and the banners around it. OnEnable asks for a medium banner and
 * OnDisable hides it, so any way of deactivating the object also ends the banner. All four buttons
 * click, report an event and deactivate the pop-up.
 */
#include "menus/QuitListner.h"

#include "ads/MediationHandler.h"
#include "core/Constants.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "platform/device.h"

namespace kb {

KB_REFLECT(QuitListner) {
    t.op("OnPress_Yes", &QuitListner::OnPress_Yes)
        .op("OnPress_No", &QuitListner::OnPress_No)
        .op("OnPress_visitmoregames", &QuitListner::OnPress_visitmoregames)
        .op("OnPress_rateus", &QuitListner::OnPress_rateus);
}

void QuitListner::OnEnable() {
    MediationHandler::Call(
        [](MediationHandler& m) { m.ShowMediumBanner(BannerPosition::BottomLeft); });
}

void QuitListner::OnDisable() {
    MediationHandler::Call([](MediationHandler& m) { m.HideMediumBannerEvent(); });
}

void QuitListner::OnPress_Yes() {
    PlayClick();
    DesignEvent("Quit_Press_Yes");
    gameObject()->SetActive(false);
    Device::Quit();
}

void QuitListner::OnPress_No() {
    PlayClick();
    DesignEvent("Quit_Press_No");
    // Only this answer asks for the small top banner, as the player stays in the app.
    MediationHandler::Call([](MediationHandler& m) { m.ShowSmallBanner(BannerPosition::Top); });
    gameObject()->SetActive(false);
}

void QuitListner::OnPress_visitmoregames() {
    PlayClick();
    DesignEvent("OnPress_visitmoregames");
    OpenLink(Constants::link_MoreGames);
    // OnDisable sends the same request when the object is deactivated below, so the hide is asked
    // for twice.
    MediationHandler::Call([](MediationHandler& m) { m.HideMediumBannerEvent(); });
    gameObject()->SetActive(false);
}

void QuitListner::OnPress_rateus() {
    PlayClick();
    DesignEvent("OnPress_rateus");
    // The link comes from the GameManager; without one no page opens, but the pop-up still closes.
    if (GameManager* gm = Toolbox::GameManager()) OpenLink(gm->Get_RateUsLink());
    MediationHandler::Call([](MediationHandler& m) { m.HideMediumBannerEvent(); });
    gameObject()->SetActive(false);
}

}  // namespace kb
