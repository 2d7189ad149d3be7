/*
 * Both answers send an analytics event and then hide the object that holds this component; yes
 * also opens the menu's privacy panel before hiding, and a manager the toolbox doesn't have is
 * simply skipped.
 */
#include "menus/SureListner.h"

#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/UIManager.h"

namespace kb {

KB_REFLECT(SureListner) {
    t.op("OnPress_Yes", &SureListner::OnPress_Yes).op("OnPress_No", &SureListner::OnPress_No);
}

void SureListner::OnPress_Yes() {
    if (GameManager* gm = Toolbox::GameManager()) gm->Analytics_DesignEvent("Sure_Press_Yes");
    if (UIManager* ui = Toolbox::UIManager())
        if (GameObject* p = ui->PrivacyPolicy.get()) p->SetActive(true);
    gameObject()->SetActive(false);
}

void SureListner::OnPress_No() {
    if (GameManager* gm = Toolbox::GameManager()) gm->Analytics_DesignEvent("Sure_Press_No");
    gameObject()->SetActive(false);
}

}  // namespace kb
