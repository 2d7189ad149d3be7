/*
 * Passes the overlay's needs on: enabling it sends the mediation handler three requests in order,
 * and links go to the device service through a reflected method.
 */
#include "ads/DummyListner.h"

#include "platform/device.h"

namespace kb {

KB_REFLECT(DummyListner) {
    t.op("OpenLink", &DummyListner::OpenLink);
}

void DummyListner::OnEnable() {
    MediationHandler::Call([](MediationHandler& m) { m.ShowInterstitial(); });
    MediationHandler::Call([](MediationHandler& m) { m.hideSmallBanner(); });
    MediationHandler::Call(
        [](MediationHandler& m) { m.ShowMediumBanner(BannerPosition::TopLeft); });
}

void DummyListner::OpenLink(const std::string& url) {
    Device::OpenURL(url);
}

}  // namespace kb
