/*
 * Handles the main menu's buttons and holds the rewarded-video sequence that the level list also
 * uses. RequestRewardedVideo raises the ad break cover, asks for a video and schedules the owner's
 * showvideo operation; that calls ShowRewardedVideoNow with the name of a reward operation, which
 * is called by name once the video is earned. Both the coin reward here and the level unlock begin
 * by hiding the cover. Screens, prefs and the ad service are looked up at the moment of use, so a
 * missing one skips its step.
 */
#include "menus/MainMenuListner.h"

#include "ads/MediationHandler.h"
#include "core/Constants.h"
#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "menus/ReflectedField.h"
#include "menus/UIManager.h"
#include "platform/time.h"

namespace kb {

// LOADIAD, showvideo and rewardcoins are also called by name from strings, so renaming one here
// means changing those strings too.
KB_REFLECT(MainMenuListner) {
    t.field("coinsTxt", &MainMenuListner::coinsTxt)
        .op("OnPress_Next", &MainMenuListner::OnPress_Next)
        .op("Next", &MainMenuListner::Next)
        .op("On_Press_Shop", &MainMenuListner::On_Press_Shop)
        .op("OnPress_Settings", &MainMenuListner::OnPress_Settings)
        .op("OnPress_Quit", &MainMenuListner::OnPress_Quit)
        .op("OnPress_RateUs", &MainMenuListner::OnPress_RateUs)
        .op("OnPress_MoreGames", &MainMenuListner::OnPress_MoreGames)
        .op("OnPress_FB", &MainMenuListner::OnPress_FB)
        .op("OnPress_PrivacyPolicy", &MainMenuListner::OnPress_PrivacyPolicy)
        .op("OnPress_WatchVideo", &MainMenuListner::OnPress_WatchVideo)
        .op("OnPress_AdsScene", &MainMenuListner::OnPress_AdsScene)
        .op("LOADIAD", &MainMenuListner::LOADIAD)
        .op("showvideo", &MainMenuListner::showvideo)
        .op("rewardcoins", &MainMenuListner::rewardcoins);
}

namespace {
// pick selects a panel field of the UIManager, which is read at the moment of the press; a missing
// manager or panel makes this do nothing.
void Show(const Ref<GameObject>& (*pick)(UIManager&)) {
    if (UIManager* ui = Toolbox::UIManager())
        if (GameObject* p = pick(*ui).get()) p->SetActive(true);
}
// The cover is found by type name and field name on each call, with nothing cached; callers test
// the result for null.
GameObject* AdBreakPanel() {
    return ObjectField(FindComponentByTypeName("AdmobAdsManager"), "AdbreakLoading");
}
}  // namespace

void RequestRewardedVideo(Component* owner) {
    if (GameObject* p = AdBreakPanel()) p->SetActive(true);
    MediationHandler::Call([](MediationHandler& m) { m.LoadRewardedVideo(); });
    // The load gets 8 seconds before showvideo runs, whether or not a video has arrived;
    // ShowRewardedVideoNow checks for that.
    owner->Invoke("showvideo", 8);
}

void ShowRewardedVideoNow(Component* owner, const char* rewardOp) {
    // No video by now (no fill, no network, no ads this run): the player is
    // told, and the service ends the offer (its cover goes) all the same.
    if (!MediationHandler::Ask([](MediationHandler& m) { return m.IsRewardedAdReady(); }))
        if (UIManager* ui = Toolbox::UIManager())
            ShowPopupMessage(ui->MessagePopup.get(), "No video is available right now.",
                             "NO VIDEO");
    // The reward can arrive after this call has returned, so the callback holds a Ref that it
    // tests before use, and its own copy of the operation name.
    Ref<Component> self(owner);
    std::string op = rewardOp;
    MediationHandler::Call([self, op](MediationHandler& m) {
        m.ShowRewardedVideo([self, op] {
            if (Component* c = self.get()) c->CallOperation(op);
        });
    });
    // Drops a showvideo still waiting from a repeated press: with presses at 0 and 3 seconds, the
    // call at 8 cancels the one due at 11.
    owner->CancelInvoke("showvideo");
}

void HideAdBreak() {
    if (GameObject* p = AdBreakPanel()) p->SetActive(false);
}

void GiveVideoCoins() {
    HideAdBreak();
    // The balance changes before the label is refreshed, so 250 saved coins are drawn as 350.
    if (DB* db = Toolbox::DB()) db->Prefs().AddGoldCoins(100);
    if (UIManager* ui = Toolbox::UIManager()) ui->UpdateTxts();
}

void MainMenuListner::Awake() {
    MediationHandler::Call([](MediationHandler& m) { m.ShowSmallBanner(BannerPosition::Top); });
}

void MainMenuListner::OnEnable() {
    // The time scale is global, so a value changed during a level would otherwise carry over into
    // the menu.
    Time::setTimeScale(1);
    if (UIManager* ui = Toolbox::UIManager()) ui->UpdateTxts();
}

void MainMenuListner::Start() {
    GameManager* gm = Toolbox::GameManager();
    // An ordinary start only loads an interstitial for later; a missing game manager counts as
    // one.
    if (!gm || !gm->back_to_mainmenu) {
        LOADIAD();
        return;
    }
    try {
        if (MediationHandler* m = MediationHandler::Find()) {
            m->ShowInterstitial();
            m->hideMediumBanner();
        }
        // Showing uses up the loaded interstitial, so the next one is requested 1.5 seconds later.
        Invoke("LOADIAD", 1.5f);
    } catch (const std::exception&) {
        gm->back_to_mainmenu = false;
    }
}

void MainMenuListner::LOADIAD() {
    MediationHandler::Call([](MediationHandler& m) { m.LoadInterstitial(); });
    // Drops a LOADIAD still waiting, so an early call does not lead to a second load.
    CancelInvoke("LOADIAD");
}

void MainMenuListner::OnPress_Next() {
    PlayClick();
    DesignEvent("MainMenu_Press_Next");
    // The chapter goes back to 0 before the next panel is shown, so that panel does not start from
    // an earlier choice.
    if (DB* db = Toolbox::DB()) db->Prefs().lastSelectedchapter_of_gamemode = 0;
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowNextUI();
}

void MainMenuListner::Next() {
    if (DB* db = Toolbox::DB()) db->Prefs().lastSelectedchapter_of_gamemode = 0;
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowNextUI();
    PlayClick();
}

void MainMenuListner::On_Press_Shop() {
    PlayClick();
    DesignEvent("MainMenu_Press_Shop");
    if (UIManager* ui = Toolbox::UIManager()) ui->DirectShowShop();
    if (GameManager* gm = Toolbox::GameManager()) gm->godirectshopfromMenu = true;
}

void MainMenuListner::OnPress_Settings() {
    PlayClick();
    DesignEvent("MainMenu_Press_Settings");
    Show([](UIManager& u) -> const Ref<GameObject>& { return u.Settings_Panel; });
}

void MainMenuListner::OnPress_Quit() {
    Show([](UIManager& u) -> const Ref<GameObject>& { return u.Quit_Panel; });
    PlayClick();
}

void MainMenuListner::OnPress_RateUs() {
    PlayClick();
    DesignEvent("MainMenu_Press_RateUs");
    if (GameManager* gm = Toolbox::GameManager()) OpenLink(gm->Get_RateUsLink());
}

void MainMenuListner::OnPress_MoreGames() {
    PlayClick();
    DesignEvent("MainMenu_Press_MoreGames");
    OpenLink(Constants::link_MoreGames);
}

void MainMenuListner::OnPress_FB() {
    PlayClick();
    DesignEvent("MainMenu_Press_FB");
    OpenLink(Constants::link_Facebook);
}

void MainMenuListner::OnPress_PrivacyPolicy() {
    PlayClick();
    OpenLink(Constants::link_PrivacyPolicy);
}

void MainMenuListner::OnPress_WatchVideo() {
    PlayClick();
    RequestRewardedVideo(this);
}

void MainMenuListner::showvideo() {
    ShowRewardedVideoNow(this, "rewardcoins");
}

void MainMenuListner::rewardcoins() {
    GiveVideoCoins();
}

void MainMenuListner::OnPress_AdsScene() {
    if (GameManager* gm = Toolbox::GameManager()) gm->LoadLevel(Constants::sceneIndex_Menu, false);
}

}  // namespace kb
