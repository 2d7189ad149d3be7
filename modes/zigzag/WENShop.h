// The zigzag vehicle shop: the stored money, one button per vehicle showing
// its price until it is bought, and the stored choice of vehicle that the
// next run drives.
//
// What must stay true:
// - A purchase takes exactly the item's price from the stored money and
//   stores the unlock under the item's own key; an item that costs more than
//   the money left changes nothing.
// - An index from a button or from the stored choice that lies outside the
//   item list is clamped to it (the stored one) or refused with a log line
//   (a button's); an empty list shows the money and nothing else.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

struct ShopItem {
    KB_RECORD(ShopItem)
    Ref<GameObject> itemButton;
    int lockState = 0;
    int costToUnlock = 10000;
    std::string unlockKey = "Van1Unlock";
};

class WENShop : public Component {
    KB_TYPE(WENShop, kb::Component)
  public:
    int moneyLeft = 0;
    Ref<GameObject> moneyText;
    std::string moneyTextSuffix = "$";
    std::string moneyKey = "Money";
    std::vector<ShopItem> shopItems;
    int currentItem = 0;
    std::string currentItemKey = "CurrentPlayer";
    Color unselectedColor{0.6f, 0.6f, 0.6f, 1};
    Color selectedColor = Color::white();

    void Start() override;
    // The shop is shown again after a run: money and locks are read afresh.
    void OnEnable() override;

    void BuyItem(int i);
    void SelectItem(int i);
    void Refresh();

  private:
    void ShowMoney();
    void MakeCurrent(int i);
    bool started_ = false;
};

}  // namespace kb::Zigzag
