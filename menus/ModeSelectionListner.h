// The mode list: one item per mode with its lock icon and level counter, the
// last chosen mode highlighted; choosing leads to the level list (after the
// loading overlay), straight to the gameplay loading screen, or to a
// coming-soon message.
#pragma once

#include <vector>

#include "menus/modebtnListner.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class ModeSelectionListner : public Component {
    KB_TYPE(ModeSelectionListner, kb::Component)
  public:
    Ref<GameObject> content;
    std::vector<Ref<GameObject>> ModesItem;
    std::vector<Ref<modebtnListner>> Modes;
    std::vector<Ref<GameObject>> Hover;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_Mode(int mode);
    void OnPress_ModeButton(GameObject* buttonObj);
    void OnPress_StartMission();
    void OnPress_Back();
    void OnPress_ModeLockButton();
    void OnPress_Mode2();
    void OnPress_Mode3();
    void OnPress_Mode4();
    void Popupsound();
    void LevelSelection_Menu();
    void scrollerback();
    void Delay_Due_to_Ad();
    void Delay_Ad();

  private:
    void Highlight(int mode);
    void SoonPopup();
};

// The three ad requests made when the level list comes up.
void AdsBeforeLevelList();
// GameManager.Loading_GameScene with the scene of the saved mode and weather.
void ShowGameplayLoading();
void ShowLoadingOverlay(bool on);

}  // namespace kb
