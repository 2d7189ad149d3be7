// Put on a panel that shows the medium banner while it is open.
#pragma once

#include "ads/MediationHandler.h"

namespace kb {

class MediumBanner : public Component {
    KB_TYPE(MediumBanner, kb::Component)
  public:
    BannerPosition pos = BannerPosition::BottomLeft;
    bool hidesmallbanner = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
