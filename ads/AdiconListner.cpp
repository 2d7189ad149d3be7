/*
 * Cycles a list of icons on a timer and, on a tap, opens the link of the icon on show. Enabling
 * fills an empty link list from the registry, shows an icon at once and starts the repeat;
 * disabling cancels it. The two indices differ on purpose: curricon is already one step ahead,
 * while shown_ is what a tap reads.
 */
#include "ads/AdiconListner.h"

#include <algorithm>

#include "ads/AdIconHandler.h"
#include "core/Toolbox.h"
#include "platform/device.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(AdiconListner) {
    t.field("curricon", &AdiconListner::curricon)
        .field("DelayForNext", &AdiconListner::DelayForNext)
        .field("currIconImage", &AdiconListner::currIconImage)
        .field("GameLinks", &AdiconListner::GameLinks)
        .field("GameIcon", &AdiconListner::GameIcon)
        .op("Iconchanger", &AdiconListner::Iconchanger)
        .op("On_PressAdIcon", &AdiconListner::On_PressAdIcon);
}

void AdiconListner::OnEnable() {
    // Only the links are tested; when they are empty, both lists are replaced so that they stay
    // paired.
    if (GameLinks.empty())
        if (AdIconHandler* h = Toolbox::AdIconHandler()) {
            GameLinks = h->GameLinks;
            GameIcon = h->GameIcon;
        }
    Iconchanger();
    if (DelayForNext > 0) InvokeRepeating("Iconchanger", DelayForNext, DelayForNext);
}

void AdiconListner::OnDisable() {
    CancelInvoke("Iconchanger");
}

void AdiconListner::Iconchanger() {
    // A link without an icon cannot be shown, so it is never the one a tap
    // opens: the cycle runs over the games that have both.
    const int games = static_cast<int>(std::min(GameLinks.size(), GameIcon.size()));
    if (games == 0) return;
    if (curricon < 0 || curricon >= games) curricon = 0;
    if (Image* img = currIconImage.get()) img->sprite = GameIcon[curricon];
    shown_ = curricon;
    // With 3 games curricon runs 0, 1, 2, 0.
    curricon = curricon >= games - 1 ? 0 : curricon + 1;
}

void AdiconListner::On_PressAdIcon() {
    if (shown_ < 0 || shown_ >= static_cast<int>(GameLinks.size())) return;
    const std::string& link = GameLinks[shown_];
    // rfind with position 0 matches only at the start of the string.
    if (link.rfind("https://", 0) != 0) {
        Debug::Log("AdiconListner: not an https link, not opened");
        return;
    }
    Device::OpenURL(link);
}

}  // namespace kb
