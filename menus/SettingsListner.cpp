/*
 * Connects the settings controls to the SoundsManager, the preferences and the quality level.
 * Start copies the current state into the controls, and from then on the handlers carry changes
 * the other way. Switches go through the SoundsManager, while sliders set both the playing volume
 * and the saved one.
 */
#include "menus/SettingsListner.h"

#include "core/Constants.h"
#include "core/DB.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/MenuCommon.h"
#include "menus/UIManager.h"
#include "platform/device.h"
#include "platform/render.h"

namespace kb {

KB_REFLECT(SettingsListner) {
    t.field("soundSlider", &SettingsListner::soundSlider)
        .field("musicSlider", &SettingsListner::musicSlider)
        .field("versionTxt", &SettingsListner::versionTxt)
        .field("soundToggle", &SettingsListner::soundToggle)
        .field("musicToggle", &SettingsListner::musicToggle)
        .op("OnPress_Music", &SettingsListner::OnPress_Music)
        .op("OnPress_Sound", &SettingsListner::OnPress_Sound)
        .op("OnSoundSliderValueChange", &SettingsListner::OnSoundSliderValueChange)
        .op("OnMusicSliderValueChange", &SettingsListner::OnMusicSliderValueChange)
        .op("OnPress_Low", &SettingsListner::OnPress_Low)
        .op("OnPress_Medium", &SettingsListner::OnPress_Medium)
        .op("OnPress_High", &SettingsListner::OnPress_High)
        .op("OnPress_PrivacyPolicy", &SettingsListner::OnPress_PrivacyPolicy)
        .op("OnPress_Withdraw", &SettingsListner::OnPress_Withdraw)
        .op("OnPress_Close", &SettingsListner::OnPress_Close);
}

// Slider positions come from the live audio sources, switch positions from the preferences. Each
// control is checked on its own, so a missing one does not stop the others.
void SettingsListner::Start() {
    SoundsManager* s = Toolbox::Soundmanager();
    if (s) {
        // Without notifying: showing the pop-up must not write the volumes back.
        if (Slider* sl = soundSlider.get(); sl && s->soundSource)
            sl->SetValueWithoutNotify(s->soundSource->volume);
        if (Slider* sl = musicSlider.get(); sl && s->musicSource)
            sl->SetValueWithoutNotify(s->musicSource->volume);
    }
    if (Text* v = versionTxt.get()) v->text = "V" + Device::version();
    if (DB* db = Toolbox::DB()) {
        // gameSound belongs to the sound switch and gameAudio to the music switch. Setting them
        // without notifying keeps OnPress_Sound and OnPress_Music from running at start.
        if (Toggle* t = soundToggle.get()) t->SetIsOnWithoutNotify(db->Prefs().gameSound);
        if (Toggle* t = musicToggle.get()) t->SetIsOnWithoutNotify(db->Prefs().gameAudio);
    }
}

// Passes the new state on and writes no preference itself; without a SoundsManager the press has
// no effect.
void SettingsListner::OnPress_Music(bool _val) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Set_MusicStatus(_val);
}

void SettingsListner::OnPress_Sound(bool _val) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->Set_SoundStatus(_val);
}

// The two steps are independent: moving the slider to 0.4 saves 0.4 even when there is no sound
// source to apply it to.
void SettingsListner::OnSoundSliderValueChange(float _val) {
    if (SoundsManager* s = Toolbox::Soundmanager(); s && s->soundSource)
        s->soundSource->volume = _val;
    if (DB* db = Toolbox::DB()) db->Prefs().soundVolume = _val;
}

void SettingsListner::OnMusicSliderValueChange(float _val) {
    if (SoundsManager* s = Toolbox::Soundmanager(); s && s->musicSource)
        s->musicSource->volume = _val;
    if (DB* db = Toolbox::DB()) db->Prefs().musicVolume = _val;
}

// Common path of the three quality buttons. The level is an index, so 0, 1 and 2 have to match the
// order of the project's quality levels. The choice is not written to the preferences here.
void SettingsListner::Quality(int level, const char* event) {
    PlayClick();
    DesignEvent(event, true);
    QualitySettings::SetQualityLevel(level, true);
}
void SettingsListner::OnPress_Low() {
    Quality(0, "OnPress_Low");
}
void SettingsListner::OnPress_Medium() {
    Quality(1, "OnPress_Medium");
}
void SettingsListner::OnPress_High() {
    Quality(2, "OnPress_High");
}

void SettingsListner::OnPress_PrivacyPolicy() {
    PlayClick();
    DesignEvent("Settings_Press_PrivacyPolicy", true);
    OpenLink(Constants::link_PrivacyPolicy);
}

// Only swaps this pop-up for SurePop; the stored privacy answer is not touched here. Without a
// UIManager the settings simply close.
void SettingsListner::OnPress_Withdraw() {
    PlayClick();
    DesignEvent("Settings_Press_Withdraw", true);
    gameObject()->SetActive(false);
    if (UIManager* ui = Toolbox::UIManager())
        if (GameObject* p = ui->SurePop.get()) p->SetActive(true);
}

// Nothing is saved here, because the handlers pass on each change as it is made.
void SettingsListner::OnPress_Close() {
    PlayClick();
    DesignEvent("Settings_Press_Close", true);
    gameObject()->SetActive(false);
}

}  // namespace kb
