// The vehicle screen: one vehicle at a time on its display point, its price
// while locked; browse, buy with coins, coins for a video, and Play, which
// loads the chosen level's data and moves on to the gameplay loading screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menus/GunSelection_Gun.h"
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class GunSelectionListner : public Component {
    KB_TYPE(GunSelectionListner, kb::Component)
  public:
    Ref<GameObject> next, prev, unlockVehicle, play, Back;
    Ref<GameObject> lockPanel, unlockBtn;
    Ref<Text> vehicleCost;
    std::vector<Ref<GameObject>> BarHover;
    Ref<GameObject> vehicleSpawnPosition;
    Ref<GameObject> spawnedVehicleObj;
    int curVehicleIndex = 0;
    Ref<GunSelection_Gun> vehiclesData;
    std::vector<Ref<Image>> attributeFillImg;
    std::vector<Ref<Text>> attributeValue;

    void OnEnable() override;
    void OnDisable() override;

    void OnPress_Next();
    void OnPress_Prev();
    void ShowBus(int _index);
    void OnPress_UnlockVehicle();
    void OnPress_Play();
    void OnPress_Back();
    void OnPress_WatchVideo();
    void rewardcoins();
    void showvideo();
    void Unlockweapon();
    void OnPress_3DView(bool _Val);
    void add();
    void Delay_Due_to_Ad();

    static std::string VehicleDataAddress(int n);
    static std::string VehicleModelAddress(int n);
    static std::string LevelDataAddress(int mode, int level);

  private:
    int VehicleCount() const;
    void ShowVehicle();
    void SetButtons(bool unlocked);
    // Loads still in flight when the screen is hidden are dropped, not applied.
    std::vector<std::shared_ptr<AssetLoad>> loads_;
};

}  // namespace kb
