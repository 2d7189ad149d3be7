#include "menus/MenuCommon.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"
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
