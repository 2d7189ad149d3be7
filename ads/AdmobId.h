// The ad units of one record: one text per unit, production or test. The
// values are settings made with the scene that holds the ad service; the
// field names (INTERTITIAL without S, the double underscore before ECPM in
// the banner fields, High next to HIGH) are the record's own.
#pragma once

#include <string>

#include "platform/reflect.h"

namespace kb {

struct AdmobId {
    KB_RECORD(AdmobId)
    std::string ADMOB_APP_ID;  // held, not read by the service
    std::string ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
    std::string ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
    std::string ADMOB_VIDEO_AD_ID_HIGH_ECPM;
    std::string ADMOB_VIDEO_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_VIDEO_AD_ID_LOW_ECPM;
    std::string ADMOB_BANNER_AD_ID_HIGH__ECPM;
    std::string ADMOB_BANNER_AD_ID_MEDIUM__ECPM;
    std::string ADMOB_BANNER_AD_ID_LOW__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM;
    std::string ADMOB_REWARDED_AD_ID_High_ECPM;
    std::string ADMOB_REWARDED_AD_ID_Medium_ECPM;
    std::string ADMOB_REWARDED_AD_ID_Low_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM;
    std::string ADMOB_APP_OPENID;
};

}  // namespace kb
