/*
 * Turns a panel's enable and disable events into banner calls, which are silently dropped when no
 * ad service is live, hiding the small banner first if asked.
 */
#include "ads/MediumBanner.h"

namespace kb {

KB_REFLECT(MediumBanner) {
    t.field("pos", &MediumBanner::pos).field("hidesmallbanner", &MediumBanner::hidesmallbanner);
}

void MediumBanner::OnEnable() {
    bool hideSmall = hidesmallbanner;
    BannerPosition at = pos;
    MediationHandler::Call([hideSmall, at](MediationHandler& m) {
        if (hideSmall) m.HideSmallBannerEvent();
        m.ShowMediumBanner(at);
    });
}

void MediumBanner::OnDisable() {
    MediationHandler::Call([](MediationHandler& m) { m.HideMediumBannerEvent(); });
}

}  // namespace kb
