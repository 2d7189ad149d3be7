// Grants the revive that the revive panel offers, for coins or for a rewarded
// video, and says on the panel why when it cannot.
//
// What must stay true:
// - The price is taken only for a revive that goes ahead: the level
//   controller is asked first (GameplayController::CanRevive), so coins are
//   never taken for a revive that is then refused.
// - A refusal (too few coins, no video) leaves the offer as it was: the panel
//   stays, its countdown runs on, and the panel says why.
// - Without an ad service, or with no video ready, no video is waited for:
//   the offer runs in slow motion, where a wait would take minutes.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class ReviveListner;

class ReviveController : public Component {
    KB_TYPE(ReviveController, kb::Component)
  public:
    // Scene settings: the price of a revive in coins, the coin button's label
    // and the panel's notice line.
    int reviveCoinsCost = 200;
    Ref<Text> costTxt;
    Ref<Text> Notice;

    void OnEnable() override;

    // The revive a watched video earned: revive, then normal time.
    void Set_PlayerHealth();
    // Pays the price from the coin balance and revives, or says it is short.
    void Revive_PlayerOnCoins();
    // Shows a rewarded video whose reward is the revive, or says none is ready.
    void Revive_PlayerOnVideo();

  private:
    ReviveListner* Listner() const;
    void SetNotice(const std::string& text);
};

}  // namespace kb
