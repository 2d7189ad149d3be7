// The ad service: the one implementation of MediationHandler. It owns every ad
// object, walks a three-tier waterfall (high, medium, low unit) per format,
// logs every step with the "QX >> " tag and reports it through AdmobGA_Helper.
// It sits on an object of the first scene and survives every scene change.
//
// What must stay true:
// - Every answer of the ad network (start-up, loads, shows, rewards, the
//   app-open and rewarded-interstitial callbacks included) arrives on a
//   network thread and is handed to the main-thread queue before it touches
//   anything here, so all of this runs on the game thread without locks.
// - A reward is paid at most once per ad shown, by that ad's own "earned"
//   event, whatever the order of "earned" and "closed" and however often
//   "earned" repeats; a skipped ad pays nothing. The callback is dropped once
//   paid or once its ad ended, so it never outlives its offer.
// - When an offer ends without a reward (nothing loaded, failed to show,
//   closed early) the service hides its ad-break cover itself.
// - A shown full-screen ad object is replaced when it closes, whatever the
//   tier flags did meanwhile; loads with no ad object are refused.
// - The tier flags, fallback events, status fields and NotifyReward are
//   class-wide (ResetClassState puts them back, for tests).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ads/AdFallbackEvent.h"
#include "ads/AdmobGAEvents.h"
#include "ads/AdmobId.h"
#include "ads/MediationHandler.h"
#include "platform/ad_network.h"

namespace kb {

class AdmobAdsManager : public MediationHandler {
    KB_TYPE(AdmobAdsManager, kb::MediationHandler)
  public:
    using Ad = std::shared_ptr<AdObject>;

    // ---- settings ----
    bool enableTestAds = false;
    AdmobId AndroidAdmob_ID;
    AdmobId TestAdmob_ID;
    Ref<GameObject> AdbreakLoading;

    // ---- state ----
    AdmobId ADMOB_ID;
    bool isAdmobInitialized = false;
    bool isAdmobBannerInitialized = false;

    Ad interstitial, interstitial2, interstitial3;
    Ad videoAd, videoAd2, videoAd3;
    Ad rewardBasedVideoHighEcpm, rewardBasedVideoMediumEcpm, rewardBasedVideoLowEcpm;
    Ad rewardedInterstitialAdHighECPM, rewardedInterstitialAdMediumECPM,
        rewardedInterstitialAdLowECPM;
    bool rewardedInterstitialHighECPMLoaded = false, rewardedInterstitialMediumECPMLoaded = false,
         rewardedInterstitialLowECPMLoaded = false;
    Ad SmallBanner_High_ECPM, SmallBanner_Medium_ECPM, SmallBanner_Low_ECPM;
    Ad SmallAdaptiveBannerhighEcpm, SmallAdaptiveBannerMediumEcpm, SmallAdaptiveBannerLowEcpm;
    Ad SmallSmartBannerHighEcpm, SmallSmartBannermediumEcpm, SmallSmartBannerLowEcpm;
    Ad MediumBannerHighEcpm, MediumBannerMediumEcpm, MediumBannerLowEcpm;
    bool isSmallAdaptiveBannerLoaded = false, isSmallSmartBannerLoaded = false;
    bool IsSBannerBeingDisplayed = false, isMBannerBeingDisplayed = false;
    Ad Appopenad;
    double loadTime = 0;  // seconds since 1970, UTC, on the network's clock
    bool isShowingAd = false;

    // ---- class-wide ----
    static inline AdFallbackEvent mediumECPM, lowEcpm, videomediumEcpm, videoLowEcpm;
    static inline AdFallbackEvent SmallBannerMediumECPM, SmallBannerLowEcpm;
    static inline AdFallbackEvent SmallAdaptivebannerMediumEcpm, SmallAdaptivebannerLowEcpm;
    static inline AdFallbackEvent SmallsmartBannermediumEcpm, SmallsmartBannerLowEcpm;
    static inline AdFallbackEvent MediumbannerMediumEcpm, MediumbannerLowEcpm;
    static inline AdFallbackEvent RewardVideoMediumECPM, RewardVideoLowECPM;
    static inline AdFallbackEvent RewardInterstitialMediumECPM, RewardInterstitialLowECPM;
    static inline bool Interstitial_High = true, Interstitial_Medium = false,
                       Interstitial_Low = false;
    static inline bool Video_High_Ecpm = true, Video_Medium_Ecpm = false, Video_Low_Ecpm = false;
    static inline bool SmallBanner_High_Ecpm = true, SmallBanner_Medium_Ecpm = false,
                       SmallBanner_LowEcpm = false;
    static inline bool smallAdaptiveBanner_High_Ecpm = true,
                       SmallAdaptiveBanner_Medium_Ecpm = false,
                       SmallAdaptiveBanner_Low_Ecpm = false;
    static inline bool SmallSmartBanner_High_Ecpm = true, SmallSmartBanner_Medium_Ecpm = false,
                       SmallSmartBanner_Low_Ecpm = false;
    static inline bool MediumBanner_High_Ecpm = true, MediumBanner_Medium_Ecpm = false,
                       MediumBanner_Low_Ecpm = false;
    static inline bool RewardVideo_High_ECPM = true, RewardVideo_Medium_Ecpm = false,
                       RewardVideo_Low_Ecpm = false;
    static inline bool RewardInterstitial_High_ECPM = true, RewardInterstitial_Medium_Ecpm = false,
                       RewardInterstitial_Low_Ecpm = false;
    static inline bool isSmallBannerLoaded = false, isMediumBannerLoaded = false;
    // The reward callback asked for last.
    static inline RewardUserDelegate NotifyReward;
    static void ResetClassState();

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- start-up ----
    void Init();
    void MediationAdapterConsent(const std::string& name);
    void CreateAdsObjects();

    // ---- MediationHandler ----
    bool IsRewardedAdReady() override;
    bool IsRewardedInterstitialAdReady() override;
    bool IsMediumBannerReady() override { return isMediumBannerLoaded; }
    bool IsSmallBannerReady() override { return isSmallBannerLoaded; }
    bool IsSmallAdaptiveBannerReady() override { return isSmallAdaptiveBannerLoaded; }
    bool IsSmallSmartBannerReady() override { return isSmallSmartBannerLoaded; }
    bool IsVideoAdReady() override;
    bool IsInterstitialAdReady() override;
    void LoadSmallBanner() override;
    void LoadMediumBanner() override;
    void LoadSmallAdaptiveBanner() override;
    void LoadInterstitial() override;
    void LoadVideo() override;
    void LoadRewardedVideo() override;
    void LoadRewardedInterstitial() override;
    void ShowInterstitial() override;
    void ShowAppOpenAd() override;
    void ShowVideo() override;
    void ShowSmallBanner(BannerPosition position) override;
    void ShowSmallAdaptiveBanner(BannerPosition position) override;
    void ShowSmallSmartBanner(BannerPosition position) override;
    void ShowMediumBanner(BannerPosition position) override;
    void HideSmallBannerEvent() override;
    void HideSmallAdaptiveBannerEvent() override;
    void HideSmallSmartBannerEvent() override;
    void HideMediumBannerEvent() override;
    void ShowRewardedVideo(RewardUserDelegate reward) override;
    void ShowRewardedInterstitialAd(RewardUserDelegate reward) override;
    bool IsMediumBannerBeingDisplayed() override { return isMBannerBeingDisplayed; }

    // ---- beyond the abstract set ----
    void LoadSmallSmartBanner();
    void LoadAppOpenAd();
    bool IsAdAvailable() const;
    void ShowRewardedVideoBtnEvent();
    void EventGiveReward();

    // Whether the platform reports the internet reachable.
    static bool Online();

    enum class Tier { High, Medium, Low };

  private:
    // Runs `work` on the game thread in the next frame, if the service `self`
    // names is still alive then; anything it raises is logged and goes no
    // further. Safe to call from a network thread: it touches no service state.
    static void Queue(Ref<AdmobAdsManager> self, std::function<void(AdmobAdsManager&)> work);
    // An ad object's events, each handed to the game thread.
    AdEvents Handlers(std::function<void(AdmobAdsManager&)> loaded,
                      std::function<void(AdmobAdsManager&, const std::string&)> failedToLoad,
                      std::function<void(AdmobAdsManager&)> opening,
                      std::function<void(AdmobAdsManager&)> closed,
                      std::function<void(AdmobAdsManager&, const std::string&)> failedToShow = {},
                      std::function<void(AdmobAdsManager&)> earned = {},
                      std::function<void(AdmobAdsManager&)> paid = {});
    void OnInitialized(const AdapterStatusMap& adapters);
    void HideAdBreak();

    // Interstitial and video interstitial.
    void RegisterInterstitial(Tier t, const Ad& ad);
    void RegisterVideo(Tier t, const Ad& ad);
    Ad& InterstitialObject(Tier t);
    Ad& VideoObject(Tier t);
    // Rewarded formats.
    void RegisterRewarded(Tier t, const Ad& ad);
    Ad& RewardedObject(Tier t);
    Ad& RewardedInterstitialObject(Tier t);
    bool& RewardedInterstitialLoaded(Tier t);
    void RewardedInterstitialFailed(Tier t, const std::string& error);
    void RewardedInterstitialLoadedOn(Tier t, const Ad& ad);
    // Pays the reward bound to `ad` once; true when it paid.
    bool PayReward(const AdObject* ad, const char* line, AdmobGAEvents event);
    void EndOffer(const AdObject* ad);
    // Banners.
    struct BannerFormat;
    void LoadBanner(const BannerFormat& f);
    void ShowBanner(const BannerFormat& f, BannerPosition position);
    void RegisterBanner(const BannerFormat& f, Tier t, const Ad& ad);
    const BannerFormat& SmallFormat();
    const BannerFormat& MediumFormat();
    const BannerFormat& AdaptiveFormat();
    const BannerFormat& SmartFormat();

    // The reward of each rewarded ad shown, by its object, until paid or ended.
    struct PendingReward {
        RewardUserDelegate reward;
        bool ended = false;
        double endedAt = 0;  // unscaled seconds
    };
    std::map<const AdObject*, PendingReward> rewards_;
    // Drops rewards whose ad ended a while ago (a late "earned" has come by then).
    void DropStaleRewards();
    // A rewarded ad shown and not ended yet.
    bool OnScreen(const AdObject* ad) const {
        auto it = rewards_.find(ad);
        return it != rewards_.end() && !it->second.ended;
    }
    // Rewarded interstitials asked for and not answered yet.
    std::map<const AdObject*, Ad> riPending_;
    Ad appOpenLoading_;
    bool started_ = false;
};

}  // namespace kb
