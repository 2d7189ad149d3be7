/*
 * Reads the money, the locks and the chosen item from Settings, shows them on the buttons, and
 * writes purchases and choices back. Start loads the money, brings the stored index into range and
 * ends in Refresh, which rereads each lock and redraws its button. BuyItem ends in Refresh too, so
 * a purchase shows at once.
 */
#include "modes/zigzag/WENShop.h"

#include <algorithm>

#include "modes/shared/ModeHelpers.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace kb::Zigzag {

KB_REFLECT(ShopItem) {
    t.field("itemButton", &ShopItem::itemButton)
        .field("lockState", &ShopItem::lockState)
        .field("costToUnlock", &ShopItem::costToUnlock)
        .field("unlockKey", &ShopItem::unlockKey);
}

KB_REFLECT(WENShop) {
    using S = WENShop;
    t.field("moneyLeft", &S::moneyLeft)
        .field("moneyText", &S::moneyText)
        .field("moneyTextSuffix", &S::moneyTextSuffix)
        .field("moneyKey", &S::moneyKey)
        .field("shopItems", &S::shopItems)
        .field("currentItem", &S::currentItem)
        .field("currentItemKey", &S::currentItemKey)
        .field("unselectedColor", &S::unselectedColor)
        .field("selectedColor", &S::selectedColor)
        .op("BuyItem", &S::BuyItem)
        .op("SelectItem", &S::SelectItem);
}

void WENShop::Start() {
    started_ = true;
    moneyLeft = Settings::GetInt(moneyKey, moneyLeft);
    ShowMoney();
    currentItem = Settings::GetInt(currentItemKey, currentItem);
    // The clamp needs at least one item: for an empty list its upper bound would be -1, below the
    // lower bound 0, which std::clamp does not allow. With three items a stored 7 becomes 2.
    if (shopItems.empty())
        Debug::Log("Zigzag shop: no items listed");
    else
        currentItem = std::clamp(currentItem, 0, static_cast<int>(shopItems.size()) - 1);
    Refresh();
}

void WENShop::OnEnable() {
    // An OnEnable that comes before the first Start does nothing, so the first load is not done
    // twice.
    if (started_) Start();
}

void WENShop::ShowMoney() {
    modes::SetText(moneyText.get(), "", std::to_string(moneyLeft) + moneyTextSuffix);
}

void WENShop::Refresh() {
    for (size_t i = 0; i < shopItems.size(); ++i) {
        ShopItem& item = shopItems[i];
        item.lockState = Settings::GetInt(item.unlockKey, item.lockState);
        GameObject* b = item.itemButton.get();
        if (!b) continue;
        auto* image = b->GetComponent<Image>();
        // The unselected colour goes on first; only an unlocked current item is recoloured below,
        // so a locked one never looks chosen.
        if (image) image->color = unselectedColor;
        Transform* price = b->transform()->Find("TextPrice");
        if (item.lockState >= 1) {
            if (price) price->gameObject()->SetActive(false);
            if (image && static_cast<int>(i) == currentItem) image->color = selectedColor;
        } else if (price) {
            price->gameObject()->SetActive(true);
            modes::SetText(price->gameObject(), "",
                           std::to_string(item.costToUnlock) + moneyTextSuffix);
        }
    }
}

void WENShop::MakeCurrent(int i) {
    currentItem = i;
    Settings::SetInt(currentItemKey, currentItem);
}

void WENShop::BuyItem(int i) {
    if (i < 0 || i >= static_cast<int>(shopItems.size())) {
        Debug::Log("Zigzag shop: no item " + std::to_string(i));
        return;
    }
    ShopItem& item = shopItems[static_cast<size_t>(i)];
    // The stored lock is read again before deciding, so an item already bought is selected without
    // being charged.
    item.lockState = Settings::GetInt(item.unlockKey, item.lockState);
    if (item.lockState >= 1) {
        MakeCurrent(i);
    } else if (item.costToUnlock <= moneyLeft) {
        item.lockState = 1;
        Settings::SetInt(item.unlockKey, 1);
        moneyLeft -= item.costToUnlock;
        Settings::SetInt(moneyKey, moneyLeft);
        ShowMoney();
        MakeCurrent(i);
    }
    Refresh();
}

void WENShop::SelectItem(int i) {
    if (i < 0 || i >= static_cast<int>(shopItems.size())) {
        Debug::Log("Zigzag shop: no item " + std::to_string(i));
        return;
    }
    MakeCurrent(i);
}

}  // namespace kb::Zigzag
