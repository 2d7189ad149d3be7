// The main menu panel: on to the modes, straight to the vehicle screen, coins
// for a rewarded video, settings, quit and the outside links. Coming back from
// a level it shows an interstitial at once.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class MainMenuListner : public Component {
    KB_TYPE(MainMenuListner, kb::Component)
  public:
    Ref<Text> coinsTxt;  // not written: the counter is UIManager.coinsTxt

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void OnPress_Next();
    void Next();
    void On_Press_Shop();
    void OnPress_Settings();
    void OnPress_Quit();
    void OnPress_RateUs();
    void OnPress_MoreGames();
    void OnPress_FB();
    void OnPress_PrivacyPolicy();
    void OnPress_WatchVideo();
    void OnPress_AdsScene();
    void LOADIAD();
    void showvideo();
    void rewardcoins();
};

// The video-for-coins steps shared with the vehicle screen: show the ad break,
// ask for a rewarded video, and after 8 s show it with `owner`'s reward handler.
void RequestRewardedVideo(Component* owner);
void ShowRewardedVideoNow(Component* owner, const char* rewardOp);
void HideAdBreak();
// The offer's reward: the ad break goes, the saved balance gains 100 coins
// (stopping at the largest balance rather than wrapping round to a debt) and
// the coins label shows it.
void GiveVideoCoins();

}  // namespace kb
