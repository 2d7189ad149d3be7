// The chase's car shop, shown before a game: one car at a time spinning on a
// stand under the shop's camera, its four stats as bars, its price or "GO!",
// the stored money; next and previous change the car, select buys a locked
// car or starts the game with an unlocked one.
//
// What must stay true:
// - A purchase takes exactly the car's price from the stored money and stores
//   the unlock under the car's lock key (the shown copy's name, which is the
//   template's name every time); a car that costs more changes nothing.
// - The current car is always an index of the list (clamped when read from
//   the stored settings); an empty list, a missing stat bar or a stat scale of
//   0 are logged or shown as empty, never a fault.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVGameController;

struct ShopItem {
    KB_RECORD(ShopItem)
    Ref<GameObject> itemIcon;
    int lockState = 0;
    int price = 0;
};

class QRVShop : public Component {
    KB_TYPE(QRVShop, kb::Component)
  public:
    Ref<QRVGameController> gameController;
    int moneyLeft = 0;
    Ref<GameObject> moneyText;
    Ref<GameObject> priceText;
    std::string moneySign = "$";
    std::string moneyKey = "Money";
    int currentItem = 0;
    std::string currentItemKey = "CurrentCar";
    std::vector<ShopItem> items;
    Ref<GameObject> currentIcon;
    Ref<GameObject> unlockEffect;
    Ref<GameObject> buttonNextItem, buttonPrevItem, buttonSelectItem;
    std::string changeItemButton = "Horizontal";
    std::string selectItemButton = "Submit";
    bool buttonPressed = false;
    Ref<GameObject> shopCamera;
    Ref<Transform> itemIconPosition;
    float itemSpinSpeed = 100;
    float itemRotation = 0;
    float speedMax = 0, rotateSpeedMax = 0, healthMax = 0, damageMax = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ChangeItem(int d);
    void SelectItem();
    // The lock key of item i: the name its shop copy carries.
    std::string LockKey(int i) const;

  private:
    void ShowMoney();
    void ShowStats(const GameObject* car);
    void DropIcon();
};

}  // namespace kb::Tramond
