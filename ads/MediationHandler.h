// The ad service as every screen and the level see it: the enumerations and the
// reward callback that cross it, its class-wide request states, its abstract
// operations, the plain forwarding helpers, and the one way game code calls it.
//
// What must stay true:
// - Game code never holds the service. It calls through MediationHandler::Call
//   (or Ask, for a result), which looks up the one live instance at that
//   moment, does nothing when there is none, and swallows whatever the call
//   raises. So every caller builds and runs with no ad service present, and a
//   fault inside the service never reaches a screen.
// - A query made with no live service answers "not ready" (false).
// - The class-wide states start at 0 (NotLoaded, NOAds).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

enum class AdLoadingStatus : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

enum class AdType : int32_t { NOAds = 0, Ads = 1 };

// The SDK's banner anchor, passed through unchanged.
enum class BannerPosition : int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

class MediationHandler : public Component {
    KB_TYPE(MediationHandler, kb::Component)
  public:
    // Called once the reward is earned.
    using RewardUserDelegate = std::function<void()>;

    static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallAdaptiveBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallSmartBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus mediumBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus vAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus riAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdType adsStatus = AdType::NOAds;

    // ---- abstract operations, in slot order ----
    virtual bool IsRewardedAdReady() = 0;
    virtual bool IsRewardedInterstitialAdReady() = 0;
    virtual bool IsMediumBannerReady() = 0;
    virtual bool IsSmallBannerReady() = 0;
    virtual bool IsSmallAdaptiveBannerReady() = 0;
    virtual bool IsSmallSmartBannerReady() = 0;
    virtual bool IsVideoAdReady() = 0;
    virtual bool IsInterstitialAdReady() = 0;
    virtual void LoadSmallBanner() = 0;
    virtual void LoadMediumBanner() = 0;
    virtual void LoadSmallAdaptiveBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadVideo() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void LoadRewardedInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowAppOpenAd() = 0;
    virtual void ShowVideo() = 0;
    virtual void ShowSmallBanner(BannerPosition position) = 0;
    virtual void ShowSmallAdaptiveBanner(BannerPosition position) = 0;
    virtual void ShowSmallSmartBanner(BannerPosition position) = 0;
    virtual void ShowMediumBanner(BannerPosition position) = 0;
    virtual void HideSmallBannerEvent() = 0;
    virtual void HideSmallAdaptiveBannerEvent() = 0;
    virtual void HideSmallSmartBannerEvent() = 0;
    virtual void HideMediumBannerEvent() = 0;
    virtual void ShowRewardedVideo(RewardUserDelegate reward) = 0;
    virtual void ShowRewardedInterstitialAd(RewardUserDelegate reward) = 0;
    virtual bool IsMediumBannerBeingDisplayed() = 0;

    // ---- plain forwarding helpers ----
    void ShowSbanner(BannerPosition position) { ShowSmallBanner(position); }
    void ShowMbanner(BannerPosition position) { ShowMediumBanner(position); }
    void hideSmallBanner() { HideSmallBannerEvent(); }
    void HideSmallAdaptiveBanner() { HideSmallAdaptiveBannerEvent(); }
    void hideMediumBanner() { HideMediumBannerEvent(); }

    // ---- the one way game code reaches the service ----
    // The live instance (active, in a loaded scene), or null.
    static MediationHandler* Find() { return FindObjectOfType<MediationHandler>(); }

    // Runs fn(service) when a live service exists; anything raised inside is
    // logged in one line and goes no further.
    template <class F>
    static void Call(F&& fn) {
        try {
            if (MediationHandler* m = Find()) std::forward<F>(fn)(*m);
        } catch (const std::exception& e) {
            Debug::Log(std::string("MediationHandler: call failed: ") + e.what());
        } catch (...) {
            Debug::Log("MediationHandler: call failed");
        }
    }

    // fn(service)'s result, or `otherwise` when there is no live service or the
    // call raised.
    template <class R, class F>
    static R Ask(F&& fn, R otherwise) {
        try {
            if (MediationHandler* m = Find()) return std::forward<F>(fn)(*m);
        } catch (const std::exception& e) {
            Debug::Log(std::string("MediationHandler: call failed: ") + e.what());
        } catch (...) {
            Debug::Log("MediationHandler: call failed");
        }
        return otherwise;
    }
    // Readiness queries: false without a live service.
    template <class F>
    static bool Ask(F&& fn) {
        return Ask<bool>(std::forward<F>(fn), false);
    }
};

}  // namespace kb
