// The level-complete panel: it unlocks the level after the completed one, pays
// two random bonuses at once and counts them up on screen, offers the counted
// total doubled for a rewarded video, and leads on to the next level, a
// restart or the menu.
//
// What must stay true:
// - The reward is paid once, when the panel first shows; the doubled reward
//   at most once more, and it pays what its counter adds on screen (the
//   counted total once again), nothing else.
// - The doubling is offered only once the total is counted, so what it shows
//   is what it pays.
// - Next asks for one scene: the next level's data is fetched first and the
//   scene its weather names is asked for by name once it has arrived. A fetch
//   that fails asks for nothing, says so and leaves the panel as it was.
// - Every video wait ends: the cover goes and the wait is cancelled on every
//   path, the panel's hiding included.
#pragma once

#include <memory>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace kb {

class AssetLoad;

class LevelCompleteListner : public Component {
    KB_TYPE(LevelCompleteListner, kb::Component)
  public:
    Ref<GameObject> panel_2Buttons;
    Ref<GameObject> panel_3Buttons;
    Ref<Text> ObjectiveBonusTxt, HeadshotBonusTxt, totalCoinsTxt;
    bool NextmodeUnlock = false;
    int curObjBonus = 0, curHSBonus = 0, curtotalCoins = 0;
    int ObjectiveBonus = 0, HeadshotBonus = 0;
    int totalCoins = 0;
    int totaldoublecoins = 0;
    Ref<Button> DoubleReward;
    Ref<Text> doubleRewardCoinsTxt;
    int coinsReward = 0;
    int coinIncVal = 20;

    // Scene setting of ours: where the panel says that no video came.
    Ref<Text> Notice;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void OnPress_Next();
    void OnPress_Restart();
    void OnPress_Home();
    void OnPress_2xVideoReward();
    void showvideo();
    void Add_Double_Coins();

    void UnlockNextLevel();
    void HandleRewards();
    void RewardPlayer();
    // The bonuses of this completion (HandleRewards draws them at random):
    // the texts clear, the total is what the next RewardPlayer pays, and the
    // counting starts.
    void SetRewards(int objectiveBonus, int headshotBonus);
    // True once the counting has shown the total.
    bool Counted() const { return counted_; }

  private:
    Routine CountRewards();
    Routine CountDouble();
    void FetchLevelsData();
    void OnLevelsData(AssetLoad& load);
    void HideVideoCover();
    void SetNotice(const std::string& text);

    std::shared_ptr<AssetLoad> levelLoad_;
    bool counted_ = false;
    bool videoPending_ = false;
    bool doublePaid_ = false;
    bool coverShown_ = false;
    bool advanced_ = false;  // Next moved the last selected level on
};

}  // namespace kb
