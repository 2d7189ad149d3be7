// One attempt at a level: fetches the chosen bus, places it at the level's
// spawn point once the level object has arrived, keeps the flags that say where
// the attempt stands, and carries out its two endings (the timed completion
// that leads to the complete or rate panel, the timed failure that leads to
// the fail panel).
//
// What must stay true:
// - An attempt ends once: the completion sequence refuses to start while any
//   end flag (lvelcongrats, levelComplete, levelFail) is set, and a failure
//   refuses while any is set; LevelCompleteHandling refuses after either end.
// - The first failure of an attempt offers the revive (revive panel) in place
//   of the fail panel; a revive, once per attempt, takes the failure back
//   whole: the pending fail, the halt, slow motion, an empty tank.
// - The bus's drag, its kinematic switch and the shown controls have one
//   owner, `hold` (see VehicleHold): every part of the level holds and
//   releases the bus through a reason of its own, never by writing them.
// - A load that fails (bus, level data, level object, environment) never
//   leaves a dead scene: the player gets a message naming what failed and a
//   button back to the menu.
// - Waits run on scaled game time: a paused game holds them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "level/LevelHandler.h"
#include "level/VehicleHold.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/vehicle.h"

namespace kb {

class AssetLoad;
class AudioSource;
class HUDListner;
class MinimapView;
class Text;
class LevelsData;

class GameplayController : public Component {
    KB_TYPE(GameplayController, kb::Component)
  public:
    Ref<GameObject> Vehiclecamera;
    std::vector<Ref<MinimapView>> miniMAP;
    Ref<AudioSource> Brakesound;
    Ref<GameObject> SelectedVehiclePrefab;
    Ref<GameObject> Levelmanager;
    Ref<GameObject> Rain;
    std::vector<Ref<GameObject>> Passengerslist;
    int Totalpassengercontain = 0;
    bool lvelcongrats = false;
    bool levelComplete = false;
    bool levelFail = false;
    bool levelpaused = false;
    bool reachedbusstop = false;
    bool isRevived = false;
    Ref<Rigidbody> selectedvehiclerigidbody;
    Ref<VehicleController> selectedvehicleController;
    Ref<Transform> vehiclespawnpoint;
    bool gametutorial = false;
    Ref<LevelHandler> levelhandler;

    // Scene settings of ours: the panel that says a load failed (with a way
    // back to the menu) and its text; the drag that halts the bus at the end.
    Ref<GameObject> LoadFailPanel;
    Ref<Text> LoadFailText;
    float endDrag = 10;

    // Reasons the bus is held for; the level's parts hold and release through
    // Hold/Release so that no part releases a bus another still holds.
    VehicleHold hold;
    void Hold(const std::string& reason, HoldEffect effect);
    void Release(const std::string& reason);
    // Writes the hold's drag, kinematic switch and control visibility to the
    // bus and the HUD (called by Hold and Release; harmless at any time).
    void ApplyHold();

    // Properties: read and write the field, nothing else.
    bool LevelComplete() const { return levelComplete; }
    void LevelComplete(bool v) { levelComplete = v; }
    bool LevelFail() const { return levelFail; }
    void LevelFail(bool v) { levelFail = v; }
    bool IsRevived() const { return isRevived; }
    void IsRevived(bool v) { isRevived = v; }
    Transform* Vehiclespawnpoint() const { return vehiclespawnpoint.get(); }
    void Vehiclespawnpoint(Transform* t) { vehiclespawnpoint = t; }
    Rigidbody* Selectedvehiclerigidbody() const { return selectedvehiclerigidbody.get(); }
    void Selectedvehiclerigidbody(Rigidbody* r) { selectedvehiclerigidbody = r; }
    bool Gametutorial() const { return gametutorial; }
    void Gametutorial(bool v) { gametutorial = v; }
    bool Lvelcongrats() const { return lvelcongrats; }
    void Lvelcongrats(bool v) { lvelcongrats = v; }
    VehicleController* SelectedvehicleController() const { return selectedvehicleController.get(); }
    void SelectedvehicleController(VehicleController* c) { selectedvehicleController = c; }
    bool Levelpaused() const { return levelpaused; }
    void Levelpaused(bool v) { levelpaused = v; }
    bool Reachedbusstop() const { return reachedbusstop; }
    void Reachedbusstop(bool v) { reachedbusstop = v; }
    LevelHandler* Levelhandler() const { return levelhandler.get(); }
    void Levelhandler(LevelHandler* h) { levelhandler = h; }

    void Awake() override;
    void Start() override;

    void FetchVehicle();
    void spawnvehicle();
    void HUD_Status(bool _val);
    void LevelComplete_Delay(float delay);
    void LevelCompleteHandling();
    void LevelFail_Delay(float delay);
    void LevelFailHandling();
    void CR_Revive();
    void CR_ReviveAfterDelay();
    void RevivePlayer();
    // True while the revive offer of this attempt is open: offered, not taken,
    // not declined (the fail panel is not up), the level not completed. A
    // revive is charged only when this holds, so the charge buys the revive.
    bool CanRevive() const;

    // A load of `what` failed: log it, show the load-failure panel with a way
    // back, and go no further. Used by the level's loaders too.
    void ShowLoadFailure(const std::string& what);
    // True once the bus stands at the spawn point.
    bool vehiclePlaced() const { return vehiclePlaced_; }
    // The level data in use (the game manager's), or null.
    static LevelsData* LevelData();

  private:
    Routine CompletionSequence(float delay);
    Routine ReviveAfterDelay();
    void OnVehicleLoaded(AssetLoad& load);
    bool LevelDataMatchesChoice() const;
    std::shared_ptr<AssetLoad> vehicleLoad_;
    bool vehiclePlaced_ = false;
    bool loadFailed_ = false;
    bool reviveOffered_ = false;  // the revive was offered in this attempt
};

}  // namespace kb
