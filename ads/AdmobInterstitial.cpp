// The interstitial and video-interstitial waterfalls.
#include "ads/AdmobAdsManager.h"
#include "ads/AdmobGA_Helper.h"
#include "ads/Logging.h"

namespace kb {

using Tier = AdmobAdsManager::Tier;
using G = AdmobGAEvents;

namespace {

// Reads the current tier back from the flags, highest first. If two flags are set the higher wins,
// and if none is set the answer is Low, since Interstitial_Low itself is not looked at.
Tier InterstitialTier() {
    return AdmobAdsManager::Interstitial_High     ? Tier::High
           : AdmobAdsManager::Interstitial_Medium ? Tier::Medium
                                                  : Tier::Low;
}
// Writes all three flags so that exactly one is true: Medium gives false, true, false. Setting a
// single flag by hand could leave a higher one standing, and InterstitialTier would go on
// reporting that one.
void SetInterstitialTier(Tier t) {
    AdmobAdsManager::Interstitial_High = t == Tier::High;
    AdmobAdsManager::Interstitial_Medium = t == Tier::Medium;
    AdmobAdsManager::Interstitial_Low = t == Tier::Low;
}
Tier VideoTier() {
    return AdmobAdsManager::Video_High_Ecpm     ? Tier::High
           : AdmobAdsManager::Video_Medium_Ecpm ? Tier::Medium
                                                : Tier::Low;
}
// The calls in the video waterfall below pass Medium or Low, so there the tier only steps down.
void SetVideoTier(Tier t) {
    AdmobAdsManager::Video_High_Ecpm = t == Tier::High;
    AdmobAdsManager::Video_Medium_Ecpm = t == Tier::Medium;
    AdmobAdsManager::Video_Low_Ecpm = t == Tier::Low;
}
// Keys of the stored retries. Add and Remove must use the same key for the same waterfall.
const char* const kLoadInterstitial = "LoadInterstitial";
const char* const kLoadVideo = "LoadVideo";

}  // namespace

// Returns a reference to the tier's slot, not a copy, so that the closed handler can put a new
// object into it.
AdmobAdsManager::Ad& AdmobAdsManager::InterstitialObject(Tier t) {
    return t == Tier::High ? interstitial : t == Tier::Medium ? interstitial2 : interstitial3;
}

AdmobAdsManager::Ad& AdmobAdsManager::VideoObject(Tier t) {
    return t == Tier::High ? videoAd : t == Tier::Medium ? videoAd2 : videoAd3;
}

// Only the current tier's object is asked: a loaded ad of another tier doesn't count, and an empty
// slot reads as not ready.
bool AdmobAdsManager::IsInterstitialAdReady() {
    const Ad& ad = InterstitialObject(InterstitialTier());
    return ad && ad->IsLoaded();
}

bool AdmobAdsManager::IsVideoAdReady() {
    const Ad& ad = VideoObject(VideoTier());
    return ad && ad->IsLoaded();
}

// Requests an ad for the current tier and prepares the step down. If High fails, the flags move to
// Medium and mediumECPM runs this method again for interstitial2; if that fails too, lowEcpm does
// the same for interstitial3.
void AdmobAdsManager::LoadInterstitial() {
    // A loaded or pending ad blocks a second request, while NotLoaded and NoInventory let it
    // through. The failed handler depends on this: it moves the status off Loading before firing
    // the retry, which would otherwise stop here.
    if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading ||
        adsStatus != AdType::Ads || !Online())
        return;
    Tier t = InterstitialTier();
    Ad& ad = InterstitialObject(t);
    if (!ad) {
        // Ready without ad objects (a test adapter): nothing to load.
        Logging::Log("QX >> Admob:iad:NoAdObject");
        return;
    }
    Ref<AdmobAdsManager> self(this);
    // Can run after this call has returned, so it holds a Ref and tests it. No tier is captured,
    // because LoadInterstitial reads the flags afresh.
    auto load = [self] {
        if (AdmobAdsManager* m = self.get()) m->LoadInterstitial();
    };
    if (t == Tier::High) {
        Logging::Log("QX >> Admob:iad:LoadRequest_H_Ecpm");
        // Added before Load, so the retry is in place when a failure arrives. Low adds none,
        // having no tier below it.
        mediumECPM.Add(kLoadInterstitial, load);
        AdmobGA_Helper::GA_Log(G::LoadInterstitialHighAd);
    } else if (t == Tier::Medium) {
        Logging::Log("QX >> Admob:iad:LoadRequest_M_Ecpm");
        lowEcpm.Add(kLoadInterstitial, load);
        AdmobGA_Helper::GA_Log(G::LoadInterstitialMediumAd);
    } else {
        Logging::Log("QX >> Admob:iad:LoadRequest_L_Ecpm");
        AdmobGA_Helper::GA_Log(G::LoadInterstitialLowAd);
    }
    // The closed handler puts a new object into the slot without registering it, so its handlers
    // are attached here, at its first load.
    if (!ad->hasEvents()) RegisterInterstitial(t, ad);
    ad->Load();
    iAdStatus = AdLoadingStatus::Loading;
}

// Fixes the tier t in each handler, because the flags may have moved on by the time an event
// arrives. Comparing the two shows whether the result still belongs to the current tier.
void AdmobAdsManager::RegisterInterstitial(Tier t, const Ad& ad) {
    const AdObject* self = ad.get();
    auto loaded = [t](AdmobAdsManager& m) {
        if (InterstitialTier() != t) return;
        iAdStatus = AdLoadingStatus::Loaded;
        if (t == Tier::High) {
            Logging::Log("QX >> Admob:iad:Loaded_H_Ecpm");
            AdmobGA_Helper::GA_Log(G::InterstitialAdLoadedHigh);
            mediumECPM.Remove(kLoadInterstitial);
        } else if (t == Tier::Medium) {
            Logging::Log("QX >> Admob:iad:Loaded_M_Ecpm");
            AdmobGA_Helper::GA_Log(G::InterstitialAdLoadedMedium);
            lowEcpm.Remove(kLoadInterstitial);
        } else {
            Logging::Log("QX >> Admob:iad:Loaded_L_Ecpm");
            AdmobGA_Helper::GA_Log(G::InterstitialAdLoadedLow);
        }
        // The test above found t current, so this matters when no flag was set: that reads as Low,
        // and Interstitial_Low now becomes true.
        SetInterstitialTier(t);
        (void)m;
    };
    auto failed = [t](AdmobAdsManager&, const std::string& error) {
        if (InterstitialTier() != t) return;
        iAdStatus = AdLoadingStatus::NoInventory;
        if (t == Tier::High) {
            Logging::Log("QX >> Admob:iad:NoInventory_H_Ecpm :: " + error);
            AdmobGA_Helper::GA_Log(G::InterstitialAdNoInventoryHigh);
            // Must come before Fire: the retry reads the flags, and with High still set it would
            // ask for the same object again.
            SetInterstitialTier(Tier::Medium);
            mediumECPM.Fire();
        } else if (t == Tier::Medium) {
            Logging::Log("QX >> Admob:iad:NoInventory_M_Ecpm :: " + error);
            AdmobGA_Helper::GA_Log(G::InterstitialAdNoInventoryMedium);
            SetInterstitialTier(Tier::Low);
            lowEcpm.Fire();
        } else {
            Logging::Log("QX >> Admob:iad:NoInventory_L_Ecpm :: " + error);
            AdmobGA_Helper::GA_Log(G::InterstitialAdNoInventorylow);
            // The waterfall ends without a retry, and the next LoadInterstitial starts at High.
            SetInterstitialTier(Tier::High);
        }
    };
    auto opening = [t](AdmobAdsManager&) {
        iAdStatus = AdLoadingStatus::NotLoaded;
        // High and Medium are reported only while their flag stands, Low whatever the flags say.
        if (t == Tier::High && Interstitial_High) {
            AdmobGA_Helper::GA_Log(G::InterstitialAdDisplayedHigh);
            Logging::Log("QX >> Admob:iad:Displayed_H_Ecpm");
            mediumECPM.Remove(kLoadInterstitial);
        } else if (t == Tier::Medium && Interstitial_Medium) {
            AdmobGA_Helper::GA_Log(G::InterstitialAdDisplayedMedium);
            Logging::Log("QX >> Admob:iad:Displayed_M_Ecpm");
            lowEcpm.Remove(kLoadInterstitial);
        } else if (t == Tier::Low) {
            AdmobGA_Helper::GA_Log(G::InterstitialAdDisplayedLow);
            Logging::Log("QX >> Admob:iad:Displayed_L_Ecpm");
        }
    };
    auto closed = [t, self](AdmobAdsManager& m) {
        AdmobGA_Helper::GA_Log(t == Tier::High     ? G::InterstitialAdClosed_High_ECPM
                               : t == Tier::Medium ? G::InterstitialAdClosed_Medium_ECPM
                                                   : G::InterstitialAdClosed_Low_ECPM);
        iAdStatus = AdLoadingStatus::NotLoaded;
        // The shown object is spent whatever the flags did while it was up:
        // it is always replaced, so the next request never asks it again.
        Ad& slot = m.InterstitialObject(t);
        // If the slot already holds another object, that one is kept.
        if (slot.get() == self) {
            // Copied out first, because the object that holds the unit is destroyed next.
            std::string unit = slot->unit();
            slot->Destroy();
            slot = AdNetwork::Create(AdFormat::Interstitial, unit);
        }
        // The tier moved while the ad was up, so its flags and stored retry are left alone.
        if (InterstitialTier() != t) return;
        if (t == Tier::High) {
            mediumECPM.Remove(kLoadInterstitial);
            Logging::Log("QX >> Admob:iad:Closed_H_Ecpm");
        } else if (t == Tier::Medium) {
            lowEcpm.Remove(kLoadInterstitial);
            Logging::Log("QX >> Admob:iad:Closed_M_Ecpm");
        } else {
            Logging::Log("QX >> Admob:iad:Closed_L_Ecpm");
        }
        // The next search starts at the top: closing a Low ad turns false, false, true into true,
        // false, false.
        SetInterstitialTier(Tier::High);
    };
    ad->SetEvents(Handlers(loaded, failed, opening, closed));
}

void AdmobAdsManager::ShowInterstitial() {
    if (!isAdmobInitialized) return;
    Tier t = InterstitialTier();
    // Being offline changes only what is logged. There is no return, so an ad loaded earlier is
    // still shown.
    if (!Online()) {
        Logging::Log("QX >> Admob:iad:ShowCall:Offline");
        AdmobGA_Helper::GA_Log(G::InterstialOffline);
    } else if (t == Tier::High) {
        Logging::Log("QX >> Admob:iad:ShowCall_H_Ecpm");
        AdmobGA_Helper::GA_Log(G::ShowInterstitialAdHigh);
    } else if (t == Tier::Medium) {
        Logging::Log("QX >> Admob:iad:ShowCall_M_Ecmp");
        AdmobGA_Helper::GA_Log(G::ShowInterstitialAdMedium);
    } else {
        Logging::Log("QX >> Admob:iad:ShowCall_L_Ecmp");
        AdmobGA_Helper::GA_Log(G::ShowInterstitialAdLow);
    }
    Ad& ad = InterstitialObject(t);
    // The call is already logged, so a ShowCall line without a WillDisplay line means that no ad
    // was ready.
    if (!ad || !ad->IsLoaded()) return;
    if (t == Tier::Medium) {
        Logging::Log("QX >> Admob:iad:WillDisplay_M_Ecpm");
        AdmobGA_Helper::GA_Log(G::InterstitialAdWillDisplayMedium);
    } else {
        Logging::Log("QX >> Admob:iad:WillDisplay");
        AdmobGA_Helper::GA_Log(t == Tier::High ? G::InterstitialAdWillDisplayHigh
                                               : G::InterstitialAdWillDisplayLow);
    }
    ad->Show();
}

// ---- video interstitial ----

void AdmobAdsManager::LoadVideo() {
    if (!isAdmobInitialized || IsVideoAdReady() || vAdStatus == AdLoadingStatus::Loading ||
        adsStatus != AdType::Ads || !Online())
        return;
    Tier t = VideoTier();
    Ad& ad = VideoObject(t);
    if (!ad) {
        Logging::Log("QX >> Admob:vad:NoAdObject");
        return;
    }
    Ref<AdmobAdsManager> self(this);
    auto load = [self] {
        if (AdmobAdsManager* m = self.get()) m->LoadVideo();
    };
    if (t == Tier::High) {
        Logging::Log("QX >> Admob:vad:LoadRequest_H_ECPM");
        // The same step-down as for interstitials, with separate events, so a failed video never
        // restarts the interstitial waterfall.
        videomediumEcpm.Add(kLoadVideo, load);
        AdmobGA_Helper::GA_Log(G::LoadVideoAd_High_ECPM);
    } else if (t == Tier::Medium) {
        Logging::Log("QX >> Admob:vad:LoadRequest_M_ECPM");
        videoLowEcpm.Add(kLoadVideo, load);
        AdmobGA_Helper::GA_Log(G::LoadVideoAd_Medium_ECPM);
    } else {
        Logging::Log("QX >> Admob:vad:LoadRequest_L_ECPM");
        AdmobGA_Helper::GA_Log(G::LoadVideoAd_Low_ECPM);
    }
    if (!ad->hasEvents()) RegisterVideo(t, ad);
    ad->Load();
    vAdStatus = AdLoadingStatus::Loading;
}

// Differs from RegisterInterstitial in its tier checks, and leaves the tier as it is when an ad
// loads or closes.
void AdmobAdsManager::RegisterVideo(Tier t, const Ad& ad) {
    const AdObject* self = ad.get();
    auto loaded = [t](AdmobAdsManager&) {
        if (t == Tier::High && !Video_High_Ecpm) return;
        vAdStatus = AdLoadingStatus::Loaded;
        Logging::Log("QX >> Admob:vad:Loaded");
        if (t == Tier::High) {
            AdmobGA_Helper::GA_Log(G::VideoAdLoaded_H_ECPM);
            videomediumEcpm.Remove(kLoadVideo);
        } else if (t == Tier::Medium) {
            AdmobGA_Helper::GA_Log(G::VideoAdLoaded_M_ECPM);
            videoLowEcpm.Remove(kLoadVideo);
        } else {
            AdmobGA_Helper::GA_Log(G::VideoAdLoaded_L_ECPM);
        }
    };
    auto failed = [t](AdmobAdsManager&, const std::string& error) {
        // High and Medium failures count only while current. Without this, a late High failure
        // would lift the tier from Low back to Medium.
        if (t != Tier::Low && VideoTier() != t) return;
        vAdStatus = AdLoadingStatus::NoInventory;
        Logging::Log("QX >> Admob:vad:NoInventory :: " + error);
        if (t == Tier::High) {
            AdmobGA_Helper::GA_Log(G::VideoAdNoInventory_H_ECPM);
            SetVideoTier(Tier::Medium);
            videomediumEcpm.Fire();
        } else if (t == Tier::Medium) {
            AdmobGA_Helper::GA_Log(G::VideoAdNoInventory_M_ECPM);
            SetVideoTier(Tier::Low);
            videoLowEcpm.Fire();
        } else {
            // The next LoadVideo therefore asks videoAd3 again.
            AdmobGA_Helper::GA_Log(G::VideoAdNoInventory_L_ECPM);  // the flags stay low
        }
    };
    auto opening = [t](AdmobAdsManager&) {
        if (t == Tier::High && !Video_High_Ecpm) return;
        vAdStatus = AdLoadingStatus::NotLoaded;
        if (t == Tier::High) {
            Logging::Log("QX >> Admob:vad:Displayed_H_ECPM");
            AdmobGA_Helper::GA_Log(G::VideoAdDisplayed_H_ECPM);
        } else {
            Logging::Log("QX >> Admob:vad:Displayed");
            AdmobGA_Helper::GA_Log(t == Tier::Medium ? G::VideoAdDisplayed_M_ECPM
                                                     : G::VideoAdDisplayed_L_ECPM);
        }
    };
    auto closed = [t, self](AdmobAdsManager& m) {
        Ad& slot = m.VideoObject(t);
        // Replaced whatever the flags did while it was up (see the interstitial).
        if (slot.get() == self) {
            std::string unit = slot->unit();
            slot->Destroy();
            slot = AdNetwork::Create(AdFormat::VideoInterstitial, unit);
            // Registered at once, unlike the interstitial, so LoadVideo finds the handlers in
            // place. The test covers Create returning no object.
            if (slot) m.RegisterVideo(t, slot);
        }
        if (t == Tier::High && Video_High_Ecpm) videomediumEcpm.Remove(kLoadVideo);
        if (t == Tier::Medium && Video_Medium_Ecpm) videoLowEcpm.Remove(kLoadVideo);
        vAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("QX >> Admob:vad:Closed");
        AdmobGA_Helper::GA_Log(t == Tier::High     ? G::VideoAdClosed_High_ECPM
                               : t == Tier::Medium ? G::VideoAdClosed_Medium_ECPM
                                                   : G::VideoAdClosed_Low_ECPM);
    };
    ad->SetEvents(Handlers(loaded, failed, opening, closed));
}

void AdmobAdsManager::ShowVideo() {
    Tier t = VideoTier();
    static const char* const call[] = {"QX >> Admob:vad:ShowCall_H_Ecpm",
                                       "QX >> Admob:vad:ShowCall_M_Ecpm",
                                       "QX >> Admob:vad:ShowCall_L_Ecpm"};
    static const char* const will[] = {"QX >> Admob:vad:WillDisplay",
                                       "QX >> Admob:vad:WillDisplay_M_Ecpm",
                                       "QX >> Admob:vad:WillDisplay_L_Ecpm"};
    static const G callEvent[] = {G::ShowVideoAd_H_ECPM, G::ShowVideoAd_M_ECPM,
                                  G::ShowVideoAd_L_ECPM};
    static const G willEvent[] = {G::VideoAdWillDisplay_H_ECPM, G::VideoAdWillDisplay_M_ECPM,
                                  G::VideoAdWillDisplay_L_ECPM};
    // The four tables run High, Medium, Low, so Tier must number them 0, 1 and 2. For Medium, i is
    // 1 and selects the _M_ entries.
    int i = static_cast<int>(t);
    Logging::Log(call[i]);
    AdmobGA_Helper::GA_Log(callEvent[i]);
    Ad& ad = VideoObject(t);
    if (!ad || !ad->IsLoaded()) return;
    Logging::Log(will[i]);
    AdmobGA_Helper::GA_Log(willEvent[i]);
    ad->Show();
}

}  // namespace kb
