/*
 * Gives the menu screens shared helpers for clicks, analytics events, links, pop-ups and child
 * lookup. The click and analytics helpers fetch their service from Toolbox on each call and do
 * nothing without it, so screens can call them unchecked.
 */
#include "menus/MenuCommon.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
#include "menus/MessageListner.h"
#include "platform/device.h"
#include "platform/log.h"

namespace kb {

void PlayClick() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->GameUIclicks.get());
}

void DesignEvent(const std::string& name, bool both) {
    GameManager* gm = Toolbox::GameManager();
    if (!gm) return;
    gm->FBAnalytic_EventDesign(name);
    if (both) gm->Analytics_DesignEvent(name);
}

void DesignEventOnly(const std::string& name) {
    if (GameManager* gm = Toolbox::GameManager()) gm->Analytics_DesignEvent(name);
}

void OpenLink(const std::string& url) {
    if (url.empty()) {
        Debug::Log("No link configured");
        return;
    }
    Device::OpenURL(url);
}

}  // namespace kb

namespace kb {

void ShowPopupMessage(GameObject* popup, const std::string& text, const std::string& title) {
    if (!popup) return;
    popup->SetActive(true);
    // A pop-up without a MessageListner still opens, with whatever text it already had.
    if (auto* m = popup->GetComponent<MessageListner>()) m->UpdateTxt(text, title);
}

int ChildIndex(const GameObject* parent, const GameObject* child) {
    if (!parent || !child) return -1;
    const auto& children = parent->transform()->children();
    // Compares direct children by identity, so a grandchild gives -1 just as a stranger does.
    for (size_t k = 0; k < children.size(); ++k)
        if (children[k]->gameObject() == child) return static_cast<int>(k);
    return -1;
}

}  // namespace kb
