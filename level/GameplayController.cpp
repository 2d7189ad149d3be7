#include "level/GameplayController.h"

#include "ads/MediationHandler.h"
#include "core/Constants.h"
#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/HUDListner.h"
#include "level/LevelHandler.h"
#include "menus/GameManager.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace kb {

KB_REFLECT(GameplayController) {
    t.field("Vehiclecamera", &GameplayController::Vehiclecamera)
        .field("miniMAP", &GameplayController::miniMAP)
        .field("Brakesound", &GameplayController::Brakesound)
        .field("SelectedVehiclePrefab", &GameplayController::SelectedVehiclePrefab)
        .field("Levelmanager", &GameplayController::Levelmanager)
        .field("Rain", &GameplayController::Rain)
        .field("Passengerslist", &GameplayController::Passengerslist)
        .field("Totalpassengercontain", &GameplayController::Totalpassengercontain)
        .field("lvelcongrats", &GameplayController::lvelcongrats)
        .field("levelComplete", &GameplayController::levelComplete)
        .field("levelFail", &GameplayController::levelFail)
        .field("levelpaused", &GameplayController::levelpaused)
        .field("reachedbusstop", &GameplayController::reachedbusstop)
        .field("isRevived", &GameplayController::isRevived)
        .field("selectedvehiclerigidbody", &GameplayController::selectedvehiclerigidbody)
        .field("selectedvehicleController", &GameplayController::selectedvehicleController)
        .field("vehiclespawnpoint", &GameplayController::vehiclespawnpoint)
        .field("gametutorial", &GameplayController::gametutorial)
        .field("levelhandler", &GameplayController::levelhandler)
        .field("LoadFailPanel", &GameplayController::LoadFailPanel)
        .field("LoadFailText", &GameplayController::LoadFailText)
        .field("endDrag", &GameplayController::endDrag)
        .op("FetchVehicle", &GameplayController::FetchVehicle)
        .op("spawnvehicle", &GameplayController::spawnvehicle)
        .op("HUD_Status", &GameplayController::HUD_Status)
        .op("LevelComplete_Delay", &GameplayController::LevelComplete_Delay)
        .op("LevelCompleteHandling", &GameplayController::LevelCompleteHandling)
        .op("LevelFail_Delay", &GameplayController::LevelFail_Delay)
        .op("LevelFailHandling", &GameplayController::LevelFailHandling)
        .op("CR_Revive", &GameplayController::CR_Revive)
        .op("CR_ReviveAfterDelay", &GameplayController::CR_ReviveAfterDelay)
        .op("RevivePlayer", &GameplayController::RevivePlayer)
        .op("ShowLoadFailure", &GameplayController::ShowLoadFailure);
}

namespace {

// Hold reasons of this controller. Other parts of the level name their own.
const char* const kHud = "hud";  // HUD_Status(false) until HUD_Status(true)
const char* const kEnd = "end";  // the level is ending: halted, no controls

const std::string kVehicleAddress = "Assets/_Project/AdressableAssets/prefabs/PlayerVehicles/";

void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

std::string BoolText(bool b) {
    return b ? "True" : "False";
}

void LoadInterstitial() {
    MediationHandler::Call([](MediationHandler& m) { m.LoadInterstitial(); });
}

}  // namespace

LevelsData* GameplayController::LevelData() {
    GameManager* gm = Toolbox::GameManager();
    return gm ? gm->leveldata.get() : nullptr;
}

// ---- holding the bus ----

void GameplayController::Hold(const std::string& reason, HoldEffect effect) {
    hold.Hold(reason, effect);
    ApplyHold();
}

void GameplayController::Release(const std::string& reason) {
    hold.Release(reason);
    ApplyHold();
}

void GameplayController::ApplyHold() {
    if (Rigidbody* rb = selectedvehiclerigidbody.get()) {
        rb->drag = hold.drag();
        rb->isKinematic = hold.kinematic();
    }
    // A bus whose engine is off cannot be driven, so its controls stay hidden
    // whatever else is held or released.
    VehicleController* vc = selectedvehicleController.get();
    bool engineOff = vehiclePlaced_ && vc && !vc->engineRunning;
    if (HUDListner* hud = Toolbox::HUDListner()) {
        hud->Set_PlayerControls(!hold.controlsHidden() && !engineOff);
        hud->Set_PauseButton(!hold.pauseHidden());
    }
}

void GameplayController::HUD_Status(bool _val) {
    if (_val)
        Release(kHud);
    else
        Hold(kHud, {-1, false, true, true});
}

// ---- creation: fetch the bus ----

void GameplayController::Awake() {
    Toolbox::Set_GameplayScript(this);
    Time::setTimeScale(1);
    levelFail = isRevived = lvelcongrats = levelComplete = false;
    // A revive offer never outlives its attempt.
    if (GameManager* gm = Toolbox::GameManager()) gm->reviveplayer = false;
    // One source for the weather: the level's data. The weather screen's last
    // choice is brought in line, so nothing in the level reads another one.
    if (LevelsData* d = LevelData())
        if (DB* db = Toolbox::DB()) db->Prefs().lastSelectedweather = static_cast<int>(d->weather);
    FetchVehicle();
}

void GameplayController::FetchVehicle() {
    int vehicle = 0;
    if (DB* db = Toolbox::DB()) vehicle = db->Prefs().lastSelectedVehicle;
    vehicleLoad_ =
        Addressables::LoadAssetAsync(kVehicleAddress + std::to_string(vehicle) + ".prefab");
    Ref<GameplayController> self(this);
    vehicleLoad_->OnCompleted([self](AssetLoad& l) {
        if (GameplayController* c = self.get()) c->OnVehicleLoaded(l);
    });
}

void GameplayController::OnVehicleLoaded(AssetLoad& load) {
    auto* tmpl = load.resultAs<GameObject>();
    if (!load.succeeded || !tmpl) {
        Debug::Log("AdressableAssets Failed to Load");
        ShowLoadFailure("the bus");
        return;
    }
    GameObject* bus = Instantiate(tmpl);
    SelectedVehiclePrefab = bus;
    bus->SetActive(false);
    if (!LevelDataMatchesChoice()) {
        ShowLoadFailure("the level data");
        return;
    }
    Show(Levelmanager, true);
}

// The level data the menus fetched must be the chosen level's: a failed fetch
// leaves the previous level's data (or none) in place.
bool GameplayController::LevelDataMatchesChoice() const {
    LevelsData* d = LevelData();
    if (!d) return false;
    DB* db = Toolbox::DB();
    if (!db) return true;
    const Prefs_Data& p = db->Prefs();
    const std::string suffix = "LevelMode" + std::to_string(p.lastSelectedGameMode) + "/" +
                               std::to_string(p.Get_LastSelectedLevelOfCurrentGameMode());
    const std::string& name = d->resourceName;
    std::string bare = name;
    if (bare.size() > 6 && bare.compare(bare.size() - 6, 6, ".asset") == 0)
        bare.resize(bare.size() - 6);
    return bare.size() >= suffix.size() &&
           bare.compare(bare.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// ---- start of the attempt ----

void GameplayController::Start() {
    if (SoundsManager* s = Toolbox::Soundmanager()) {
        s->Stop_PlayingMusic();
        s->PlaySound(s->CarLock.get());
    }
    if (GameManager* gm = Toolbox::GameManager()) {
        int level = 0;
        if (DB* db = Toolbox::DB()) level = db->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
        std::string mode = gm->Get_CurGameModeName();
        // Nothing leaves the machine: the composed texts go to the debug log.
        for (const std::string& text : {gm->FBAnalytic_EventLevel_Started(mode, level),
                                        gm->Analytics_ProgressionEvent_Start(mode, level)})
            if (!text.empty()) Debug::Log("Analytics: " + text);
    }
    // The desktop game shows the same on-screen controls (used with the mouse,
    // tilt from keys or a controller), so they stay on everywhere.
    VehicleSettings::mobileControllerEnabled = true;
}

// ---- placing the bus ----

void GameplayController::spawnvehicle() {
    GameObject* bus = SelectedVehiclePrefab.get();
    if (!bus) {
        ShowLoadFailure("the bus");
        return;
    }
    if (Transform* sp = vehiclespawnpoint.get()) {
        bus->transform()->setPosition(sp->position());
        bus->transform()->setRotation(sp->rotation());
    }
    // The route's tagged objects speak to the bus through its trigger router,
    // which the level gives every bus (the menus show the same prefab without).
    // So do its passenger gadgets (doors and walking paths, the door view, a
    // ticket gate in each door it carries), found on the prefab's parts by name.
    // And its lamps (brake, reverse, indicators) their switch.
    for (const char* c :
         {"PlayerTriggerListener", "BusGadgets", "PassengerCameraHandler", "IndicatorsLights"})
        if (!bus->GetComponent(c)) bus->AddComponent(c);
    if (Transform* gates = bus->transform()->Find("TicketGates"))
        for (int i = 0; i < gates->childCount(); ++i) {
            GameObject* g = gates->GetChild(i)->gameObject();
            if (!g->GetComponent("TicketCollector")) g->AddComponent("TicketCollector");
        }
    bus->SetActive(true);
    selectedvehiclerigidbody = bus->GetComponent<Rigidbody>();
    selectedvehicleController = bus->GetComponent<VehicleController>();
    if (VehicleController* vc = selectedvehicleController.get()) {
        if (LevelsData* d = LevelData()) {
            vc->fuelTankCapacity = d->fuelTankCapacity;
            vc->fuelTank = d->FuelTank;
            vc->fuelConsumptionRate = d->fuelConsumptionRate;
        }
    }
    if (LevelsData* d = LevelData()) {
        if (d->IsRaining) Show(Rain, true);
        if (d->IsSpeedLimit)
            if (HUDListner* hud = Toolbox::HUDListner()) Show(hud->Speedlimitwarning, true);
    }
    Show(Vehiclecamera, true);
    // The scene's minimap views are listed here when the scene names them;
    // otherwise every view of the scene follows the bus. A view without its
    // own screen element draws into the HUD's minimap frame.
    std::vector<MinimapView*> views;
    for (auto& m : miniMAP)
        if (MinimapView* v = m.get()) views.push_back(v);
    if (miniMAP.empty()) views = FindObjectsOfType<MinimapView>();
    GameObject* frame = GameObject::Find("MinimapFrame");
    if (!views.empty() && !bus->GetComponent<MinimapMarker>()) {
        auto* mark = bus->AddComponent<MinimapMarker>();
        mark->icon = "builtin/circle";
        mark->color = {1, 0.78f, 0.1f, 1};
        mark->iconSize = 22;
    }
    for (MinimapView* v : views) {
        v->SetTarget(bus);
        if (!v->viewportElement && frame) v->viewportElement = frame->GetComponent<RectTransform>();
    }
    // The scene offers the tutorial; the level's data says whether it is a
    // first-time level, so the tutorial is not repeated on every day level.
    LevelsData* data = LevelData();
    if (gametutorial && (!data || data->FirstTimeTutorial))
        if (HUDListner* hud = Toolbox::HUDListner()) Show(hud->Tutorial, true);
    vehiclePlaced_ = true;
    ApplyHold();
    Debug::Log("Vehicle placed at the spawn point");
}

// ---- completion ----

void GameplayController::LevelComplete_Delay(float delay) {
    // Callers check lvelcongrats; the sequence itself also refuses after any
    // ending, so a finish reached after a failure (or twice) changes nothing.
    if (lvelcongrats || levelComplete || levelFail) return;
    StartCoroutine("LevelComplete_Delay", CompletionSequence(delay));
}

Routine GameplayController::CompletionSequence(float delay) {
    LoadInterstitial();
    Debug::Log("LevelCompleteHandling");
    lvelcongrats = true;
    Hold(kEnd, {endDrag, false, true, true});
    co_await WaitForSeconds{1};
    HUDListner* hud = Toolbox::HUDListner();
    if (hud) Show(hud->ObjectiveClear, true);
    co_await WaitForSeconds{delay + 1};
    if ((hud = Toolbox::HUDListner())) Show(hud->ObjectiveClear, false);
    LevelCompleteHandling();
    // The end no longer asks for drag: back to the free drag unless another
    // reason still holds the bus.
    Hold(kEnd, {-1, false, true, true});
}

void GameplayController::LevelCompleteHandling() {
    if (levelComplete || levelFail) return;
    levelComplete = true;
    Show(SelectedVehiclePrefab, false);
    Hold(kEnd, {endDrag, false, true, true});
    HUDListner* hud = Toolbox::HUDListner();
    if (!hud) return;
    bool rated = true;
    int level = 0;
    if (DB* db = Toolbox::DB()) {
        rated = db->Prefs().appRated;
        level = db->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
    }
    if (!rated && (level == 2 || level == 5))
        Show(hud->RateUs_Panel, true);
    else
        Show(hud->CompletePanel, true);
}

// ---- failure ----

void GameplayController::LevelFail_Delay(float delay) {
    if (levelComplete || levelFail || lvelcongrats) return;
    Debug::Log("LevelFail_Delay");
    levelFail = true;
    Hold(kEnd, {endDrag, false, false, false});
    if (HUDListner* hud = Toolbox::HUDListner()) Show(hud->MissionFailtext, true);
    LoadInterstitial();
    Invoke("LevelFailHandling", delay);
}

void GameplayController::LevelFailHandling() {
    Debug::Log("LevelFailHandling " + BoolText(levelComplete) + " " + BoolText(levelFail));
    HUDListner* hud = Toolbox::HUDListner();
    if (hud) Show(hud->MissionFailtext, false);
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->levelFail.get());
    Hold(kEnd, {endDrag, false, true, true});
    // The first failure of an attempt offers the revive; the fail panel comes
    // when the offer is declined, runs out, or was made already.
    if (!reviveOffered_ && !isRevived && !levelComplete && !lvelcongrats && hud &&
        hud->RevivePanel) {
        CR_Revive();
        return;
    }
    if (GameManager* gm = Toolbox::GameManager()) gm->reviveplayer = false;
    if (hud) {
        Show(hud->RevivePanel, false);
        Show(hud->FailPanel, true);
    }
}

// ---- revive ----

void GameplayController::CR_Revive() {
    if (levelComplete || lvelcongrats) return;  // a completed level has nothing to revive
    reviveOffered_ = true;
    // The offer takes the place of the pending failure: declining it shows the
    // fail panel, so the scheduled one must not fire behind the offer.
    CancelInvoke("LevelFailHandling");
    HUD_Status(false);
    if (HUDListner* hud = Toolbox::HUDListner()) {
        Show(hud->MissionFailtext, false);
        Show(hud->RevivePanel, true);
    }
    if (GameManager* gm = Toolbox::GameManager()) gm->reviveplayer = true;
}

void GameplayController::CR_ReviveAfterDelay() {
    StartCoroutine("CR_ReviveAfterDelay", ReviveAfterDelay());
}

Routine GameplayController::ReviveAfterDelay() {
    co_await WaitForSeconds{1};
    CR_Revive();
}

bool GameplayController::CanRevive() const {
    if (!reviveOffered_ || isRevived || levelComplete || lvelcongrats) return false;
    HUDListner* hud = Toolbox::HUDListner();
    return !(hud && hud->FailPanel && hud->FailPanel->activeSelf());
}

void GameplayController::RevivePlayer() {
    if (!CanRevive()) return;
    CancelInvoke("LevelFailHandling");
    Time::setTimeScale(1);
    levelFail = false;
    isRevived = true;
    if (GameManager* gm = Toolbox::GameManager()) gm->reviveplayer = false;
    if (HUDListner* hud = Toolbox::HUDListner()) {
        Show(hud->MissionFailtext, false);
        Show(hud->RevivePanel, false);
    }
    // An empty tank would fail the level again on the next step.
    if (VehicleController* vc = selectedvehicleController.get(); vc && vc->fuelTank <= 0) {
        float full = vc->fuelTankCapacity;
        if (LevelsData* d = LevelData(); d && d->fuelTankCapacity > 0) full = d->fuelTankCapacity;
        vc->fuelTankCapacity = full;
        vc->fuelTank = full;
    }
    // The failure's halt goes with it; what else holds the bus still holds it.
    Release(kEnd);
    HUD_Status(true);
    if (GameManager* gm = Toolbox::GameManager()) {
        int level = 0;
        if (DB* db = Toolbox::DB()) level = db->Prefs().Get_LastSelectedLevelOfCurrentGameMode();
        gm->FBAnalytic_EventDesign(gm->Get_CurGameModeName() + "_" + std::to_string(level));
    }
}

// ---- a load that failed ----

void GameplayController::ShowLoadFailure(const std::string& what) {
    if (loadFailed_) return;
    loadFailed_ = true;
    Debug::Log("Level could not start: " + what + " could not be loaded");
    if (Text* t = LoadFailText.get())
        t->text = "Sorry, " + what + " could not be loaded.\nPlease go back and try again.";
    Show(LoadFailPanel, true);
}

}  // namespace kb
