/*
 * Drives the vehicle shop: shows one vehicle at a time, sells it, and starts the chosen level.
 * OnEnable, Next, Prev and ShowBus set curVehicleIndex and call ShowVehicle, which loads the model
 * and the data separately; the data callback fills in the price, stores the selection and calls
 * SetButtons for the lock state. Play then loads the LevelsData for the saved mode and level into
 * GameManager, and two timed calls show ads and move to the next screen. OnDisable cancels those
 * timers and detaches the vehicle loads held in loads_.
 */
#include "menus/GunSelectionListner.h"

#include "ads/MediationHandler.h"
#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/LowCoinVehicleBuy.h"
#include "menus/MainMenuListner.h"
#include "menus/MenuCommon.h"
#include "menus/ModeSelectionListner.h"
#include "menus/UIManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace kb {

KB_REFLECT(GunSelectionListner) {
    t.field("next", &GunSelectionListner::next)
        .field("prev", &GunSelectionListner::prev)
        .field("unlockVehicle", &GunSelectionListner::unlockVehicle)
        .field("play", &GunSelectionListner::play)
        .field("Back", &GunSelectionListner::Back)
        .field("lockPanel", &GunSelectionListner::lockPanel)
        .field("unlockBtn", &GunSelectionListner::unlockBtn)
        .field("vehicleCost", &GunSelectionListner::vehicleCost)
        .field("BarHover", &GunSelectionListner::BarHover)
        .field("vehicleSpawnPosition", &GunSelectionListner::vehicleSpawnPosition)
        .field("curVehicleIndex", &GunSelectionListner::curVehicleIndex)
        .field("attributeFillImg", &GunSelectionListner::attributeFillImg)
        .field("attributeValue", &GunSelectionListner::attributeValue)
        .op("OnPress_Next", &GunSelectionListner::OnPress_Next)
        .op("OnPress_Prev", &GunSelectionListner::OnPress_Prev)
        .op("ShowBus", &GunSelectionListner::ShowBus)
        .op("OnPress_UnlockVehicle", &GunSelectionListner::OnPress_UnlockVehicle)
        .op("OnPress_Play", &GunSelectionListner::OnPress_Play)
        .op("OnPress_Back", &GunSelectionListner::OnPress_Back)
        .op("OnPress_WatchVideo", &GunSelectionListner::OnPress_WatchVideo)
        .op("rewardcoins", &GunSelectionListner::rewardcoins)
        .op("showvideo", &GunSelectionListner::showvideo)
        .op("Unlockweapon", &GunSelectionListner::Unlockweapon)
        .op("OnPress_3DView", &GunSelectionListner::OnPress_3DView)
        .op("add", &GunSelectionListner::add)
        .op("Delay_Due_to_Ad", &GunSelectionListner::Delay_Due_to_Ad);
}

namespace {
const char* kPrefix = "Assets/_Project/AdressableAssets/";
}

// Vehicle 2 gives "Assets/_Project/AdressableAssets/ScriptableObj/Vehicles/2.asset". The number is
// the zero-based vehicle index, so the assets must be numbered in the order of vehiclesUnlocked.
std::string GunSelectionListner::VehicleDataAddress(int n) {
    return std::string(kPrefix) + "ScriptableObj/Vehicles/" + std::to_string(n) + ".asset";
}
std::string GunSelectionListner::VehicleModelAddress(int n) {
    return std::string(kPrefix) + "prefabs/PlayerVehicles/" + std::to_string(n) + ".prefab";
}
// GameManager::StartDirectPlay uses this too, so both ways into a level find the same asset: mode
// 3, level 7 ends in "LevelMode3/7.asset".
std::string GunSelectionListner::LevelDataAddress(int mode, int level) {
    return std::string(kPrefix) + "ScriptableObj/LevelsData/LevelMode" + std::to_string(mode) +
           "/" + std::to_string(level) + ".asset";
}

int GunSelectionListner::VehicleCount() const {
    DB* db = Toolbox::DB();
    return db ? static_cast<int>(db->Prefs().vehiclesUnlocked.size()) : 0;
}

void GunSelectionListner::OnEnable() {
    if (DB* db = Toolbox::DB()) curVehicleIndex = db->Prefs().lastSelectedVehicle;
    ShowVehicle();
    if (UIManager* ui = Toolbox::UIManager()) ui->UpdateTxts();
    if (GameObject* p = vehicleSpawnPosition.get()) p->SetActive(true);
}

void GunSelectionListner::OnDisable() {
    // Drops a pending add or Delay_Due_to_Ad, so neither acts for a screen that has been left.
    CancelInvoke();
    StopAllCoroutines();
    // The last vehicle loads may still finish; without a handler they no longer change this
    // screen. The level load from OnPress_Play is not in loads_ and so keeps its handler.
    for (auto& l : loads_) l->OnCompleted(nullptr);
    loads_.clear();
}

void GunSelectionListner::ShowVehicle() {
    int i = curVehicleIndex;
    Ref<GunSelectionListner> self(this);
    auto model = Addressables::LoadAssetAsync(VehicleModelAddress(i));
    model->OnCompleted([self](AssetLoad& l) {
        GunSelectionListner* s = self.get();
        if (!s) return;
        auto* tmpl = l.resultAs<GameObject>();
        if (!l.succeeded || !tmpl) {
            Debug::Log("AdressableAssets Failed to Load");
            return;
        }
        // The old model is removed only once the new one is in hand, so a failed load leaves the
        // previous vehicle on view.
        if (GameObject* old = s->spawnedVehicleObj.get()) {
            old->SetActive(false);  // gone from view at once; deleted at the frame's end
            Destroy(old);
        }
        GameObject* point = s->vehicleSpawnPosition.get();
        Transform* parent = point ? point->transform() : nullptr;
        GameObject* v = parent ? Instantiate(tmpl, parent->position(), parent->rotation(), parent)
                               : Instantiate(tmpl);
        // The drivable prefab is shown, not driven: on the turntable it neither
        // falls (the stage floor has no collider) nor moves off on its wheels.
        if (auto* rb = v->GetComponent<Rigidbody>()) rb->isKinematic = true;
        if (auto* vc = v->GetComponent<VehicleController>()) vc->setEnabled(false);
        v->SetActive(true);
        s->spawnedVehicleObj = v;
    });
    auto data = Addressables::LoadAssetAsync(VehicleDataAddress(i));
    // i is copied at request time, so the highlight, the stored selection and the lock state
    // belong to the vehicle whose data arrived, even if curVehicleIndex has moved on.
    data->OnCompleted([self, i](AssetLoad& l) {
        GunSelectionListner* s = self.get();
        if (!s) return;
        auto* d = l.resultAs<GunSelection_Gun>();
        if (!l.succeeded || !d) {
            Debug::Log("AdressableAssets Failed to Load");
            return;
        }
        s->vehiclesData = d;
        if (Text* c = s->vehicleCost.get()) c->text = std::to_string(d->cost);
        // All highlights go off before one goes on, so the previous one does not stay lit;
        // BarHover may be shorter than the vehicle list, hence the range test.
        for (auto& h : s->BarHover)
            if (GameObject* g = h.get()) g->SetActive(false);
        if (i >= 0 && i < static_cast<int>(s->BarHover.size()))
            if (GameObject* g = s->BarHover[static_cast<size_t>(i)].get()) g->SetActive(true);
        DB* db = Toolbox::DB();
        if (!db) return;
        // Viewing a vehicle is enough to store it, locked or not, and OnEnable reopens the shop on
        // it.
        db->Prefs().lastSelectedVehicle = i;
        const auto& unlocked = db->Prefs().vehiclesUnlocked;
        s->SetButtons(i >= 0 && i < static_cast<int>(unlocked.size()) &&
                      unlocked[static_cast<size_t>(i)]);
    });
    loads_ = {model, data};
}

// u is true for an unlocked vehicle. Play needs that and godirectshopfromMenu off; the lock items
// and the price show only while locked. An unlocked vehicle seen with that flag on therefore shows
// neither Play nor the unlock items.
void GunSelectionListner::SetButtons(bool u) {
    GameManager* gm = Toolbox::GameManager();
    bool fromMenu = gm && gm->godirectshopfromMenu;
    if (GameObject* p = play.get()) p->SetActive(u && !fromMenu);
    for (GameObject* g : {unlockVehicle.get(), lockPanel.get(), unlockBtn.get()})
        if (g) g->SetActive(!u);
    if (Text* c = vehicleCost.get()) c->gameObject()->SetActive(!u);
}

void GunSelectionListner::OnPress_Next() {
    PlayClick();
    int n = VehicleCount();
    if (n == 0) return;
    curVehicleIndex = curVehicleIndex + 1 >= n ? 0 : curVehicleIndex + 1;
    ShowVehicle();
}

void GunSelectionListner::OnPress_Prev() {
    PlayClick();
    int n = VehicleCount();
    // Needed before the step: with 0 vehicles the wrap below would give -1. With 3 vehicles, index
    // 0 goes to 2, and OnPress_Next takes 2 back to 0.
    if (n == 0) return;
    curVehicleIndex = curVehicleIndex - 1 < 0 ? n - 1 : curVehicleIndex - 1;
    ShowVehicle();
}

void GunSelectionListner::ShowBus(int _index) {
    PlayClick();
    curVehicleIndex = _index;
    ShowVehicle();
    DB* db = Toolbox::DB();
    if (!db) return;
    const auto& unlocked = db->Prefs().vehiclesUnlocked;
    // Sets the buttons at once from the saved state instead of waiting for the data load, whose
    // callback sets them again. An index out of range counts as locked.
    SetButtons(_index >= 0 && _index < static_cast<int>(unlocked.size()) &&
               unlocked[static_cast<size_t>(_index)]);
}

void GunSelectionListner::OnPress_UnlockVehicle() {
    PlayClick();
    DB* db = Toolbox::DB();
    GunSelection_Gun* d = vehiclesData.get();
    if (!db || !d) return;  // the price has not arrived yet: nothing to buy
    Prefs_Data& p = db->Prefs();
    if (p.goldCoins >= d->cost) {
        // Tested before the coins are taken, so a bad index costs nothing. A balance equal to the
        // price is enough: 500 coins against a cost of 500 leaves 0.
        if (curVehicleIndex < 0 || curVehicleIndex >= static_cast<int>(p.vehiclesUnlocked.size()))
            return;
        p.goldCoins -= d->cost;
        p.vehiclesUnlocked[static_cast<size_t>(curVehicleIndex)] = true;
        if (UIManager* ui = Toolbox::UIManager()) ui->UpdateTxts();
        SetButtons(true);
        return;
    }
    UIManager* ui = Toolbox::UIManager();
    GameObject* panel = ui ? ui->LowCoinUnlockCar_Panel.get() : nullptr;
    if (!panel) return;
    panel->SetActive(true);
    if (auto* low = panel->GetComponent<LowCoinVehicleBuy>()) low->curVehicle = curVehicleIndex;
}

void GunSelectionListner::OnPress_Play() {
    DB* db = Toolbox::DB();
    if (db) db->Prefs().lastSelectedVehicle = curVehicleIndex;
    PlayClick();
    DesignEvent("GunSelection_Press_Play", true);
    if (db) {
        const Prefs_Data& p = db->Prefs();
        auto load = Addressables::LoadAssetAsync(
            LevelDataAddress(p.lastSelectedGameMode, p.Get_LastSelectedLevelOfCurrentGameMode()));
        // Held by the game manager's field, not by this screen: the level data
        // must arrive even though the screen is hidden before it does.
        load->OnCompleted([](AssetLoad& l) {
            auto* d = l.resultAs<LevelsData>();
            if (!l.succeeded || !d) {
                Debug::Log("AdressableAssets Failed to Load");
                return;
            }
            if (GameManager* gm = Toolbox::GameManager()) gm->leveldata = d;
        });
    }
    // Timeline after Play: overlay now, ads at 1 s, overlay off and next screen at 4 s. Both timed
    // methods are named as text, so a rename must change these strings too.
    ShowLoadingOverlay(true);
    Invoke("add", 1);
    Invoke("Delay_Due_to_Ad", 4);
}

void GunSelectionListner::add() {
    MediationHandler::Call([](MediationHandler& m) {
        m.ShowInterstitial();
        m.hideSmallBanner();
        m.ShowMediumBanner(BannerPosition::TopLeft);
    });
}

void GunSelectionListner::Delay_Due_to_Ad() {
    ShowLoadingOverlay(false);
    if (UIManager* ui = Toolbox::UIManager()) ui->ShowNextUI();
}

void GunSelectionListner::OnPress_Back() {
    UIManager* ui = Toolbox::UIManager();
    if (ui) {
        if (ui->directShowingShop)
            ui->DirectShowMain();
        else
            ui->Go_BackFromWeaponselection();
        ui->ShowPrevUI();
    }
    DesignEventOnly("GunSelection_Press_Back");
    PlayClick();
    // Cleared on the way out, or SetButtons would go on hiding Play for unlocked vehicles on the
    // next visit.
    if (GameManager* gm = Toolbox::GameManager()) gm->godirectshopfromMenu = false;
}

void GunSelectionListner::OnPress_WatchVideo() {
    PlayClick();
    RequestRewardedVideo(this);
}
void GunSelectionListner::showvideo() {
    // The reward is passed as a method name, so renaming rewardcoins must change this string and
    // its registration.
    ShowRewardedVideoNow(this, "rewardcoins");
}

void GunSelectionListner::rewardcoins() {
    GiveVideoCoins();
}

void GunSelectionListner::Unlockweapon() {
    UIManager* ui = Toolbox::UIManager();
    ShowPopupMessage(
        ui ? ui->MessagePopup.get() : nullptr,
        "This Weapon is Unlocked Just for Try, Now you can play the Level with this weapon.",
        "WEAPON UNLOCK FOR TRY");
}

void GunSelectionListner::OnPress_3DView(bool) {
    DesignEvent("OnPress_3DView", true);
}

}  // namespace kb
