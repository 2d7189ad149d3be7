// The in-level head-up display and control panel: speed, coins, level number,
// fuel and parking bars, warnings, the in-level panels, the engine button,
// game music and announcements, and the driving inputs the bus reads.
//
// What must stay true:
// - The driving inputs are process-wide statics, so the bus reads them with
//   no reference to the HUD (through the vehicle package's input source).
// - The throttle follows what is held: releasing boost while the gas button is
//   still held leaves the throttle on.
// - One announcement schedule at most, however often the engine is started.
// - Everything the HUD scheduled is cancelled when it is disabled.
#pragma once

#include <string>
#include <vector>

#include "level/InputValues.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Animator;
class AudioClip;
class Image;
class Text;

class HUDListner : public Component {
    KB_TYPE(HUDListner, kb::Component)
  public:
    // ---- driving inputs (process-wide) ----
    static inline float Throtle = 0;
    static inline float Brake = 0;
    static inline float steering = 0;
    static inline float gyroinput = 0;
    static inline float Boostinput = 0;
    static inline float Handbrake = 0;
    static inline bool onpressbrake = false;

    bool ShowInput = false;
    InputValues inputs;

    // ---- panels ----
    Ref<GameObject> Quit_Panel, PausePanel, FailPanel, CompletePanel, RevivePanel, WatchVideoPanel,
        RateUs_Panel, Refuelpopup, Loadingpanel, Message, Tutorial, CinematicEffect, Fade,
        PlayerHudCanvas;
    // ---- gauges ----
    Ref<Image> ParkingBar, Fuelbar;
    Ref<Text> LevelNo, Earningtext, Speed;
    Ref<Transform> KMHNeedle;
    float KMHNeedleRotation = 0;
    Ref<GameObject> MissionFailtext, ObjectiveClear;
    // ---- warnings ----
    Ref<GameObject> Speedlimitwarning, Hitwarning, Fuelwarning, watchvideorefuel;
    bool lowfuel = false;
    // ---- controls ----
    Ref<GameObject> pauseBtn, playerControlsPanel, InteriorDasboardBus, EngineButton;
    std::vector<std::string> engineOnOff;  // sprites: [0] engine on, [1] engine off
    Ref<Animator> Controlasnimation;
    Ref<GameObject> Leftindicator, RightIndicator;
    Ref<GameObject> Left, right, brake, race, Steering;
    Ref<Transform> gyroBrakeButtonPos;
    Vec3 orgBrakeButtonPos;
    int contro = 0;
    // ---- music and announcements ----
    bool Autoannoucementhas = false;
    std::vector<Ref<AudioClip>> AutoAnnoucements;
    int curindex = 0;
    int GameMusicCurrentindex = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- called by other parts ----
    void Set_PlayerControls(bool _val);
    void Set_CinematicEffectstatus(bool _val);
    void Set_PlayerStatus(bool _val);
    void set_StatusLevelNo();
    void Setstatus_speed(float speed);
    void set_statusEngine(bool _val);
    void set_StatusFuelBar(bool refuel);
    void set_StatusParkingbar(bool _val);
    void set_statusInteriorbus(bool _val);
    void Resetconrtrol();
    void Set_Statusreset();
    void PlayMusic();
    void Close();
    void set_StatusFade(bool _Val);
    // Shows or hides the pause button (the controller's hold decides).
    void Set_PauseButton(bool _val);

    // ---- bound to the HUD's buttons and toggles ----
    void onpress_Gas();
    void onpress_ReleaseGas();
    void Onpress_Brake();
    void Onpress_ReleaseBrake();
    void onpress_Left();
    void onpress_ReleaseLeft();
    void onpress_Right();
    void onpress_ReleaseRight();
    void OnPress_Nos();
    void OnPress_ReleaseNos();
    void Brakesound(bool _val);
    void Horn();
    void Musicchange();
    void left_Indicatior(bool togle);
    void right_Indicatior(bool togle);
    void set_indicatorStatus();
    void ControlsOn_Off();
    void setstatus_MobileController(int index);
    void check_statuscontrols();
    void OnPress_Pause();
    void OnPress_Fail();
    void OnPress_Complete();
    void OnPress_Injection();
    void watchvideo_Refuel();
    void showvideo();
    void refuel();
    void start_Annoucement();
    void auto_playAnnoucement();
    void ShowBanner();
};

}  // namespace kb
