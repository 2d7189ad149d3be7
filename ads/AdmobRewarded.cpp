// The rewarded-video and rewarded-interstitial waterfalls and their rewards.
#include "ads/AdmobAdsManager.h"
#include "ads/AdmobGA_Helper.h"
#include "ads/Logging.h"

namespace kb {

using Tier = AdmobAdsManager::Tier;
using G = AdmobGAEvents;

namespace {

// High wins over Medium, and Low is what remains: with no flag up at all the answer is still Low,
// so the Low flag itself is not read here.
Tier RewardTier() {
    return AdmobAdsManager::RewardVideo_High_ECPM     ? Tier::High
           : AdmobAdsManager::RewardVideo_Medium_Ecpm ? Tier::Medium
                                                      : Tier::Low;
}
// Puts exactly one of the three flags up and the other two down. Changing the tier through here
// keeps High from masking a Medium set later, since RewardTier() tests High first.
void SetRewardTier(Tier t) {
    AdmobAdsManager::RewardVideo_High_ECPM = t == Tier::High;
    AdmobAdsManager::RewardVideo_Medium_Ecpm = t == Tier::Medium;
    AdmobAdsManager::RewardVideo_Low_Ecpm = t == Tier::Low;
}
// The rewarded interstitial has its own three flags, so its waterfall moves through the tiers
// independently of the rewarded video's. The reading order is the same, with Low as the fallback.
Tier RiTier() {
    return AdmobAdsManager::RewardInterstitial_High_ECPM     ? Tier::High
           : AdmobAdsManager::RewardInterstitial_Medium_Ecpm ? Tier::Medium
                                                             : Tier::Low;
}
void SetRiTier(Tier t) {
    AdmobAdsManager::RewardInterstitial_High_ECPM = t == Tier::High;
    AdmobAdsManager::RewardInterstitial_Medium_Ecpm = t == Tier::Medium;
    AdmobAdsManager::RewardInterstitial_Low_Ecpm = t == Tier::Low;
}
// Keys under which the load callbacks are added to and removed from the fallback events. Add and
// Remove must use the same key, or a callback meant to be disarmed stays armed.
const char* const kLoadRewarded = "LoadRewardedVideo";
const char* const kLoadRi = "LoadRewardedInterstitial";

// The fallback event this tier's request armed (none for the low tier).
AdFallbackEvent* Armed(Tier t, AdFallbackEvent& toMedium, AdFallbackEvent& toLow) {
    return t == Tier::High ? &toMedium : t == Tier::Medium ? &toLow : nullptr;
}

}  // namespace

// Returns the slot itself, not a copy, so that a caller can put a new object into it, as the
// replace step in RegisterRewarded does.
AdmobAdsManager::Ad& AdmobAdsManager::RewardedObject(Tier t) {
    return t == Tier::High     ? rewardBasedVideoHighEcpm
           : t == Tier::Medium ? rewardBasedVideoMediumEcpm
                               : rewardBasedVideoLowEcpm;
}

AdmobAdsManager::Ad& AdmobAdsManager::RewardedInterstitialObject(Tier t) {
    return t == Tier::High     ? rewardedInterstitialAdHighECPM
           : t == Tier::Medium ? rewardedInterstitialAdMediumECPM
                               : rewardedInterstitialAdLowECPM;
}

bool& AdmobAdsManager::RewardedInterstitialLoaded(Tier t) {
    return t == Tier::High     ? rewardedInterstitialHighECPMLoaded
           : t == Tier::Medium ? rewardedInterstitialMediumECPMLoaded
                               : rewardedInterstitialLowECPMLoaded;
}

// Looks only at the current tier's object, the same one ShowRewardedVideo would pick. A video
// loaded at another tier does not count.
bool AdmobAdsManager::IsRewardedAdReady() {
    const Ad& ad = RewardedObject(RewardTier());
    return ad && ad->IsLoaded();
}

// Unlike the video check this one goes through all three tiers, and needs both an object and its
// loaded marker. One ad held at any tier is enough to stop LoadRewardedInterstitial from asking
// for another.
bool AdmobAdsManager::IsRewardedInterstitialAdReady() {
    for (Tier t : {Tier::High, Tier::Medium, Tier::Low})
        if (RewardedInterstitialObject(t) && RewardedInterstitialLoaded(t)) return true;
    return false;
}

// ---- rewarded video ----

void AdmobAdsManager::LoadRewardedVideo() {
    // The Loading status keeps a second request from starting while one is unanswered. The
    // handlers must therefore move the status on before a fallback calls this method again, or the
    // call would return here.
    if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading ||
        !Online())
        return;
    Tier t = RewardTier();
    Ad& ad = RewardedObject(t);
    if (!ad) {
        Logging::Log("QX >> Admob:rad:NoAdObject");
        return;
    }
    // An ad still on screen is not asked again: its reward is still to come.
    if (OnScreen(ad.get())) return;
    // The callback sits in a fallback event and may run much later, so it goes through the
    // reference and does nothing if the manager can no longer be reached.
    Ref<AdmobAdsManager> self(this);
    auto load = [self] {
        if (AdmobAdsManager* m = self.get()) m->LoadRewardedVideo();
    };
    // Each request arms the event of the next tier down and disarms the other one. A High request
    // adds the callback to the Medium event, so when High has no inventory, firing that event
    // comes back here with the tier at Medium. The Low request arms nothing, which ends the chain.
    if (t == Tier::High) {
        RewardVideoMediumECPM.Add(kLoadRewarded, load);
        RewardVideoLowECPM.Remove(kLoadRewarded);
        Logging::Log("QX >> Admob:rad:LoadRequest_H_Ecpm");
        AdmobGA_Helper::GA_Log(G::LoadRewardedAd_H_Ecpm);
    } else if (t == Tier::Medium) {
        RewardVideoMediumECPM.Remove(kLoadRewarded);
        RewardVideoLowECPM.Add(kLoadRewarded, load);
        Logging::Log("QX >> Admob:rad:LoadRequest_M_Ecpm");
        AdmobGA_Helper::GA_Log(G::LoadRewardedAd_M_Ecpm);
    } else {
        Logging::Log("QX >> Admob:rad:LoadRequest_L_Ecpm");
        AdmobGA_Helper::GA_Log(G::LoadRewardedAd_L_Ecpm);
    }
    // An object can be asked more than once: after High has no inventory, its object stays in the
    // slot for the next round. It keeps the handlers of its first request, which remain right
    // because they hold its own tier and address.
    if (!ad->hasEvents()) RegisterRewarded(t, ad);
    ad->Load();
    rAdStatus = AdLoadingStatus::Loading;
}

void AdmobAdsManager::RegisterRewarded(Tier t, const Ad& ad) {
    // The handlers are stored on the ad, so they hold its bare address; an owning Ad captured here
    // would make the ad hold itself. The address serves only for comparison and as the key into
    // rewards_.
    const AdObject* self = ad.get();
    static const char* const tag[] = {"H", "M", "L"};
    // The tier is used as an index into the tables of names and events, which relies on High,
    // Medium and Low being numbered 0, 1 and 2. The tables must keep that order.
    const int i = static_cast<int>(t);
    // Swaps a used object for a fresh one with the same ad unit. If the slot already holds another
    // object, nothing happens, so a late event cannot throw away the newer ad. The unit is copied
    // first, because it is read from the object about to be destroyed.
    auto replace = [t, self](AdmobAdsManager& m) {
        Ad& slot = m.RewardedObject(t);
        if (slot.get() != self) return;
        std::string unit = slot->unit();
        slot->Destroy();
        slot = AdNetwork::Create(AdFormat::RewardedVideo, unit);
    };
    // An answer for a tier the waterfall has since left is ignored. Otherwise the fallback is
    // disarmed, because a loaded ad needs no request to the next tier.
    auto loaded = [t, i](AdmobAdsManager&) {
        if (RewardTier() != t) return;
        if (AdFallbackEvent* e = Armed(t, RewardVideoMediumECPM, RewardVideoLowECPM))
            e->Remove(kLoadRewarded);
        rAdStatus = AdLoadingStatus::Loaded;
        Logging::Log(std::string("QX >> Admob:rad:Loaded_") + tag[i] + "_Ecpm");
        AdmobGA_Helper::GA_Log(t == Tier::High     ? G::RewardedAdLoaded_H_Ecpm
                               : t == Tier::Medium ? G::RewardedAdLoaded_M_Ecpm
                                                   : G::RewardedAdLoaded_L_Ecpm);
        SetRewardTier(t);
    };
    // The order matters: the status leaves Loading and the tier moves down before the event fires,
    // since the callback runs LoadRewardedVideo, which checks both. For example, a High failure
    // sets NoInventory, then Medium, then fires, and the new request goes to the Medium object. A
    // Low failure fires nothing: it renews the object and returns to High, where the next load
    // call starts.
    auto failed = [t, i, replace](AdmobAdsManager& m, const std::string& error) {
        if (RewardTier() != t) return;
        rAdStatus = AdLoadingStatus::NoInventory;
        Logging::Log(std::string("QX >> Admob:rad:NoInventory_") + tag[i] + "_Ecpm :: " + error);
        if (t == Tier::High) {
            AdmobGA_Helper::GA_Log(G::RewardedAdNoInventory_H_ECPM);
            SetRewardTier(Tier::Medium);
            RewardVideoMediumECPM.Fire();
        } else if (t == Tier::Medium) {
            AdmobGA_Helper::GA_Log(G::RewardedAdNoInventory_M_ECPM);
            SetRewardTier(Tier::Low);
            RewardVideoLowECPM.Fire();
        } else {
            AdmobGA_Helper::GA_Log(G::RewardedAdNoInventory_L_ECPM);
            replace(m);
            SetRewardTier(Tier::High);
        }
    };
    auto failedToShow = [t, self](AdmobAdsManager& m, const std::string&) {
        // The offer is over either way: no reward is coming, the cover goes.
        m.rewards_.erase(self);
        m.HideAdBreak();
        // Only the waterfall's status depends on the tier. The pending reward and the cover were
        // dealt with above, even if the tier has changed since the ad was shown.
        if (RewardTier() != t) return;
        // RewardTier() also reads Low when no flag is up, so this makes the Low flag explicit in
        // that case.
        if (t == Tier::Low) SetRewardTier(Tier::Low);
        rAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log("QX >> Admob:rad:FailedToShow");
    };
    auto opening = [t, i](AdmobAdsManager&) {
        if (RewardTier() != t) return;
        if (AdFallbackEvent* e = Armed(t, RewardVideoMediumECPM, RewardVideoLowECPM))
            e->Remove(kLoadRewarded);
        // The ad is used up as soon as it opens, so it no longer counts as loaded. A load call
        // made while it is showing is still held back by the OnScreen check in LoadRewardedVideo.
        rAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log(t == Tier::Low ? std::string("QX >> Admob:rad:Displayed_L_ecpm")
                                    : std::string("QX >> Admob:rad:Displayed_") + tag[i] + "_Ecpm");
        AdmobGA_Helper::GA_Log(t == Tier::High     ? G::RewardedAdDisplayed_H_Ecpm
                               : t == Tier::Medium ? G::RewardedAdDisplayed_M_Ecpm
                                                   : G::RewardedAdDisplayed_L_Ecpm);
    };
    auto earned = [t, i, self](AdmobAdsManager& m) {
        // The waterfall's part keeps its tier check; the reward itself belongs
        // to the ad that was shown and is paid once, whatever the flags did.
        bool onTier = RewardTier() == t;
        // The tier was compared once, before PayReward, so the steps on both sides of the payment
        // follow the same answer even if the flags change in between.
        if (onTier)
            if (AdFallbackEvent* e = Armed(t, RewardVideoMediumECPM, RewardVideoLowECPM))
                e->Remove(kLoadRewarded);
        std::string line =
            std::string("QX >> give reward to user after watching rAd_") + tag[i] + "_Ecpm";
        m.PayReward(self, line.c_str(),
                    t == Tier::High     ? G::RewardedAdReward_H_ECPM
                    : t == Tier::Medium ? G::RewardedAdReward_M_ECPM
                                        : G::RewardedAdReward_L_ECPM);
        if (onTier && t != Tier::Low) SetRewardTier(t);
    };
    // EndOffer gets the object's address before replace lets go of that object. What follows is
    // for the current tier only: the status is cleared and the tier returns to High, so an ad
    // shown from Medium is followed by a new round from the top. No load starts here; the next one
    // needs a call to LoadRewardedVideo.
    auto closed = [t, replace, self](AdmobAdsManager& m) {
        m.EndOffer(self);
        // The shown object is spent: replaced whatever the flags did.
        replace(m);
        if (RewardTier() != t) return;
        if (AdFallbackEvent* e = Armed(t, RewardVideoMediumECPM, RewardVideoLowECPM))
            e->Remove(kLoadRewarded);
        rAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log(t == Tier::High  ? "QX >> Admob:rad:Closed_H_Ecpm"
                     : t == Tier::Low ? "QX >> Admob:rad:Closed_L_Ecpm"
                                      : "QX >> Admob:rad:Closed");
        AdmobGA_Helper::GA_Log(t == Tier::High     ? G::RewardedAdClosed_H_ECPM
                               : t == Tier::Medium ? G::RewardedAdClosed_M_ECPM
                                                   : G::RewardedAdClosed_L_ECPM);
        SetRewardTier(Tier::High);
    };
    // Handlers takes the callbacks by position, so their order here decides which event each one
    // answers.
    ad->SetEvents(Handlers(loaded, failed, opening, closed, failedToShow, earned));
}

// Shows the current tier's video and ties the reward to that object, to be paid by its earned
// handler. Each early exit hides the ad break, so the cover does not stay up with no ad behind it.
void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate reward) {
    if (!isAdmobInitialized) {
        HideAdBreak();  // no ads this run: the offer ends here
        return;
    }
    Tier t = RewardTier();
    static const char* const call[] = {"QX >> Admob:rad:ShowCall",
                                       "QX >> Admob:rad:ShowCall_M_Ecpm",
                                       "QX >> Admob:rad:ShowCall_L_Ecpm"};
    static const char* const will[] = {"QX >> Admob:rad:WillDisplay",
                                       "QX >> Admob:rad:WillDisplay_M_Ecpm",
                                       "QX >> Admob:rad:WillDisplay_L_Ecpm"};
    static const G callEvent[] = {G::ShowRewardedAd_H_Ecpm, G::ShowRewardedAd_M_Ecpm,
                                  G::ShowRewardedAd_L_Ecpm};
    static const G willEvent[] = {G::RewardedAdWillDisplay_H_Ecpm, G::RewardedAdWillDisplay_M_Ecpm,
                                  G::RewardedAdWillDisplay_L_Ecpm};
    int i = static_cast<int>(t);
    Logging::Log(call[i]);
    // This must stay a copy made before the delegate is moved into rewards_ further down; after
    // that move the parameter can no longer be relied on.
    NotifyReward = reward;
    AdmobGA_Helper::GA_Log(callEvent[i]);
    Ad& ad = RewardedObject(t);
    // The on-screen check also protects the running offer: showing the same object again would
    // overwrite its entry in rewards_ with the new delegate.
    if (!ad || !ad->IsLoaded() || OnScreen(ad.get())) {
        HideAdBreak();  // nothing to show: the offer ends without a reward
        return;
    }
    Logging::Log(will[i]);
    AdmobGA_Helper::GA_Log(willEvent[i]);
    // A new offer: rewards of ads that ended unpaid are dropped, this ad's is bound.
    DropStaleRewards();
    // The entry has to exist before Show, because the earned, failed-to-show and closed handlers
    // all refer to it by the object's address.
    rewards_[ad.get()] = PendingReward{std::move(reward), false};
    ad->Show();
}

// ---- rewarded interstitial ----

void AdmobAdsManager::LoadRewardedInterstitial() {
    // Readiness here covers every tier, so a held ad blocks new requests even after the tier flags
    // have moved.
    if (!isAdmobInitialized || IsRewardedInterstitialAdReady() ||
        riAdStatus == AdLoadingStatus::Loading || !Online())
        return;
    Tier t = RiTier();
    Ref<AdmobAdsManager> self(this);
    auto load = [self] {
        if (AdmobAdsManager* m = self.get()) m->LoadRewardedInterstitial();
    };
    const AdmobId& id = ADMOB_ID;
    std::string unit;
    // Same arming as for the video, one tier down at a time, but the ad unit is chosen here as
    // well, because no object exists yet to carry it.
    if (t == Tier::High) {
        RewardInterstitialMediumECPM.Add(kLoadRi, load);
        RewardInterstitialLowECPM.Remove(kLoadRi);
        Logging::Log("QX >> Admob:riad:LoadRequest_H_Ecpm");
        AdmobGA_Helper::GA_Log(G::LoadRewardedInterstitialAd_H_ECPM);
        unit = id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM;
    } else if (t == Tier::Medium) {
        RewardInterstitialMediumECPM.Remove(kLoadRi);
        RewardInterstitialLowECPM.Add(kLoadRi, load);
        Logging::Log("QX >> Admob:riad:LoadRequest_M_Ecpm");
        AdmobGA_Helper::GA_Log(G::LoadRewardedInterstitialAd_M_ECPM);
        unit = id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM;
    } else {
        Logging::Log("QX >> Admob:riad:LoadRequest_L_Ecpm");
        AdmobGA_Helper::GA_Log(G::LoadRewardedInterstitialAd_L_ECPM);
        unit = id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM;
    }
    // The network hands over a new object for each load: it is held only once
    // it has loaded.
    Ad ad = AdNetwork::Create(AdFormat::RewardedInterstitial, unit);
    // Without an object the status is left as it was, so a later call is free to try again.
    if (!ad) {
        Logging::Log("QX >> Admob:riad:NoAdObject");
        return;
    }
    static const char* const tag[] = {"H", "M", "L"};
    const int i = static_cast<int>(t);
    const AdObject* raw = ad.get();
    // The ad is moved out of riPending_ before the entry is erased, because
    // RewardedInterstitialLoadedOn takes a reference and must not be given one into an erased
    // entry. If the address is no longer pending, as with a repeated answer, nothing happens.
    auto loaded = [t, raw](AdmobAdsManager& m) {
        auto it = m.riPending_.find(raw);
        if (it == m.riPending_.end()) return;
        Ad a = std::move(it->second);
        m.riPending_.erase(it);
        m.RewardedInterstitialLoadedOn(t, a);
    };
    // A request that failed never reaches a slot: its pending hold is dropped, and the waterfall
    // moves on from the tier this request was made for.
    auto failed = [t, raw](AdmobAdsManager& m, const std::string& error) {
        m.riPending_.erase(raw);
        Logging::Log("Failed to load the ad. (reason: " + error + ")");
        m.RewardedInterstitialFailed(t, error);
    };
    // Drops the offer unpaid and hides the cover before the tier check, so both happen even if the
    // waterfall is on another tier by now.
    auto failedToShow = [t, i, raw](AdmobAdsManager& m, const std::string&) {
        if (t != Tier::High) Logging::Log("Rewarded interstitial ad has failed to present.");
        m.rewards_.erase(raw);
        m.HideAdBreak();
        if (RiTier() != t) return;
        riAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log(std::string("QX >> Admob:riad:FailedToShow:") + tag[i] + "ECPM");
    };
    auto opening = [t, i](AdmobAdsManager&) {
        Logging::Log("Rewarded interstitial ad has presented.");
        if (RiTier() != t) return;
        if (AdFallbackEvent* e = Armed(t, RewardInterstitialMediumECPM, RewardInterstitialLowECPM))
            e->Remove(kLoadRi);
        riAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log(std::string("QX >> Admob:riad:Displayed_") + tag[i] + "_Ecpm");
        AdmobGA_Helper::GA_Log(t == Tier::High     ? G::RewardedInterstitialAdDisplayed_H_ECPM
                               : t == Tier::Medium ? G::RewardedInterstitialAdDisplayed_M_ECPM
                                                   : G::RewardedInterstitialAdDisplayed_L_ECPM);
    };
    // No reward is handed out here, whatever the log line says. This handler disarms the fallback
    // and sends the analytics event; the player's reward goes through the earned handler.
    auto paid = [t, i](AdmobAdsManager&) {
        Logging::Log("Rewarded interstitial ad has received a paid event.");
        if (RiTier() != t) return;
        if (AdFallbackEvent* e = Armed(t, RewardInterstitialMediumECPM, RewardInterstitialLowECPM))
            e->Remove(kLoadRi);
        Logging::Log(std::string("QX >> give reward to user after watching riAd_") + tag[i] +
                     "_Ecpm");
        AdmobGA_Helper::GA_Log(t == Tier::High     ? G::RewardedInterstitialAdReward_H_ECPM
                               : t == Tier::Medium ? G::RewardedInterstitialAdReward_M_ECPM
                                                   : G::RewardedInterstitialAdReward_L_ECPM);
        SetRiTier(t);
    };
    // The reward is the ad's own "earned" (the show's reward callback): a
    // skipped ad pays nothing, a watched one pays once.
    auto earned = [raw](AdmobAdsManager& m) {
        // There is no tier check, because the reward is found by the shown object's address and
        // not by where the waterfall stands.
        m.PayReward(raw, "QX >> Admob:riad:RewardEarned", G::RewardedInterstitialAdReward);
    };
    auto closed = [t, i, raw](AdmobAdsManager& m) {
        Logging::Log("Rewarded interstitial ad has dismissed presentation.");
        m.EndOffer(raw);
        Ad& slot = m.RewardedInterstitialObject(t);
        // The slot may already hold a newer ad for this tier, which must keep its place and its
        // loaded marker. Only the dismissed object is cleared out.
        if (slot.get() == raw) {
            m.RewardedInterstitialLoaded(t) = false;
            slot.reset();
        }
        if (RiTier() != t) return;
        if (AdFallbackEvent* e = Armed(t, RewardInterstitialMediumECPM, RewardInterstitialLowECPM))
            e->Remove(kLoadRi);
        riAdStatus = AdLoadingStatus::NotLoaded;
        Logging::Log(std::string("QX >> Admob:riad:Closed_") + tag[i] + "_Ecpm");
        AdmobGA_Helper::GA_Log(t == Tier::High     ? G::RewardedInterstitialAdClosed_H_ECPM
                               : t == Tier::Medium ? G::RewardedInterstitialAdClosed_M_ECPM
                                                   : G::RewardedInterstitialAdClosed_L_ECPM);
        SetRiTier(Tier::High);
        // Works only after the steps above: a loaded marker still up or a Loading status would
        // make the call return at once. After a Medium ad closes, its slot is empty, the status is
        // NotLoaded and the tier is High, so the new request goes to the High unit.
        m.LoadRewardedInterstitial();
    };
    ad->SetEvents(Handlers(loaded, failed, opening, closed, failedToShow, earned, paid));
    // Stored before Load, so the loaded handler finds the entry however soon the answer comes.
    // Without it the local variable would be the manager's only hold on the ad, and that ends with
    // this method.
    riPending_[raw] = ad;  // held until the network answers
    ad->Load();
    riAdStatus = AdLoadingStatus::Loading;
    (void)raw;
}

void AdmobAdsManager::RewardedInterstitialLoadedOn(Tier t, const Ad& ad) {
    static const char* const line[] = {"QX >> Admob:riad:Loaded_H_ECPM",
                                       "QX >> Admob:riad:Loaded_M_ECPM",
                                       "QX >> Admob:riad:Loaded_L_ECPM"};
    Ad& slot = RewardedInterstitialObject(t);
    // An older ad still in this tier's slot is destroyed before it is replaced. The comparison
    // keeps the ad that has just loaded from being destroyed if it is already there.
    if (slot && slot != ad) slot->Destroy();
    slot = ad;
    Logging::Log(line[static_cast<int>(t)]);
    RewardedInterstitialLoaded(t) = true;
}

// Status and tier are set before the event fires, because the armed callback runs
// LoadRewardedInterstitial, which reads both. No inventory at High leads to a Medium request, and
// at Medium to a Low one; at Low the tier returns to High and nothing fires, so a round makes at
// most three requests.
void AdmobAdsManager::RewardedInterstitialFailed(Tier t, const std::string& error) {
    static const char* const tag[] = {"H", "M", "L"};
    riAdStatus = AdLoadingStatus::NoInventory;
    Logging::Log(std::string("QX >> Admob:riad:NoInventory_") + tag[static_cast<int>(t)] +
                 "_Ecpm :: " + error);
    if (t == Tier::High) {
        AdmobGA_Helper::GA_Log(G::RewardedInterstitialNoInventory_H_ECPM);
        SetRiTier(Tier::Medium);
        RewardInterstitialMediumECPM.Fire();
    } else if (t == Tier::Medium) {
        AdmobGA_Helper::GA_Log(G::RewardedInterstitialNoInventory_M_ECPM);
        SetRiTier(Tier::Low);
        RewardInterstitialLowECPM.Fire();
    } else {
        AdmobGA_Helper::GA_Log(G::RewardedInterstitialNoInventory_L_ECPM);
        SetRiTier(Tier::High);
    }
}

void AdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate reward) {
    Tier t = RiTier();
    static const char* const call[] = {"QX >> Admob:riad:ShowCall_H_ECPM",
                                       "QX >> Admob:riad:ShowCall_M_ECPM",
                                       "QX >> Admob:riad:ShowCall_L_ECPM"};
    static const char* const will[] = {"QX >> Admob:riad:WillDisplay_H_ECPM",
                                       "QX >> Admob:riad:WillDisplay_M_ECPM",
                                       "QX >> Admob:riad:WillDisplay_L_ECPM"};
    static const G callEvent[] = {G::ShowRewardedInterstitialAd_H_ECPM,
                                  G::ShowRewardedInterstitialAd_M_ECPM,
                                  G::ShowRewardedInterstitialAd_L_ECPM};
    int i = static_cast<int>(t);
    Logging::Log(call[i]);
    // Copied here, since the same delegate is moved into rewards_ once the ad is known to be
    // showable.
    NotifyReward = reward;
    AdmobGA_Helper::GA_Log(callEvent[i]);
    Ad& ad = RewardedInterstitialObject(t);
    // The loaded marker stays up until the dismissal is handled: an ad still
    // on screen is not shown again (its reward is still to come).
    if (!ad || !RewardedInterstitialLoaded(t) || OnScreen(ad.get())) {
        // Nothing can be shown at this tier, so the offer ends with no entry made in rewards_.
        HideAdBreak();
        return;
    }
    Logging::Log(will[i]);
    // Old entries go first, then the new one is bound, and only then is the ad shown, so its
    // events find the reward that belongs to it.
    DropStaleRewards();
    rewards_[ad.get()] = PendingReward{std::move(reward), false};
    ad->Show();
}

}  // namespace kb
