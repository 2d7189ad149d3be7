/*
 * Shows one car copy at a time and puts both buying and starting behind a single select action.
 * Opening reads the money and the current index from the settings, works out the bar scales and
 * then asks for a car change of 0 steps, which draws the first car; later steps come from the axis
 * or the reflected operation. Lock states are stored under each template's name, and the index is
 * stored only for an unlocked car. One reference tracks the copy on the stand, so the old copy is
 * dropped before a new one is made.
 */
#include "modes/chase/QRVShop.h"

#include <algorithm>

#include "modes/chase/QRVCar.h"
#include "modes/chase/QRVGameController.h"
#include "modes/shared/ModeHelpers.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb::Tramond {

KB_REFLECT(ShopItem) {
    t.field("itemIcon", &ShopItem::itemIcon)
        .field("lockState", &ShopItem::lockState)
        .field("price", &ShopItem::price);
}

KB_REFLECT(QRVShop) {
    using S = QRVShop;
    t.field("gameController", &S::gameController)
        .field("moneyLeft", &S::moneyLeft)
        .field("moneyText", &S::moneyText)
        .field("priceText", &S::priceText)
        .field("moneySign", &S::moneySign)
        .field("moneyKey", &S::moneyKey)
        .field("currentItem", &S::currentItem)
        .field("currentItemKey", &S::currentItemKey)
        .field("items", &S::items)
        .field("currentIcon", &S::currentIcon)
        .field("unlockEffect", &S::unlockEffect)
        .field("buttonNextItem", &S::buttonNextItem)
        .field("buttonPrevItem", &S::buttonPrevItem)
        .field("buttonSelectItem", &S::buttonSelectItem)
        .field("changeItemButton", &S::changeItemButton)
        .field("selectItemButton", &S::selectItemButton)
        .field("buttonPressed", &S::buttonPressed)
        .field("shopCamera", &S::shopCamera)
        .field("itemIconPosition", &S::itemIconPosition)
        .field("itemSpinSpeed", &S::itemSpinSpeed)
        .field("itemRotation", &S::itemRotation)
        .field("speedMax", &S::speedMax)
        .field("rotateSpeedMax", &S::rotateSpeedMax)
        .field("healthMax", &S::healthMax)
        .field("damageMax", &S::damageMax)
        .op("ChangeItem", &S::ChangeItem)
        .op("SelectItem", &S::SelectItem);
}

namespace {

// Reads the car off the template, not the spinning copy, so it also works for items that are not
// on show.
QRVCar* CarOf(const ShopItem& item) {
    GameObject* g = item.itemIcon.get();
    return g ? g->GetComponent<QRVCar>() : nullptr;
}

// A missing bar or image is skipped and the text is still tried. A value of 30 on a scale of 120
// fills 0.25 of the bar; a scale of 0 gives an empty bar instead of a division by zero.
void Bar(GameObject* root, const std::string& stat, float value, float scale) {
    if (!root) return;
    if (Transform* full = root->transform()->Find("Base/Stats/" + stat + "/Full"))
        if (auto* image = full->GetComponent<Image>())
            image->fillAmount = scale > 0 ? value / scale : 0.f;
    char buf[32];
    // The %g format drops trailing zeros, so 5.0 reads "5" and 2.5 stays "2.5".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    modes::SetText(root, "Base/Stats/" + stat + "/Text", buf);
}

}  // namespace

// An empty result means a bad index or an item without a template; SelectItem neither looks up nor
// sells anything under it.
std::string QRVShop::LockKey(int i) const {
    if (i < 0 || i >= static_cast<int>(items.size())) return {};
    GameObject* g = items[static_cast<size_t>(i)].itemIcon.get();
    return g ? g->name() : std::string();
}

void QRVShop::OnEnable() {
    if (!gameController) gameController = FindObjectOfType<QRVGameController>();
    modes::Show(shopCamera.get(), true);
    // The scene's value serves as the starting money until an amount has been stored.
    moneyLeft = Settings::GetInt(moneyKey, moneyLeft);
    ShowMoney();
    // Scales set in the scene win: only when all four are 0 is each taken as the highest value in
    // the list. Speeds of 40, 60 and 50 give a scale of 60, so the fastest car fills its bar.
    if (speedMax == 0 && rotateSpeedMax == 0 && healthMax == 0 && damageMax == 0) {
        for (const ShopItem& item : items)
            if (QRVCar* c = CarOf(item)) {
                speedMax = std::max(speedMax, c->speed);
                rotateSpeedMax = std::max(rotateSpeedMax, c->rotateSpeed);
                healthMax = std::max(healthMax, c->health);
                damageMax = std::max(damageMax, static_cast<float>(c->damage));
            }
    }
    currentItem = Settings::GetInt(currentItemKey, currentItem);
    if (items.empty()) Debug::Log("Chase shop: no cars listed");
    // A step of 0 still clamps the index just read: a stored 7 with four cars becomes 3.
    ChangeItem(0);
}

void QRVShop::OnDisable() {
    modes::Show(shopCamera.get(), false);
    DropIcon();
}

// Keeps the yaw before the copy goes, because ChangeItem gives it to the next copy and the spin
// then carries on without a jump. Clearing the reference makes a second call do nothing, as when
// the shop is disabled after SelectItem has already dropped the copy.
void QRVShop::DropIcon() {
    if (GameObject* icon = currentIcon.get()) {
        itemRotation = icon->transform()->eulerAngles().y;
        Object::Destroy(icon);
    }
    currentIcon.reset();
}

void QRVShop::ShowMoney() {
    modes::SetText(moneyText.get(), "", std::to_string(moneyLeft) + moneySign);
}

void QRVShop::ShowStats(const GameObject* car) {
    const QRVCar* c = car ? car->GetComponent<QRVCar>() : nullptr;
    GameObject* root = gameObject();
    Bar(root, "Speed", c ? c->speed : 0, speedMax);
    Bar(root, "RotateSpeed", c ? c->rotateSpeed : 0, rotateSpeedMax);
    Bar(root, "Health", c ? c->health : 0, healthMax);
    Bar(root, "Damage", c ? static_cast<float>(c->damage) : 0, damageMax);
}

void QRVShop::ChangeItem(int d) {
    if (items.empty()) return;
    // Steps stop at the ends and do not wrap: on the last of four cars, 3 + 1 is clamped back to
    // 3.
    currentItem = std::clamp(currentItem + d, 0, static_cast<int>(items.size()) - 1);
    ShopItem& item = items[static_cast<size_t>(currentItem)];
    DropIcon();
    GameObject* tmpl = item.itemIcon.get();
    if (!tmpl) {
        Debug::Log("Chase shop: car " + std::to_string(currentItem) + " has no template");
        ShowStats(nullptr);
        return;
    }
    Transform* stand = itemIconPosition.get();
    Vec3 at = stand ? stand->position() : Vec3{};
    GameObject* copy = Instantiate(tmpl, at, Quat::Euler(0, itemRotation, 0));
    if (copy) {
        copy->setName(tmpl->name());
        copy->SetActive(true);
        currentIcon = copy;
    }
    ShowStats(tmpl);
    const std::string key = tmpl->name();
    // A stored state overrides the scene's, which is the fallback; a car the scene marks with 1 is
    // therefore unlocked before anything is stored.
    item.lockState = Settings::GetInt(key, item.lockState);
    if (item.lockState == 1) {
        modes::SetText(priceText.get(), "", "GO!");
        // Browsing onto a locked car leaves the stored choice alone, so the shop reopens on a car
        // that can be driven.
        Settings::SetInt(currentItemKey, currentItem);
    } else {
        modes::SetText(priceText.get(), "", std::to_string(item.price) + moneySign);
    }
}

void QRVShop::SelectItem() {
    if (items.empty()) return;
    currentItem = std::clamp(currentItem, 0, static_cast<int>(items.size()) - 1);
    ShopItem& item = items[static_cast<size_t>(currentItem)];
    const std::string key = LockKey(currentItem);
    // Without a key there is nothing to look up, and the state already in the item decides.
    if (!key.empty()) item.lockState = Settings::GetInt(key, item.lockState);
    if (item.lockState == 1) {
        QRVGameController* gc = gameController.get();
        if (!gc) {
            Debug::Log("Chase shop: no game to start");
            return;
        }
        // The controller gets the template's car, because the copy on the stand is dropped just
        // below. StartGame comes last, after the stand, the camera and the shop itself are put
        // away.
        gc->playerObject = CarOf(item);
        // The car driven is the one the shop opens on next time, also when it
        // was bought just now and never shown again.
        Settings::SetInt(currentItemKey, currentItem);
        DropIcon();
        modes::Show(shopCamera.get(), false);
        gameObject()->SetActive(false);
        gc->StartGame();
        return;
    }
    // Money equal to the price is enough: 500 for a 500 car leaves 0. An item without a key is not
    // sold, since its unlock could not be stored. Buying does not start the game; that takes
    // another select.
    if (item.price <= moneyLeft && !key.empty()) {
        item.lockState = 1;
        Settings::SetInt(key, 1);
        moneyLeft -= item.price;
        Settings::SetInt(moneyKey, moneyLeft);
        ShowMoney();
        // The car is now the player's: say so at once rather than leave the
        // price up until the next change of car.
        modes::SetText(priceText.get(), "", "GO!");
        GameObject* icon = currentIcon.get();
        // With no copy on the stand, the effect appears at the shop object instead.
        Transform* at = icon ? icon->transform() : transform();
        modes::ShowCopy(unlockEffect.get(), at->position(), at->rotation());
    }
}

void QRVShop::Update() {
    // Unscaled time keeps the car turning when the game's time scale is 0.
    if (GameObject* icon = currentIcon.get())
        icon->transform()->Rotate({0, itemSpinSpeed * Time::unscaledDeltaTime(), 0});
    const float axis = changeItemButton.empty() ? 0.f : Input::GetAxis(changeItemButton);
    if (axis > 0.5f || axis < -0.5f) {
        // The axis is treated as a button: past 0.5 either way counts as a press, and the flag
        // blocks repeats until the axis comes back within that range. Holding it therefore moves
        // one car, not one per frame.
        if (!buttonPressed) ChangeItem(axis > 0 ? 1 : -1);
        buttonPressed = true;
    } else {
        buttonPressed = false;
    }
    if (!selectItemButton.empty() && Input::GetButtonDown(selectItemButton)) SelectItem();
}

}  // namespace kb::Tramond
