// The settings pop-up: sound and music switches and volumes (saved), the
// graphics quality, the privacy link and withdrawing the privacy answer.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class SettingsListner : public Component {
    KB_TYPE(SettingsListner, kb::Component)
  public:
    Ref<Slider> soundSlider;
    Ref<Slider> musicSlider;
    Ref<Text> versionTxt;
    // The sound and music switches, shown in the saved state when the pop-up
    // starts (otherwise a switch turned off before a restart would show on).
    Ref<Toggle> soundToggle;
    Ref<Toggle> musicToggle;

    void Start() override;
    void OnPress_Music(bool _val);
    void OnPress_Sound(bool _val);
    void OnSoundSliderValueChange(float _val);
    void OnMusicSliderValueChange(float _val);
    void OnPress_Low();
    void OnPress_Medium();
    void OnPress_High();
    void OnPress_PrivacyPolicy();
    void OnPress_Withdraw();
    void OnPress_Close();

  private:
    void Quality(int level, const char* event);
};

}  // namespace kb
