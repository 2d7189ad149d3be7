// The in-level head-up display and control panel: speed, coins, level number,
// fuel and parking bars, warnings, the in-level panels, the engine button,
// game music and announcements, and the driving inputs the bus reads.
//
// What must stay true:
// - The driving inputs are process-wide statics, so the bus reads them with
//   no reference to the HUD (through the vehicle package's input source).
// - A hold-to-drive input follows what is held, whoever holds it: the
//   on-screen button and the keys are separate holders, so letting go of one
//   never cancels the other, and releasing boost while gas is still held
//   leaves the throttle on.
// - One announcement schedule at most, however often the engine is started.
// - Everything the HUD scheduled is cancelled when it is disabled, and a
//   loading cover it put up for a video is taken down again on every path.
// - The HUD never decides alone whether the driving controls are shown: the
//   level controller's hold does (GameplayController::ApplyHold).
#pragma once

#include <string>
#include <vector>

#include "level/InputValues.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Animator;
class AudioClip;
class Image;
class Text;
class Toggle;
class VehicleController;

// The hold-to-drive inputs, and who may hold them.
enum class DriveControl { Gas, Brake, Left, Right, Boost, Handbrake };
enum HoldSource : unsigned { kTouchHold = 1u, kKeyHold = 2u };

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

    // ---- scene settings of ours ----
    Ref<Text> SpeedUnit;         // "KM/H" or "MPH" under the speed
    Ref<GameObject> EngineHint;  // the engine button's hint, run while off
    Ref<Toggle> LeftIndicatorToggle, RightIndicatorToggle;  // the two indicator switches
    // Put up while a video is fetched when the ad service has no cover of its own.
    Ref<GameObject> AdBreakCover;
    Color FuelFullColor{0.2f, 0.74f, 0.36f, 1};
    Color FuelLowColor{1.0f, 0.82f, 0.18f, 1};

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
    void onpress_Handbrake();
    void onpress_ReleaseHandbrake();
    void Brakesound(bool _val);
    void Horn();
    void Musicchange();
    void left_Indicatior(bool togle);
    void right_Indicatior(bool togle);
    void set_indicatorStatus();
    void ControlsOn_Off();
    void setstatus_MobileController(int index);
    void check_statuscontrols();
    void OnPress_Engine();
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
    // The camera button: the driving camera's next view.
    void OnPress_Camera();

    // ---- holders of the hold-to-drive inputs (the touch ops hold as touch) ----
    void HoldControl(DriveControl c, unsigned source, bool down);
    // Lets go of every input for every holder (controls hidden, inputs reset).
    void ReleaseAllHolds();
    bool IsHeld(DriveControl c) const { return held_[Index(c)] != 0; }

    // The player's bus: the level controller's, else the last one heard from.
    VehicleController* Vehicle() const;

  private:
    static int Index(DriveControl c) { return static_cast<int>(c); }
    // Writes the statics that follow the holders.
    void ApplyHolds();
    void HideVideoCover();
    void InstallVehicleHooks();
    void RemoveVehicleHooks();
    bool IsPlayerVehicle(VehicleController& vc);
    void MoveBrakeButton(bool toGyroPlace);
    void RememberBrakePlace();
    void UpdateSpeedDisplay();

    unsigned held_[6] = {};
    DriveControl lastSteer_ = DriveControl::Left;
    Ref<VehicleController> heardVehicle_;
    bool videoCoverShown_ = false;
    bool brakePlaceKnown_ = false;
    bool brakeHasRect_ = false;
    Vec2 brakeAnchorMin_, brakeAnchorMax_, brakePivot_, brakeAnchored_;
};

}  // namespace kb
