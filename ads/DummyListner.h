// Put on the short loading overlay: each time it opens it shows an
// interstitial (when one has loaded) and moves the banners out of its way.
#pragma once

#include <string>

#include "ads/MediationHandler.h"

namespace kb {

class DummyListner : public Component {
    KB_TYPE(DummyListner, kb::Component)
  public:
    void OnEnable() override;
    // Opens an http or https link in the system's browser or store; anything
    // else is refused (by the device service) with a log line.
    void OpenLink(const std::string& url);
};

}  // namespace kb
