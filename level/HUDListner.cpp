// The HUD's life, its frame, the gauges, the engine, music, announcements,
// fuel, the refuel video and the panel buttons. The driving controls (holders,
// schemes, indicators, horn) are in HUDListner_Controls.cpp.
#include "level/HUDListner.h"

#include <cmath>

#include "ads/MediationHandler.h"
#include "core/Constants.h"
#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "menus/GameManager.h"
#include "menus/MainMenuListner.h"
#include "menus/MenuCommon.h"
#include "menus/ReflectedField.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace kb {

// Registers the fields and operations under string names. Several operations are also scheduled or
// cancelled by string further down (PlayMusic, Close, showvideo, auto_playAnnoucement), so
// renaming a method means searching for its name in quotes as well as for the C++ symbol.
KB_REFLECT(HUDListner) {
    t.field("ShowInput", &HUDListner::ShowInput)
        .field("inputs", &HUDListner::inputs)
        .field("Quit_Panel", &HUDListner::Quit_Panel)
        .field("PausePanel", &HUDListner::PausePanel)
        .field("FailPanel", &HUDListner::FailPanel)
        .field("CompletePanel", &HUDListner::CompletePanel)
        .field("RevivePanel", &HUDListner::RevivePanel)
        .field("WatchVideoPanel", &HUDListner::WatchVideoPanel)
        .field("RateUs_Panel", &HUDListner::RateUs_Panel)
        .field("Refuelpopup", &HUDListner::Refuelpopup)
        .field("Loadingpanel", &HUDListner::Loadingpanel)
        .field("Message", &HUDListner::Message)
        .field("Tutorial", &HUDListner::Tutorial)
        .field("CinematicEffect", &HUDListner::CinematicEffect)
        .field("Fade", &HUDListner::Fade)
        .field("PlayerHudCanvas", &HUDListner::PlayerHudCanvas)
        .field("ParkingBar", &HUDListner::ParkingBar)
        .field("Fuelbar", &HUDListner::Fuelbar)
        .field("LevelNo", &HUDListner::LevelNo)
        .field("Earningtext", &HUDListner::Earningtext)
        .field("Speed", &HUDListner::Speed)
        .field("KMHNeedle", &HUDListner::KMHNeedle)
        .field("KMHNeedleRotation", &HUDListner::KMHNeedleRotation)
        .field("MissionFailtext", &HUDListner::MissionFailtext)
        .field("ObjectiveClear", &HUDListner::ObjectiveClear)
        .field("Speedlimitwarning", &HUDListner::Speedlimitwarning)
        .field("Hitwarning", &HUDListner::Hitwarning)
        .field("Fuelwarning", &HUDListner::Fuelwarning)
        .field("watchvideorefuel", &HUDListner::watchvideorefuel)
        .field("lowfuel", &HUDListner::lowfuel)
        .field("pauseBtn", &HUDListner::pauseBtn)
        .field("playerControlsPanel", &HUDListner::playerControlsPanel)
        .field("InteriorDasboardBus", &HUDListner::InteriorDasboardBus)
        .field("EngineButton", &HUDListner::EngineButton)
        .field("engineOnOff", &HUDListner::engineOnOff)
        .field("Controlasnimation", &HUDListner::Controlasnimation)
        .field("Leftindicator", &HUDListner::Leftindicator)
        .field("RightIndicator", &HUDListner::RightIndicator)
        .field("Left", &HUDListner::Left)
        .field("right", &HUDListner::right)
        .field("brake", &HUDListner::brake)
        .field("race", &HUDListner::race)
        .field("Steering", &HUDListner::Steering)
        .field("gyroBrakeButtonPos", &HUDListner::gyroBrakeButtonPos)
        .field("orgBrakeButtonPos", &HUDListner::orgBrakeButtonPos)
        .field("contro", &HUDListner::contro)
        .field("Autoannoucementhas", &HUDListner::Autoannoucementhas)
        .field("AutoAnnoucements", &HUDListner::AutoAnnoucements)
        .field("curindex", &HUDListner::curindex)
        .field("GameMusicCurrentindex", &HUDListner::GameMusicCurrentindex)
        .field("SpeedUnit", &HUDListner::SpeedUnit)
        .field("EngineHint", &HUDListner::EngineHint)
        .field("LeftIndicatorToggle", &HUDListner::LeftIndicatorToggle)
        .field("RightIndicatorToggle", &HUDListner::RightIndicatorToggle)
        .field("AdBreakCover", &HUDListner::AdBreakCover)
        .field("FuelFullColor", &HUDListner::FuelFullColor)
        .field("FuelLowColor", &HUDListner::FuelLowColor)
        .op("Set_PlayerControls", &HUDListner::Set_PlayerControls)
        .op("Set_CinematicEffectstatus", &HUDListner::Set_CinematicEffectstatus)
        .op("Set_PlayerStatus", &HUDListner::Set_PlayerStatus)
        .op("set_StatusLevelNo", &HUDListner::set_StatusLevelNo)
        .op("Setstatus_speed", &HUDListner::Setstatus_speed)
        .op("set_statusEngine", &HUDListner::set_statusEngine)
        .op("set_StatusFuelBar", &HUDListner::set_StatusFuelBar)
        .op("set_StatusParkingbar", &HUDListner::set_StatusParkingbar)
        .op("set_statusInteriorbus", &HUDListner::set_statusInteriorbus)
        .op("Resetconrtrol", &HUDListner::Resetconrtrol)
        .op("Set_Statusreset", &HUDListner::Set_Statusreset)
        .op("PlayMusic", &HUDListner::PlayMusic)
        .op("Close", &HUDListner::Close)
        .op("set_StatusFade", &HUDListner::set_StatusFade)
        .op("Set_PauseButton", &HUDListner::Set_PauseButton)
        .op("OnPress_Camera", &HUDListner::OnPress_Camera)
        .op("onpress_Gas", &HUDListner::onpress_Gas)
        .op("onpress_ReleaseGas", &HUDListner::onpress_ReleaseGas)
        .op("Onpress_Brake", &HUDListner::Onpress_Brake)
        .op("Onpress_ReleaseBrake", &HUDListner::Onpress_ReleaseBrake)
        .op("onpress_Left", &HUDListner::onpress_Left)
        .op("onpress_ReleaseLeft", &HUDListner::onpress_ReleaseLeft)
        .op("onpress_Right", &HUDListner::onpress_Right)
        .op("onpress_ReleaseRight", &HUDListner::onpress_ReleaseRight)
        .op("OnPress_Nos", &HUDListner::OnPress_Nos)
        .op("OnPress_ReleaseNos", &HUDListner::OnPress_ReleaseNos)
        .op("onpress_Handbrake", &HUDListner::onpress_Handbrake)
        .op("onpress_ReleaseHandbrake", &HUDListner::onpress_ReleaseHandbrake)
        .op("Brakesound", &HUDListner::Brakesound)
        .op("Horn", &HUDListner::Horn)
        .op("Musicchange", &HUDListner::Musicchange)
        .op("left_Indicatior", &HUDListner::left_Indicatior)
        .op("right_Indicatior", &HUDListner::right_Indicatior)
        .op("set_indicatorStatus", &HUDListner::set_indicatorStatus)
        .op("ControlsOn_Off", &HUDListner::ControlsOn_Off)
        .op("setstatus_MobileController", &HUDListner::setstatus_MobileController)
        .op("check_statuscontrols", &HUDListner::check_statuscontrols)
        .op("OnPress_Engine", &HUDListner::OnPress_Engine)
        .op("OnPress_Pause", &HUDListner::OnPress_Pause)
        .op("OnPress_Fail", &HUDListner::OnPress_Fail)
        .op("OnPress_Complete", &HUDListner::OnPress_Complete)
        .op("OnPress_Injection", &HUDListner::OnPress_Injection)
        .op("watchvideo_Refuel", &HUDListner::watchvideo_Refuel)
        .op("showvideo", &HUDListner::showvideo)
        .op("refuel", &HUDListner::refuel)
        .op("start_Annoucement", &HUDListner::start_Annoucement)
        .op("auto_playAnnoucement", &HUDListner::auto_playAnnoucement)
        .op("ShowBanner", &HUDListner::ShowBanner);
}

namespace {

// The HUD whose hooks the vehicle package holds; only it may take them away.
Ref<HUDListner> g_hookOwner;

// An unset reference is skipped, so a scene may leave out a panel or warning and callers need no
// check of their own.
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

// Null when there is no DB; callers must test the result before reading a preference.
Prefs_Data* Saved() {
    DB* db = Toolbox::DB();
    return db ? &db->Prefs() : nullptr;
}

// Falls back to 0 without saved data, which the level label then shows as level 1.
int CurrentLevel() {
    Prefs_Data* p = Saved();
    return p ? p->Get_LastSelectedLevelOfCurrentGameMode() : 0;
}

// The mode's name, "_" and the 0-based level index, as design events begin.
std::string ModeLevel() {
    // Without a game manager the mode part is empty and the result starts with the underscore, as
    // in "_3".
    GameManager* gm = Toolbox::GameManager();
    std::string mode = gm ? gm->Get_CurGameModeName() : std::string();
    return mode + "_" + std::to_string(CurrentLevel());
}

// The button presses that open a panel raise the same two design events.
void PanelButtonEvents() {
    PlayClick();
    if (GameManager* gm = Toolbox::GameManager()) {
        // The suffix follows the level index with no separator: a mode called "City" at index 3
        // gives "City_3Pause_sPress" here and "City_3Pause_Press" in the next call.
        gm->Analytics_DesignEvent(ModeLevel() + "Pause_sPress");
        gm->FBAnalytic_EventDesign(ModeLevel() + "Pause_Press");
    }
}

}  // namespace

// ---- life ----

void HUDListner::Awake() {
    // Registered here and again in OnEnable, so a HUD that is switched off and on becomes the
    // current one again although Awake does not run a second time.
    Toolbox::Set_HUD(this);
    ShowBanner();
}

void HUDListner::OnEnable() {
    Toolbox::Set_HUD(this);
    InstallVehicleHooks();
}

// The driving inputs are statics and outlive a HUD, so values left from an earlier level are
// zeroed here. The holder masks are cleared along with them, because the inputs are meant to
// follow those masks and the two must start out in agreement.
void HUDListner::Start() {
    RememberBrakePlace();
    Throtle = Brake = steering = gyroinput = Boostinput = Handbrake = 0;
    onpressbrake = false;
    for (unsigned& h : held_) h = 0;
    check_statuscontrols();
}

void HUDListner::OnDisable() {
    // Music start, the refuel video and the announcements end with the HUD,
    // and a cover it put up must not outlive it.
    CancelInvoke();
    HideVideoCover();
    ReleaseAllHolds();
}

// Both steps check ownership first. If another HUD was enabled before this one is destroyed, the
// hooks and the Toolbox entry already belong to that HUD and must stay in place.
void HUDListner::OnDestroy() {
    RemoveVehicleHooks();
    if (Toolbox::HUDListner() == this) Toolbox::hudListner.reset();
}

void HUDListner::InstallVehicleHooks() {
    // The last HUD enabled becomes the owner and overwrites the callbacks of the one before.
    // Disabling a HUD does not take the hooks away; only OnDestroy does, and only for the owner.
    g_hookOwner = this;
    // Captures nothing because it reads only statics, so it depends on no particular HUD object.
    VehicleInputSource::provider = [](VehicleInput& in) {
        in.throttle = Throtle;
        in.brake = Brake;
        in.steer = steering;
        in.gyro = gyroinput;
        in.boost = Boostinput;
        in.handbrake = Handbrake;
        in.brakePressed = onpressbrake;
    };
    // The callbacks hold a Ref and test it on each call instead of capturing a raw this pointer,
    // since the vehicle package may keep them longer than the HUD is usable.
    Ref<HUDListner> self(this);
    VehicleEvents::engineToggled = [self](VehicleController& vc, bool running) {
        HUDListner* h = self.get();
        if (h && h->IsPlayerVehicle(vc)) h->set_statusEngine(running);
    };
    // Fuel events are dropped while the HUD is disabled, whereas engine events above still get
    // through to set_statusEngine.
    VehicleEvents::fuelConsumed = [self](VehicleController& vc, bool refueling) {
        HUDListner* h = self.get();
        if (h && h->isActiveAndEnabled() && h->IsPlayerVehicle(vc)) h->set_StatusFuelBar(refueling);
    };
}

void HUDListner::RemoveVehicleHooks() {
    // A HUD that no longer owns the hooks must return here, or it would cut off the inputs and
    // events of the HUD that replaced it.
    if (g_hookOwner.get() != this) return;
    g_hookOwner.reset();
    VehicleInputSource::provider = nullptr;
    VehicleInputSource::Reset();
    VehicleEvents::engineToggled = nullptr;
    VehicleEvents::fuelConsumed = nullptr;
}

// Traffic may run on the same vehicle package: only the player's bus speaks
// to the HUD.
bool HUDListner::IsPlayerVehicle(VehicleController& vc) {
    // Once the level controller has a selected bus, identity decides and the tag is ignored.
    // Before that, or without a controller, the "Player" tag decides. A match is remembered in
    // heardVehicle_, which gives Vehicle() something to return when the controller has no bus to
    // offer.
    GameplayController* gc = Toolbox::GameplayController();
    VehicleController* mine = gc ? gc->selectedvehicleController.get() : nullptr;
    bool player = mine ? mine == &vc : vc.gameObject()->CompareTag("Player");
    if (player) heardVehicle_ = &vc;
    return player;
}

VehicleController* HUDListner::Vehicle() const {
    // The controller's choice comes first, so a bus remembered from an earlier event cannot
    // override a newly selected one. The result may be null, and callers have to check for that.
    if (GameplayController* gc = Toolbox::GameplayController())
        if (VehicleController* vc = gc->selectedvehicleController.get()) return vc;
    return heardVehicle_.get();
}

// ---- the frame ----

void HUDListner::Update() {
    VehicleController* v = Vehicle();
    if (v) Setstatus_speed(v->speed);

    // Tilt steering eases towards the tilt, from where it was, a fifth of a
    // second behind it.
    Prefs_Data* p = Saved();
    if (p && p->SelectedControltype == Controls::Gyro) {
        float target = Input::acceleration().x * VehicleSettings::gyroSensitivity;
        // Moves part of the remaining gap each frame: at 0.02 s per frame the factor is 0.1, so a
        // tilt going from 0 to 1 gives 0.1, then 0.19, then 0.271. The clamp keeps a frame longer
        // than 0.2 s from overshooting the target.
        gyroinput = Lerp(gyroinput, target, Clamp01(Time::deltaTime() * 5));
    } else {
        // Cleared under the other control types, otherwise the last tilt would go on being handed
        // to the bus after the player changes scheme.
        gyroinput = 0;
    }

    // The needle turns one degree per displayed unit, in the negative direction: 80 km/h puts the
    // z angle at -80. The x and y angles are read back and kept, so a tilted dial stays tilted.
    if (Transform* needle = KMHNeedle.get(); needle && v) {
        KMHNeedleRotation = VehicleSettings::units == SpeedUnits::MPH
                                ? v->speed * VehicleSettings::kMphPerKmh
                                : v->speed;
        Vec3 e = needle->localEulerAngles();
        needle->setLocalEulerAngles({e.x, e.y, -KMHNeedleRotation});
    }
    UpdateSpeedDisplay();
    if (Text* coins = Earningtext.get(); coins && p) coins->text = std::to_string(p->goldCoins);
    // A one-way copy that makes the statics visible on the component. Writing to inputs has no
    // effect on the driving.
    if (ShowInput) {
        inputs.Throtle = Throtle;
        inputs.Brake = Brake;
        inputs.steering = steering;
        inputs.gyroinput = gyroinput;
        inputs.Boostinput = Boostinput;
        inputs.Handbrake = Handbrake;
        inputs.onpressbrake = onpressbrake;
    }
    // Only ever shows the panel, so a key held over many frames does no harm; a toggle here would
    // flicker.
    if (Input::backKeyHeld()) Show(Quit_Panel, true);
}

// Written again every frame, so a change of units in the settings shows at once.
void HUDListner::UpdateSpeedDisplay() {
    if (Text* unit = SpeedUnit.get())
        unit->text = VehicleSettings::units == SpeedUnits::MPH ? "MPH" : "KM/H";
}

// ---- called by other parts ----

void HUDListner::Set_PlayerControls(bool _val) {
    // A hidden control cannot be let go of: whatever it held is let go now,
    // so the bus does not drive off by itself when the controls come back.
    if (!_val) ReleaseAllHolds();
    Show(playerControlsPanel, _val);
}

void HUDListner::Set_PauseButton(bool _val) {
    Show(pauseBtn, _val);
}

void HUDListner::Set_CinematicEffectstatus(bool _val) {
    Show(CinematicEffect, _val);
}

void HUDListner::Set_PlayerStatus(bool _val) {
    Show(PlayerHudCanvas, _val);
}

void HUDListner::set_StatusLevelNo() {
    // The stored level index is 0-based and the label is 1-based: index 4 shows as "5".
    if (Text* t = LevelNo.get()) t->text = std::to_string(CurrentLevel() + 1);
}

void HUDListner::Setstatus_speed(float speed) {
    // A NaN or infinite speed has no meaningful rounded integer, so it counts as 0 before both the
    // label and the limit check use it.
    if (!std::isfinite(speed)) speed = 0;
    if (Text* t = Speed.get())
        t->text = std::to_string(std::lround(VehicleSettings::ToDisplayUnits(speed)));
    LevelsData* d = GameplayController::LevelData();
    GameplayController* gc = Toolbox::GameplayController();
    // Compares the speed as passed in, not the converted display value, so switching to MPH does
    // not move the limit. This runs every frame from Update; the levelFail test stops further
    // requests once the level has failed.
    if (d && d->IsSpeedLimit && gc && !gc->levelFail && speed > Constants::SpeedLimit)
        gc->LevelFail_Delay(3);
}

void HUDListner::set_statusEngine(bool _val) {
    if (GameObject* b = EngineButton.get()) {
        size_t i = _val ? 0 : 1;
        // Index 0 is the engine-on picture and 1 the engine-off one. The size check leaves the
        // button as it is when the scene supplies fewer sprites.
        if (auto* img = b->GetComponent<Image>(); img && i < engineOnOff.size())
            img->sprite = engineOnOff[i];
    }
    Show(EngineHint, !_val);
    SoundsManager* s = Toolbox::Soundmanager();
    if (_val) {
        if (s) s->PlaySound(s->Enginestart.get());
        // The two-second delay leaves room for the start sound before the music comes in. The wait
        // is cancelled by name in the other branch.
        Invoke("PlayMusic", 2);
    } else {
        // Switched off before the music was due: it stays silent.
        CancelInvoke("PlayMusic");
        if (s) s->Stop_PlayingMusic();
    }
    // The controller's hold knows the engine state and decides what shows.
    if (GameplayController* gc = Toolbox::GameplayController())
        gc->ApplyHold();
    else
        Set_PlayerControls(_val);
}

void HUDListner::set_StatusFuelBar(bool) {
    VehicleController* v = Vehicle();
    // Written as a negated comparison so that a NaN capacity is rejected along with zero and
    // negative ones; this guards the division below.
    if (!v || !(v->fuelTankCapacity > 0)) return;
    // The bands, for a tank of 60: 31 units (about 0.52) is full colour, exactly 30 (0.5) is
    // already the low colour, and 15 (0.25) reaches the last branch, where the warning can open.
    float f = v->fuelTank / v->fuelTankCapacity;
    Image* bar = Fuelbar.get();
    if (bar) bar->fillAmount = f;
    LevelsData* d = GameplayController::LevelData();
    bool lowByDefault = d && d->ByDefaultFuellow;
    if (f > 0.5f) {
        if (bar) bar->color = FuelFullColor;
        Close();
    } else if (f > 0.3f) {
        Close();
        if (bar) bar->color = FuelLowColor;
    } else {
        // Below the yellow band the bar stays yellow whatever the warning does
        // (a tank refilled past it and a level that starts low drain into here).
        if (bar) bar->color = FuelLowColor;
        // lowfuel makes the pop-up open once instead of on every fuel event, and a level that
        // starts low by design never opens it. Above 0 and up to 0.01 neither branch acts; at 0 or
        // below the level is set to fail.
        if (f > 0.01f && !lowfuel && !lowByDefault) {
            Show(Fuelwarning, true);
            Show(watchvideorefuel, true);
            lowfuel = true;
        } else if (f <= 0) {
            if (GameplayController* gc = Toolbox::GameplayController()) gc->LevelFail_Delay(3);
        }
    }
}

void HUDListner::set_StatusParkingbar(bool _val) {
    // Switches the bar's parent when it has one, so that whatever surrounds the fill image appears
    // and disappears with it.
    Image* bar = ParkingBar.get();
    if (!bar) return;
    Transform* parent = bar->transform()->parent();
    (parent ? parent->gameObject() : bar->gameObject())->SetActive(_val);
}

void HUDListner::set_statusInteriorbus(bool _val) {
    Show(InteriorDasboardBus, _val);
}

void HUDListner::Set_Statusreset() {
    VehicleController* v = Vehicle();
    if (!v) return;
    // The listener is found and called by name, so this file needs no header for it; renaming that
    // component or its operation would make the reset silently do nothing here.
    if (Component* router = v->gameObject()->GetComponent("PlayerTriggerListener"))
        router->CallOperation("set_StatusVehicleReset");
}

// Leaves lowfuel set, so the next fuel event with the tank still low does not reopen a pop-up that
// was just closed.
void HUDListner::Close() {
    Show(Fuelwarning, false);
    Show(watchvideorefuel, false);
}

void HUDListner::set_StatusFade(bool _Val) {
    GameObject* f = Fade.get();
    if (!f) return;
    f->SetActive(_Val);
    if (_Val) return;
    // The alpha is cleared on hiding, so the next time the object is shown it starts transparent
    // and not at the opacity it last had.
    if (auto* img = f->GetComponent<Image>()) img->color.a = 0;
    if (auto* group = f->GetComponent<CanvasGroup>()) group->alpha = 0;
}

// ---- music and announcements ----

void HUDListner::PlayMusic() {
    GameMusicCurrentindex = 0;
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlayMusic_Game(0);
    if (Autoannoucementhas) start_Annoucement();
    // Drops a start that is still pending when this was called directly, so the track is not
    // restarted from the beginning moments later.
    CancelInvoke("PlayMusic");
}

void HUDListner::Musicchange() {
    SoundsManager* s = Toolbox::Soundmanager();
    int tracks = s ? static_cast<int>(s->gameBG.size()) : 0;
    // Silence is one stop in the cycle: with three tracks, presses from track 0 give 1, 2, off
    // (-1), then 0 again. Without a sounds manager tracks is 0, so the branch that dereferences s
    // cannot be reached.
    ++GameMusicCurrentindex;
    if (GameMusicCurrentindex >= 0 && GameMusicCurrentindex < tracks) {
        s->PlayMusic_Game(GameMusicCurrentindex);
    } else {
        GameMusicCurrentindex = -1;
        if (s) s->Stop_PlayingMusic();
    }
}

void HUDListner::start_Annoucement() {
    // Every engine start comes through here; one running schedule is enough.
    if (IsInvoking("auto_playAnnoucement")) return;
    // The first announcement comes after 10 seconds and the next ones every 30.
    InvokeRepeating("auto_playAnnoucement", 10, 30);
}

void HUDListner::auto_playAnnoucement() {
    if (!Autoannoucementhas || AutoAnnoucements.empty()) return;
    // The schedule keeps ticking while the level is paused, finished or at a stop. Such a turn is
    // skipped before curindex moves, so the clip is played later instead of being lost.
    if (GameplayController* gc = Toolbox::GameplayController())
        if (gc->levelComplete || gc->levelFail || gc->levelpaused || gc->reachedbusstop) return;
    // curindex is a reflected field and may arrive out of range from outside; it restarts at 0
    // before being used as an index.
    if (curindex < 0 || curindex >= static_cast<int>(AutoAnnoucements.size())) curindex = 0;
    if (SoundsManager* s = Toolbox::Soundmanager())
        s->Playvoiceovers(AutoAnnoucements[static_cast<size_t>(curindex)].get());
    curindex = (curindex + 1) % static_cast<int>(AutoAnnoucements.size());
}

// ---- panels ----

void HUDListner::OnPress_Engine() {
    PlayClick();
    // Only asks the bus to switch. The button picture, hint, sounds and controls change in
    // set_statusEngine, when the engineToggled hook reports the new state.
    if (VehicleController* v = Vehicle()) v->KillOrStartEngine();
}

void HUDListner::OnPress_Pause() {
    PanelButtonEvents();
    Show(PausePanel, true);
}

void HUDListner::OnPress_Fail() {
    PanelButtonEvents();
    Show(FailPanel, true);
}

void HUDListner::OnPress_Complete() {
    PanelButtonEvents();
    Show(CompletePanel, true);
}

void HUDListner::OnPress_Injection() {
    PlayClick();
    // Slows the game to 3 percent of normal speed, without stopping it, while the offer is on
    // screen.
    Time::setTimeScale(0.03f);
    GameObject* panel = WatchVideoPanel.get();
    if (!panel) return;
    panel->SetActive(true);
    // The pop-up's listener belongs to the menus; its two labels are filled
    // as its UpdateTxt would fill them.
    if (Component* l = panel->GetComponent("WatchVideoListner")) {
        if (GameObject* m = ObjectField(l, "messageTxt"))
            if (auto* t = m->GetComponent<Text>()) t->text = "To Get The Health on Watch Video";
        if (GameObject* h = ObjectField(l, "HeaderTxt"))
            if (auto* t = h->GetComponent<Text>()) t->text = "Watch Video";
    }
}

void HUDListner::ShowBanner() {
    // The driving arrangement, also when the HUD is made: a panel's medium
    // banner would otherwise stay over the controls once the panel is gone.
    // The small banner goes at the top centre, which the layout keeps free:
    // the top-left corner is the pause button's, level's and coins'.
    MediationHandler::Call([](MediationHandler& m) {
        m.hideMediumBanner();
        m.ShowSmallBanner(BannerPosition::Top);
    });
}

// ---- refuel for a rewarded video ----

void HUDListner::watchvideo_Refuel() {
    PlayClick();
    // Start of the refuel path: showvideo runs when the wait is over and either plays the video,
    // naming "refuel" as the operation to follow, or shows a notice.
    RequestRewardedVideo(this);  // the ad service's cover, the load, showvideo in 8 s
    videoCoverShown_ = true;
    // Without a cover of the ad service the player still sees that something
    // is coming.
    if (!ObjectField(FindComponentByTypeName("AdmobAdsManager"), "AdbreakLoading"))
        Show(AdBreakCover, true);
}

void HUDListner::HideVideoCover() {
    // The flag limits this to a cover the HUD asked for, so disabling the HUD does not hide one
    // that belongs to someone else. It also makes repeated calls harmless: showvideo, refuel and
    // OnDisable all come through here.
    if (!videoCoverShown_) return;
    videoCoverShown_ = false;
    HideAdBreak();
    Show(AdBreakCover, false);
}

void HUDListner::showvideo() {
    if (MediationHandler::Ask([](MediationHandler& m) { return m.IsRewardedAdReady(); })) {
        ShowRewardedVideoNow(this, "refuel");
    } else {
        // With no video ready, the low-fuel pop-up doubles as the notice: its text is replaced,
        // the watch button is hidden, and Close removes it after three seconds.
        if (GameObject* w = Fuelwarning.get())
            if (auto* t = w->GetComponentInChildren<Text>(true))
                t->text = "Rewarded Ad Not Avialbe";
        Show(watchvideorefuel, false);
        Invoke("Close", 3);
    }
    // The video (or the notice) takes over from the cover either way.
    HideVideoCover();
    // If this was called before its timer ran out, the pending call is dropped so that a second
    // video or notice does not follow.
    CancelInvoke("showvideo");
}

void HUDListner::refuel() {
    HideVideoCover();
    if (VehicleController* v = Vehicle()) {
        // The level's capacity replaces the bus's own when level data exists: a bus with 60 in a
        // level set to 40 ends with tank and capacity both 40, a ratio of 1. The gauge is not
        // redrawn here; the next fuel event does that through set_StatusFuelBar.
        float full = v->fuelTankCapacity;
        if (LevelsData* d = GameplayController::LevelData()) full = d->fuelTankCapacity;
        v->fuelTankCapacity = full;
        v->fuelTank = full;
    }
    Close();
}

void HUDListner::OnPress_Camera() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->GameUIclicks.get());
    // The camera is looked up at each press, so no reference has to be kept up to date; without a
    // FollowCamera the press only clicks.
    if (auto* cam = FindObjectOfType<FollowCamera>()) cam->NextView();
}

}  // namespace kb
