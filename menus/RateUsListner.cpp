/*
 * Handles the rate-us pop-up: both buttons end in Close, which hands over to the complete panel.
 */
#include "menus/RateUsListner.h"

#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"
#include "menus/ReflectedField.h"

namespace kb {

KB_REFLECT(RateUsListner) {
    t.op("OnPress_Rate", &RateUsListner::OnPress_Rate)
        .op("OnPress_Close", &RateUsListner::OnPress_Close)
        .op("Close", &RateUsListner::Close);
}

void RateUsListner::OnPress_Rate() {
    PlayClick();
    DesignEvent("RateUs_Pressed", true);
    // Set on the press, before the link opens, so it records that the button was used, not that a
    // rating was given.
    if (DB* db = Toolbox::DB()) db->Prefs().appRated = true;
    if (GameManager* gm = Toolbox::GameManager()) OpenLink(gm->Get_RateUsLink());
    Close();
}

void RateUsListner::OnPress_Close() {
    PlayClick();
    DesignEvent("RateUs_Closed", true);
    Close();
}

void RateUsListner::Close() {
    // The HUD belongs to the level layer; its complete panel is read by name.
    if (GameObject* panel = ObjectField(Toolbox::hudListner.get(), "CompletePanel"))
        panel->SetActive(true);
    gameObject()->SetActive(false);
}

}  // namespace kb
