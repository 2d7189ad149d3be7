// The service object, its start-up, the hand-off of network events to the
// game thread, and the reward path shared by the rewarded formats.
#include "ads/AdmobAdsManager.h"

#include <exception>

#include "ads/AdmobGA_Helper.h"
#include "ads/Logging.h"
#include "core/Constants.h"
#include "platform/device.h"
#include "platform/main_thread.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(AdmobAdsManager) {
    t.field("enableTestAds", &AdmobAdsManager::enableTestAds)
        .field("AndroidAdmob_ID", &AdmobAdsManager::AndroidAdmob_ID)
        .field("TestAdmob_ID", &AdmobAdsManager::TestAdmob_ID)
        .field("AdbreakLoading", &AdmobAdsManager::AdbreakLoading)
        .field("isAdmobInitialized", &AdmobAdsManager::isAdmobInitialized)
        .field("isAdmobBannerInitialized", &AdmobAdsManager::isAdmobBannerInitialized)
        .field("IsSBannerBeingDisplayed", &AdmobAdsManager::IsSBannerBeingDisplayed)
        .field("isMBannerBeingDisplayed", &AdmobAdsManager::isMBannerBeingDisplayed)
        .field("isShowingAd", &AdmobAdsManager::isShowingAd)
        .op("LoadInterstitial", &AdmobAdsManager::LoadInterstitial)
        .op("ShowInterstitial", &AdmobAdsManager::ShowInterstitial)
        .op("LoadVideo", &AdmobAdsManager::LoadVideo)
        .op("ShowVideo", &AdmobAdsManager::ShowVideo)
        .op("LoadRewardedVideo", &AdmobAdsManager::LoadRewardedVideo)
        .op("LoadRewardedInterstitial", &AdmobAdsManager::LoadRewardedInterstitial)
        .op("LoadSmallBanner", &AdmobAdsManager::LoadSmallBanner)
        .op("LoadMediumBanner", &AdmobAdsManager::LoadMediumBanner)
        .op("LoadSmallAdaptiveBanner", &AdmobAdsManager::LoadSmallAdaptiveBanner)
        .op("LoadSmallSmartBanner", &AdmobAdsManager::LoadSmallSmartBanner)
        .op("HideSmallBannerEvent", &AdmobAdsManager::HideSmallBannerEvent)
        .op("HideMediumBannerEvent", &AdmobAdsManager::HideMediumBannerEvent)
        .op("LoadAppOpenAd", &AdmobAdsManager::LoadAppOpenAd)
        .op("ShowAppOpenAd", &AdmobAdsManager::ShowAppOpenAd)
        .op("ShowRewardedVideoBtnEvent", &AdmobAdsManager::ShowRewardedVideoBtnEvent)
        .op("EventGiveReward", &AdmobAdsManager::EventGiveReward);
}

// The fallback events, tier flags and statuses are static and outlive any one service object, so a
// second service in the same process would continue on the tiers the first one reached. Leaving
// adsStatus at NOAds means Start refuses until Awake has chosen again.
void AdmobAdsManager::ResetClassState() {
    for (AdFallbackEvent* e :
         {&mediumECPM, &lowEcpm, &videomediumEcpm, &videoLowEcpm, &SmallBannerMediumECPM,
          &SmallBannerLowEcpm, &SmallAdaptivebannerMediumEcpm, &SmallAdaptivebannerLowEcpm,
          &SmallsmartBannermediumEcpm, &SmallsmartBannerLowEcpm, &MediumbannerMediumEcpm,
          &MediumbannerLowEcpm, &RewardVideoMediumECPM, &RewardVideoLowECPM,
          &RewardInterstitialMediumECPM, &RewardInterstitialLowECPM})
        e->Clear();
    // Each format starts on its high tier: exactly one of its three flags is true, and a failed
    // load moves that one flag down.
    for (bool* high :
         {&Interstitial_High, &Video_High_Ecpm, &SmallBanner_High_Ecpm,
          &smallAdaptiveBanner_High_Ecpm, &SmallSmartBanner_High_Ecpm, &MediumBanner_High_Ecpm,
          &RewardVideo_High_ECPM, &RewardInterstitial_High_ECPM})
        *high = true;
    for (bool* other :
         {&Interstitial_Medium, &Interstitial_Low, &Video_Medium_Ecpm, &Video_Low_Ecpm,
          &SmallBanner_Medium_Ecpm, &SmallBanner_LowEcpm, &SmallAdaptiveBanner_Medium_Ecpm,
          &SmallAdaptiveBanner_Low_Ecpm, &SmallSmartBanner_Medium_Ecpm, &SmallSmartBanner_Low_Ecpm,
          &MediumBanner_Medium_Ecpm, &MediumBanner_Low_Ecpm, &RewardVideo_Medium_Ecpm,
          &RewardVideo_Low_Ecpm, &RewardInterstitial_Medium_Ecpm, &RewardInterstitial_Low_Ecpm,
          &isSmallBannerLoaded, &isMediumBannerLoaded})
        *other = false;
    NotifyReward = nullptr;
    iAdStatus = smallBannerStatus = smallAdaptiveBannerStatus = smallSmartBannerStatus =
        mediumBannerStatus = vAdStatus = rAdStatus = riAdStatus = AdLoadingStatus::NotLoaded;
    adsStatus = AdType::NOAds;
}

bool AdmobAdsManager::Online() {
    return Device::internetReachability() != NetworkReachability::NotReachable;
}

// ---- creation and start ----

void AdmobAdsManager::Awake() {
    Device::SetNeverSleep(true);
    Object::DontDestroyOnLoad(gameObject());
    // Chosen once, before any ad object exists. Every later request reads its unit from ADMOB_ID,
    // so changing enableTestAds after this point has no effect on it.
    ADMOB_ID = enableTestAds ? TestAdmob_ID : AndroidAdmob_ID;
    // The stored preference alone decides this; no memory is measured here. The adsStatus set
    // below is what Start and the banner loads test.
    if (Constants::GetBoolpref(Constants::Lowenddevice)) {
        Logging::Log("QX >> System Memory is less than or equal to 1024, Not Showing Ads");
        adsStatus = AdType::NOAds;
    } else {
        Logging::Log("QX >> System Memory is greater than 2000, Showing Ads");
        adsStatus = AdType::Ads;
    }
}

// Runs its body once per object. Since started_ is set before the checks, a start refused for
// being offline is not tried again by another Start call; Init would have to be called directly.
void AdmobAdsManager::Start() {
    if (started_) return;
    started_ = true;
    if (GameObject* cover = AdbreakLoading.get()) cover->SetActive(false);
    if (Constants::GetBoolpref(Constants::Lowenddevice)) {
        Logging::Log("QX >> System Memory is less than for ads, Not Showing Ads");
        return;
    }
    if (adsStatus == AdType::NOAds || !Online()) {
        Logging::Log("User_Without_Internet");
        return;
    }
    Init();
}

// Drops the pending reward callbacks and the references to unanswered rewarded interstitials, so
// nothing they captured is kept alive by this service.
void AdmobAdsManager::OnDestroy() {
    rewards_.clear();
    riPending_.clear();
}

void AdmobAdsManager::Init() {
    AdmobGA_Helper::GA_Log(AdmobGAEvents::Initializing);
    Ref<AdmobAdsManager> self(this);
    // The answer comes on a network thread: it is only handed on from there.
    AdNetwork::Initialize([self](const AdapterStatusMap& adapters) {
        // The map is copied into the queued work because the reference belongs to the network's
        // call, which has returned by the time the work runs. The service is looked up only then,
        // as it may have been destroyed in between.
        MainThread::Post([self, adapters] {
            if (AdmobAdsManager* m = self.get()) m->OnInitialized(adapters);
        });
    });
}

// Walks the adapters in map order and sets the service up when a known one is ready. The walk ends
// at the first adapter that is not ready: with ready, not ready, ready, only the first is set up.
void AdmobAdsManager::OnInitialized(const AdapterStatusMap& adapters) {
    Logging::Log("QX >> Admob:AttemptingInit");
    // Read once, so one pass judges all adapters by the same answer.
    bool online = Online();
    for (const auto& [name, status] : adapters) {
        if (status.ready) {
            // A ready adapter is passed over without a log line while offline, and the walk goes
            // on; only an adapter that is not ready ends it.
            if (!online) continue;
            Logging::Log("QX >> Adapter: " + name + " is initialized.");
            AdmobGA_Helper::GA_Log(AdmobGAEvents::Initialized);
            MediationAdapterConsent(name);
        } else {
            Logging::Log("QX >> Adapter: " + status.description + " not ready.Name=" + name);
            AdmobGA_Helper::GA_Log(online ? AdmobGAEvents::AdaptersNotInitialized
                                          : AdmobGAEvents::AdapterNotReadyNoInternet);
            break;  // later adapters are not looked at
        }
    }
}

// Adapters are recognised by a part of their name, and any other name changes nothing. An
// ExampleClass adapter only opens the gates; a MobileAds adapter also creates the ad objects and
// starts the first loads. A name holding both parts takes the first branch.
void AdmobAdsManager::MediationAdapterConsent(const std::string& name) {
    if (name.find("ExampleClass") != std::string::npos) {
        isAdmobInitialized = true;
        isAdmobBannerInitialized = true;
        return;
    }
    if (name.find("MobileAds") == std::string::npos) return;
    // Must come before the loads below: the small and medium banner loads are refused while
    // isAdmobInitialized is false.
    isAdmobInitialized = true;
    isAdmobBannerInitialized = true;
    Logging::Log("QX >> Admob Consent has been sent");
    CreateAdsObjects();
    LoadSmallBanner();
    LoadMediumBanner();
    LoadAppOpenAd();
}

// Makes one object per tier for interstitials, video interstitials and rewarded videos, replacing
// those held before. Nothing is loaded and no events are attached here. Banners are not included,
// because LoadBanner creates a new object for each request.
void AdmobAdsManager::CreateAdsObjects() {
    const AdmobId& id = ADMOB_ID;
    interstitial = AdNetwork::Create(AdFormat::Interstitial, id.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM);
    interstitial2 =
        AdNetwork::Create(AdFormat::Interstitial, id.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM);
    interstitial3 = AdNetwork::Create(AdFormat::Interstitial, id.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM);
    videoAd = AdNetwork::Create(AdFormat::VideoInterstitial, id.ADMOB_VIDEO_AD_ID_HIGH_ECPM);
    videoAd2 = AdNetwork::Create(AdFormat::VideoInterstitial, id.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM);
    videoAd3 = AdNetwork::Create(AdFormat::VideoInterstitial, id.ADMOB_VIDEO_AD_ID_LOW_ECPM);
    rewardBasedVideoHighEcpm =
        AdNetwork::Create(AdFormat::RewardedVideo, id.ADMOB_REWARDED_AD_ID_High_ECPM);
    rewardBasedVideoMediumEcpm =
        AdNetwork::Create(AdFormat::RewardedVideo, id.ADMOB_REWARDED_AD_ID_Medium_ECPM);
    rewardBasedVideoLowEcpm =
        AdNetwork::Create(AdFormat::RewardedVideo, id.ADMOB_REWARDED_AD_ID_Low_ECPM);
}

// ---- hand-off ----

void AdmobAdsManager::Queue(Ref<AdmobAdsManager> self, std::function<void(AdmobAdsManager&)> work) {
    // Both arguments are moved into the closure, which then owns all it needs after the calling
    // thread has gone on. The reference is resolved inside, on the game thread, so a service
    // destroyed meanwhile makes the work a no-op.
    MainThread::Post([self = std::move(self), work = std::move(work)] {
        AdmobAdsManager* m = self.get();
        if (!m) return;
        // An exception must not reach the main-thread queue that runs this closure. What the
        // handler changed before it threw stays changed.
        try {
            work(*m);
        } catch (const std::exception& e) {
            Logging::Log(std::string("QX >> Admob: handler failed: ") + e.what());
        } catch (...) {
            Logging::Log("QX >> Admob: handler failed");
        }
    });
}

// Builds the event table for one ad object by wrapping each handler: the network's call only posts
// a closure, and the handler itself runs later with the live service as its argument. The last
// three handlers are optional.
AdEvents AdmobAdsManager::Handlers(
    std::function<void(AdmobAdsManager&)> loaded,
    std::function<void(AdmobAdsManager&, const std::string&)> failedToLoad,
    std::function<void(AdmobAdsManager&)> opening, std::function<void(AdmobAdsManager&)> closed,
    std::function<void(AdmobAdsManager&, const std::string&)> failedToShow,
    std::function<void(AdmobAdsManager&)> earned, std::function<void(AdmobAdsManager&)> paid) {
    // Each handler runs on a network thread and only queues its work; the
    // queue call copies what it needs (a weak reference to this service).
    Ref<AdmobAdsManager> self(this);
    auto post = [self](std::function<void(AdmobAdsManager&)> work) {
        Queue(self, std::move(work));
    };
    auto plain = [post](std::function<void(AdmobAdsManager&)> fn) -> std::function<void()> {
        // An absent handler must stay an empty function. Wrapped, it would look set, and the
        // queued call would throw std::bad_function_call.
        if (!fn) return {};
        return [post, fn] { post(fn); };
    };
    auto withText = [post](std::function<void(AdmobAdsManager&, const std::string&)> fn)
        -> std::function<void(const std::string&)> {
        if (!fn) return {};
        return [post, fn](const std::string& error) {
            // The error text is captured by value, since the reference is good only for the
            // duration of the network's call.
            post([fn, error](AdmobAdsManager& m) { fn(m, error); });
        };
    };
    AdEvents e;
    e.loaded = plain(std::move(loaded));
    e.failedToLoad = withText(std::move(failedToLoad));
    e.opening = plain(std::move(opening));
    e.closed = plain(std::move(closed));
    e.failedToShow = withText(std::move(failedToShow));
    e.earnedReward = plain(std::move(earned));
    if (paid) {
        auto p = plain(std::move(paid));
        // Currency and value are dropped here; a handler that needs them has to set paid itself,
        // as the app-open ad does.
        e.paid = [p](const std::string&, int64_t) { p(); };
    }
    return e;
}

// ---- rewards ----

void AdmobAdsManager::HideAdBreak() {
    if (GameObject* cover = AdbreakLoading.get()) cover->SetActive(false);
}

// The map entry is the right to be paid. The first "earned" of an ad finds it and removes it; a
// second one finds nothing and returns false. An entry marked as ended still pays, which covers
// "closed" arriving before "earned".
bool AdmobAdsManager::PayReward(const AdObject* ad, const char* line, AdmobGAEvents event) {
    auto it = rewards_.find(ad);
    if (it == rewards_.end()) return false;  // not asked for, or paid already
    RewardUserDelegate reward = std::move(it->second.reward);
    // Removed before the callback runs, so a callback that leads back here for the same ad cannot
    // be paid twice. If it throws, the entry is gone all the same and the event below is not
    // reported.
    rewards_.erase(it);
    Logging::Log(line);
    // Also done before the callback: a new offer started from inside it can set NotifyReward
    // without losing it here.
    NotifyReward = nullptr;  // paid: nothing is left to call again
    HideAdBreak();
    if (reward) reward();
    AdmobGA_Helper::GA_Log(event);
    return true;
}

void AdmobAdsManager::EndOffer(const AdObject* ad) {
    // A reward may still arrive after its ad closed; it is kept for that
    // until the next offer starts.
    auto it = rewards_.find(ad);
    // After a payment there is no entry left, and closing the ad only hides the cover.
    if (it != rewards_.end()) {
        // From now on OnScreen is false for this ad, though the entry is still there for a late
        // "earned".
        it->second.ended = true;
        it->second.endedAt = Time::unscaledTime();
    }
    HideAdBreak();
}

// Forgets offers that ended more than 10 seconds ago. One that ended at 100 is kept at 110 and
// dropped at 110.5; one that has not ended is kept however old it is.
void AdmobAdsManager::DropStaleRewards() {
    const double now = Time::unscaledTime();
    // The header has no increment because erase invalidates the iterator it is given and returns
    // the next one.
    for (auto it = rewards_.begin(); it != rewards_.end();)
        it = it->second.ended && now - it->second.endedAt > 10 ? rewards_.erase(it) : std::next(it);
}

// The callback captures nothing and finds the service again when the reward is paid, so it holds
// no pointer that could go stale. The cast gives null for another kind of handler, and then
// nothing is called.
void AdmobAdsManager::ShowRewardedVideoBtnEvent() {
    ShowRewardedVideo([] {
        if (MediationHandler* m = MediationHandler::Find())
            if (auto* a = dynamic_cast<AdmobAdsManager*>(m)) a->EventGiveReward();
    });
}

void AdmobAdsManager::EventGiveReward() {
    Logging::Log("Reward Successfully Given!");
}

}  // namespace kb
