/*
 * Handles the buttons of the privacy notice. Yes and No each send their event and end in Close,
 * which requests the menu, records the answer, schedules the app-open ad and hides the notice. The
 * link button leaves the notice open.
 */
#include "menus/PrivacyPolicyListner.h"

#include "ads/MediationHandler.h"
#include "core/Constants.h"
#include "core/DB.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/MenuCommon.h"

namespace kb {

KB_REFLECT(PrivacyPolicyListner) {
    t.op("OnPress_Yes", &PrivacyPolicyListner::OnPress_Yes)
        .op("OnPress_No", &PrivacyPolicyListner::OnPress_No)
        .op("OnPress_PrivacyLink", &PrivacyPolicyListner::OnPress_PrivacyLink)
        .op("Close", &PrivacyPolicyListner::Close)
        .op("Appopenadd", &PrivacyPolicyListner::Appopenadd);
}

void PrivacyPolicyListner::OnPress_Yes() {
    DesignEventOnly("PrivacyPolicy_Press_Yes");
    Close();
}

void PrivacyPolicyListner::OnPress_No() {
    DesignEventOnly("PrivacyPolicy_Press_No");
    if (DB* db = Toolbox::DB()) db->Prefs().userConsent = false;
    Close();
}

void PrivacyPolicyListner::OnPress_PrivacyLink() {
    DesignEventOnly("PrivacyPolicy_Press_PrivacyLink");
    OpenLink(Constants::link_PrivacyPolicy);
}

void PrivacyPolicyListner::Close() {
    DB* db = Toolbox::DB();
    // Must be read before userConsent is set to true below, or the delay would be 0 on a first
    // answer too. Without a DB the notice counts as unanswered and the delay is 8.
    bool answeredBefore = db && db->Prefs().userConsent;
    if (GameManager* gm = Toolbox::GameManager())
        gm->Load_MenuScene(false, answeredBefore ? 0.f : 8.f);
    if (db) db->Prefs().userConsent = true;
    DesignEventOnly("PrivacyPolicy_Press_Close");
    // The scheduled app-open ad must outlive the hidden notice, so it is
    // scheduled before hiding (an inactive object keeps its scheduled calls).
    Invoke("Appopenadd", 8);
    gameObject()->SetActive(false);
}

// Runs 8 s after Close. The small banner is taken down before the app-open ad is requested.
void PrivacyPolicyListner::Appopenadd() {
    MediationHandler::Call([](MediationHandler& m) {
        m.HideSmallBannerEvent();
        m.ShowAppOpenAd();
    });
}

}  // namespace kb
