/*
 * Turns an ad event into a line of the debug log. GA_Log asks NameOf for the event's text, which
 * is found by using the event's numeric value as an index into kNames, and hands it to LogGAEvent,
 * which passes it on as it stands. Two cases leave that path: an event whose entry is empty writes
 * nothing, and InterstialOffline writes a fixed line of its own. Nothing is remembered between
 * calls, so they can come in any order. The code relies on kNames listing its texts in the same
 * order as the enumeration.
 */
#include "ads/AdmobGA_Helper.h"

#include "platform/log.h"

namespace kb {

namespace {
// One name per member, in the enumeration's order; "" where a member has none.
constexpr const char* kNames[] = {
    "Admob_Initializing",             // Initializing
    "Admob_Initialized",              // Initialized
    "Admob_iAd_Request_H_Ecpm",       // LoadInterstitialHighAd
    "Admob_iAd_Request_M_Ecpm",       // LoadInterstitialMediumAd
    "Admob_iAd_Request_L_Ecpm",       // LoadInterstitialLowAd
    "Admob_vAd_Request_H_Ecpm",       // LoadVideoAd_High_ECPM
    "Admob_vAd_Request_M_Ecpm",       // LoadVideoAd_Medium_ECPM
    "Admob_vAd_Request_L_Ecpm",       // LoadVideoAd_Low_ECPM
    "Admob_rAd_Request_H_Ecpm",       // LoadRewardedAd_H_Ecpm
    "Admob_rAd_Request_M_Ecpm",       // LoadRewardedAd_M_Ecpm
    "Admob_rAd_Request_L_Ecpm",       // LoadRewardedAd_L_Ecpm
    "",                               // LoadRewardedInterstitialAd
    "",                               // RewardedInterstitialNoInventory_H_ECPM
    "",                               // RewardedInterstitialNoInventory_M_ECPM
    "",                               // RewardedInterstitialNoInventory_L_ECPM
    "",                               // LoadRewardedInterstitialAd_H_ECPM
    "",                               // LoadRewardedInterstitialAd_M_ECPM
    "",                               // LoadRewardedInterstitialAd_L_ECPM
    "",                               // ShowRewardedInterstitialAd_H_ECPM
    "",                               // ShowRewardedInterstitialAd_M_ECPM
    "",                               // ShowRewardedInterstitialAd_L_ECPM
    "",                               // RewardedInterstitialAdDisplayed_H_ECPM
    "",                               // RewardedInterstitialAdClosed_H_ECPM
    "",                               // RewardedInterstitialAdReward_H_ECPM
    "",                               // RewardedInterstitialAdDisplayed_M_ECPM
    "",                               // RewardedInterstitialAdClosed_M_ECPM
    "",                               // RewardedInterstitialAdReward_M_ECPM
    "",                               // RewardedInterstitialAdDisplayed_L_ECPM
    "",                               // RewardedInterstitialAdClosed_L_ECPM
    "",                               // RewardedInterstitialAdReward_L_ECPM
    "Admob_iAd_Loaded_H_Ecpm",        // InterstitialAdLoadedHigh
    "Admob_iAd_Loaded_M_Ecpm",        // InterstitialAdLoadedMedium
    "Admob_iAd_Loaded_L_Ecpm",        // InterstitialAdLoadedLow
    "Admob_vAd_Loaded_H_ECPM",        // VideoAdLoaded_H_ECPM
    "Admob_vAd_Loaded_M_ECPM",        // VideoAdLoaded_M_ECPM
    "Admob_vAd_Loaded_L_ECPM",        // VideoAdLoaded_L_ECPM
    "Admob_rAd_Loaded_H_Ecpm",        // RewardedAdLoaded_H_Ecpm
    "",                               // RewardedAdLoaded_M_Ecpm
    "",                               // RewardedAdLoaded_L_Ecpm
    "Admob_iAd_ShowCall_H_Ecpm",      // ShowInterstitialAdHigh
    "Admob_iAd_ShowCall_M_Ecpm",      // ShowInterstitialAdMedium
    "Admob_iAd_ShowCall_L_Ecpm",      // ShowInterstitialAdLow
    "",                               // ShowInterstitialAdHigh_Offline
    "",                               // ShowInterstitialAdMedium_Offline
    "",                               // ShowInterstitialAdLow_Offline
    "Admob_vAd_ShowCall_H_Ecpm",      // ShowVideoAd_H_ECPM
    "Admob_vAd_ShowCall_M_Ecpm",      // ShowVideoAd_M_ECPM
    "Admob_vAd_ShowCall_L_Ecpm",      // ShowVideoAd_L_ECPM
    "Admob_rAd_ShowCall_H_Ecpm",      // ShowRewardedAd_H_Ecpm
    "Admob_rAd_ShowCall_M_Ecpm",      // ShowRewardedAd_M_Ecpm
    "Admob_rAd_ShowCall_L_Ecpm",      // ShowRewardedAd_L_Ecpm
    "",                               // ShowRewardedInterstitialAd
    "Admob_iAd_WillDisplay_H_Ecpm",   // InterstitialAdWillDisplayHigh
    "Admob_iAd_WillDisplay_M_Ecpm",   // InterstitialAdWillDisplayMedium
    "Admob_iAd_WillDisplay_L_Ecpm",   // InterstitialAdWillDisplayLow
    "Admob_vAd_WillDisplay_H_Ecpm",   // VideoAdWillDisplay_H_ECPM
    "Admob_vAd_WillDisplay_M_Ecpm",   // VideoAdWillDisplay_M_ECPM
    "Admob_vAd_WillDisplay_L_Ecpm",   // VideoAdWillDisplay_L_ECPM
    "Admob_rAd_WillDisplay_H_Ecpm",   // RewardedAdWillDisplay_H_Ecpm
    "Admob_rAd_WillDisplay_M_Ecpm",   // RewardedAdWillDisplay_M_Ecpm
    "Admob_rAd_WillDisplay_L_Ecpm",   // RewardedAdWillDisplay_L_Ecpm
    "",                               // RewardedInterstitialAdWillDisplay
    "Admob_iAd_Displayed_H_Ecpm",     // InterstitialAdDisplayedHigh
    "Admob_iAd_Displayed_M_Ecpm",     // InterstitialAdDisplayedMedium
    "Admob_iAd_Displayed_L_Ecpm",     // InterstitialAdDisplayedLow
    "Admob_vAd_Displayed_H_Ecpm",     // VideoAdDisplayed_H_ECPM
    "Admob_vAd_Displayed_M_Ecpm",     // VideoAdDisplayed_M_ECPM
    "Admob_vAd_Displayed_L_Ecpm",     // VideoAdDisplayed_L_ECPM
    "Admob_rAd_Displayed_H_Ecpm",     // RewardedAdDisplayed_H_Ecpm
    "Admob_rAd_Displayed_M_Ecpm",     // RewardedAdDisplayed_M_Ecpm
    "Admob_rAd_Displayed_L_Ecpm",     // RewardedAdDisplayed_L_Ecpm
    "",                               // RewardedInterstitialAdDisplayed
    "Admob_iAd_NoInventory_H_Ecpm",   // InterstitialAdNoInventoryHigh
    "Admob_iAd_NoInventory_M_Ecpm",   // InterstitialAdNoInventoryMedium
    "Admob_iAd_NoInventory_L_Ecpm",   // InterstitialAdNoInventorylow
    "Admob_vAd_NoInventory_H_Ecpm",   // VideoAdNoInventory_H_ECPM
    "Admob_vAd_NoInventory_M_Ecpm",   // VideoAdNoInventory_M_ECPM
    "Admob_vAd_NoInventory_L_Ecpm",   // VideoAdNoInventory_L_ECPM
    "Admob_rAd_NoInventory_H_Ecpm",   // RewardedAdNoInventory_H_ECPM
    "Admob_rAd_NoInventory_M_Ecpm",   // RewardedAdNoInventory_M_ECPM
    "Admob_rAd_NoInventory_L_Ecpm",   // RewardedAdNoInventory_L_ECPM
    "Admob_rAd_Started_H_Ecpm",       // RewardedAdStarted_H_ECPM
    "Admob_rAd_Started_M_Ecpm",       // RewardedAdStarted_M_ECPM
    "Admob_rAd_Started_L_Ecpm",       // RewardedAdStarted_L_ECPM
    "Admob_rAd_Reward_H_Ecpm",        // RewardedAdReward_H_ECPM
    "Admob_rAd_Reward_M_Ecpm",        // RewardedAdReward_M_ECPM
    "",                               // RewardedAdReward_L_ECPM
    "",                               // RewardedInterstitialAdReward
    "Admob_iAd_Clicked",              // InterstitialAdClicked
    "Admob_vAd_Clicked",              // VideoAdClicked
    "Admob_rAd_Clicked",              // RewardedAdClicked
    "Admob_iAd_Closed_H_Ecpm",        // InterstitialAdClosed_High_ECPM
    "Admob_iAd_Closed_M_Ecpm",        // InterstitialAdClosed_Medium_ECPM
    "Admob_iAd_Closed_L_Ecpm",        // InterstitialAdClosed_Low_ECPM
    "Admob_vAd_Closed_H_Ecpm",        // VideoAdClosed_High_ECPM
    "Admob_vAd_Closed_M_Ecpm",        // VideoAdClosed_Medium_ECPM
    "Admob_vAd_Closed_L_Ecpm",        // VideoAdClosed_Low_ECPM
    "Admob_rAd_Closed_H_Ecpm",        // RewardedAdClosed_H_ECPM
    "Admob_rAd_Closed_M_Ecpm",        // RewardedAdClosed_M_ECPM
    "Admob_rAd_Closed_L_Ecpm",        // RewardedAdClosed_L_ECPM
    "",                               // RewardedInterstitialAdClosed
    "Admob_Adapters_Initialized",     // AdaptersInitialized
    "Admob_Adapters_NotInitialized",  // AdaptersNotInitialized
    "",                               // AdapterNotReadyNoInternet
    "Admob_rAd_RewardFailedToShow",   // RewardedAdFailedToShow
    "Admob_SB_Request_H_Ecpm",        // LoadSmallBanner_H_Ecpm
    "Admob_SB_Request_M_Ecpm",        // LoadSmallBanner_M_Ecpm
    "Admob_SB_Request_L_Ecpm",        // LoadSmallBanner_L_Ecpm
    "Admob_AB_Request_H_Ecpm",        // LoadSmallAdaptiveBanner_H_Ecpm
    "Admob_AB_Request_M_Ecpm",        // LoadSmallAdaptiveBanner_M_Ecpm
    "Admob_AB_Request_L_Ecpm",        // LoadSmallAdaptiveBanner_L_Ecpm
    "Admob_SMB_Request_H_Ecpm",       // LoadSmallSmartBanner_H_Ecpm
    "Admob_SMB_Request_M_Ecpm",       // LoadSmallSmartBanner_M_Ecpm
    "Admob_SMB_Request_L_Ecpm",       // LoadSmallSmartBanner_L_Ecpm
    "Admob_MB_Request_H_Ecpm",        // LoadMediumBanner_H_Ecpm
    "Admob_MB_Request_M_Ecpm",        // LoadMediumBanner_M_Ecpm
    "Admob_MB_Request_L_Ecpm",        // LoadMediumBanner_L_Ecpm
    "Admob_SB_ShowCall_H_Ecpm",       // ShowSmallBanner_H_Ecpm
    "Admob_SB_ShowCall_M_Ecpm",       // ShowSmallBanner_M_Ecpm
    "Admob_SB_ShowCall_L_Ecpm",       // ShowSmallBanner_L_Ecpm
    "Admob_AB_ShowCall_H_Ecpm",       // ShowSmallAdaptiveBanner_H_Ecpm
    "Admob_AB_ShowCall_M_Ecpm",       // ShowSmallAdaptiveBanner_M_Ecpm
    "Admob_AB_ShowCall_L_Ecpm",       // ShowSmallAdaptiveBanner_L_Ecpm
    "Admob_SMB_ShowCall_H_Ecpm",      // ShowSmallSmartBanner_H_Ecpm
    "Admob_SMB_ShowCall_M_Ecpm",      // ShowSmallSmartBanner_M_Ecpm
    "Admob_SMB_ShowCall_L_Ecpm",      // ShowSmallSmartBanner_L_Ecpm
    "Admob_MB_ShowCall_H_Ecpm",       // ShowMediumBanner_H_Ecpm
    "Admob_MB_ShowCall_M_Ecpm",       // ShowMediumBanner_M_Ecpm
    "Admob_MB_ShowCall_L_Ecpm",       // ShowMediumBanner_L_Ecpm
    "Admob_SB_Loaded_H_Ecpm",         // SmallBannerLoaded_H_Ecpm
    "Admob_SB_Loaded_M_Ecpm",         // SmallBannerLoaded_M_Ecpm
    "Admob_SB_Loaded_L_Ecpm",         // SmallBannerLoaded_L_Ecpm
    "Admob_AB_Loaded_H_Ecpm",         // SmallAdaptiveBannerLoaded_H_Ecpm
    "Admob_AB_Loaded_M_Ecpm",         // SmallAdaptiveBannerLoaded_M_Ecpm
    "Admob_AB_Loaded_L_Ecpm",         // SmallAdaptiveBannerLoaded_L_Ecpm
    "Admob_SMB_Loaded_H_Ecpm",        // SmallSmartBannerLoaded_H_Ecpm
    "Admob_SMB_Loaded_M_Ecpm",        // SmallSmartBannerLoaded_M_Ecpm
    "Admob_SMB_Loaded_L_Ecpm",        // SmallSmartBannerLoaded_L_Ecpm
    "Admob_MB_Loaded_H_Ecpm",         // MediumBannerLoaded_H_Ecpm
    "Admob_MB_Loaded_M_Ecpm",         // MediumBannerLoaded_M_Ecpm
    "Admob_MB_Loaded_L_Ecpm",         // MediumBannerLoaded_L_Ecpm
    "Admob_SB_NoInventory_H_Ecpm",    // SmallBannerNoInventory_H_Ecpm
    "Admob_SB_NoInventory_M_Ecpm",    // SmallBannerNoInventory_M_Ecpm
    "Admob_SB_NoInventory_L_Ecpm",    // SmallBannerNoInventory_L_Ecpm
    "Admob_AB_NoInventory_H_Ecpm",    // SmallAdaptiveBannerNoInventory_H_Ecpm
    "Admob_AB_NoInventory_M_Ecpm",    // SmallAdaptiveBannerNoInventory_M_Ecpm
    "Admob_AB_NoInventory_L_Ecpm",    // SmallAdaptiveBannerNoInventory_L_Ecpm
    "Admob_SMB_NoInventory_H_Ecpm",   // SmallSmartBannerNoInventory_H_Ecpm
    "Admob_SMB_NoInventory_M_Ecpm",   // SmallSmartBannerNoInventory_M_Ecpm
    "Admob_SMB_NoInventory_L_Ecpm",   // SmallSmartBannerNoInventory_L_Ecpm
    "Admob_MB_NoInventory_H_Ecpm",    // MediumBannerNoInventory_H_Ecpm
    "Admob_MB_NoInventory_M_Ecpm",    // MediumBannerNoInventory_M_Ecpm
    "Admob_MB_NoInventory_L_Ecpm",    // MediumBannerNoInventory_L_Ecpm
    "Admob_SB_Displayed_H_Ecpm",      // SmallBannerDisplayed_H_Ecpm
    "Admob_SB_Displayed_M_Ecpm",      // SmallBannerDisplayed_M_Ecpm
    "Admob_SB_Displayed_L_Ecpm",      // SmallBannerDisplayed_L_Ecpm
    "Admob_AB_Displayed_H_Ecpm",      // SmallAdaptiveBannerDisplayed_H_Ecpm
    "Admob_AB_Displayed_M_Ecpm",      // SmallAdaptiveBannerDisplayed_M_Ecpm
    "Admob_AB_Displayed_L_Ecpm",      // SmallAdaptiveBannerDisplayed_L_Ecpm
    "Admob_SMB_Displayed_H_Ecpm",     // SmallSmartBannerDisplayed_H_Ecpm
    "Admob_SMB_Displayed_M_Ecpm",     // SmallSmartBannerDisplayed_M_Ecpm
    "Admob_SMB_Displayed_L_Ecpm",     // SmallSmartBannerDisplayed_L_Ecpm
    "Admob_MB_Displayed_H_Ecpm",      // MediumBannerDisplayed_H_Ecpm
    "Admob_MB_Displayed_M_Ecpm",      // MediumBannerDisplayed_M_Ecpm
    "Admob_MB_Displayed_L_Ecpm",      // MediumBannerDisplayed_L_Ecpm
    "",                               // SmallBannerClicked
    "",                               // SmallAdaptiveBannerClicked
    "",                               // SmallSmartBannerClicked
    "",                               // MediumBannerClicked
    "",                               // SmallBannerClosed_H_Ecpm
    "",                               // SmallBannerClosed_M_Ecpm
    "",                               // SmallBannerClosed_L_Ecpm
    "",                               // SmallAdaptiveBannerClosed_H_Ecpm
    "",                               // SmallAdaptiveBannerClosed_M_Ecpm
    "",                               // SmallAdaptiveBannerClosed_L_Ecpm
    "",                               // SmallSmartBannerClosed_H_Ecpm
    "",                               // SmallSmartBannerClosed_M_Ecpm
    "",                               // SmallSmartBannerClosed_L_Ecpm
    "",                               // MediumBannerClosed_H_Ecpm
    "",                               // MediumBannerClosed_M_Ecpm
    "",                               // MediumBannerClosed_L_Ecpm
    "",                               // SmallBannerOflline
    "",                               // InterstialOffline
    "",                               // RewardOFline
};
// kNames has no written size, so its length is the number of entries: 184, at indexes 0 to 183. A
// length other than AdmobGAEventsCount stops the build. Only the number is checked, not the order.
// If a member were inserted at position 2 and its text appended at the end, the counts would
// agree, yet the new member would be logged as Admob_iAd_Request_H_Ecpm and LoadInterstitialHighAd
// as Admob_iAd_Request_M_Ecpm.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == AdmobGAEventsCount,
              "one name per event, in order");
}  // namespace

// The result points at a string literal, so it stays valid for the whole run and must not be
// freed. It is never null, because each entry and the fallback are literals, and GA_Log relies on
// that when it reads the first character. An event without a name and a value outside the table
// give the same empty text, so a caller can't tell them apart.
const char* AdmobGA_Helper::NameOf(AdmobGAEvents event) {
    // The cast gives a signed number that can be tested at both ends. Counted from 0,
    // InterstitialAdLoadedHigh becomes 30, and entry 30 is Admob_iAd_Loaded_H_Ecpm.
    const int i = static_cast<int>(event);
    // An enumeration variable can hold a number that matches no member, for instance after a cast,
    // so both ends are tested before the array is read. The static_assert ties AdmobGAEventsCount
    // to the table's length: 183 is the last index read, while 184 and -1 give the empty text.
    return i >= 0 && i < AdmobGAEventsCount ? kNames[i] : "";
}

// Writes at most one line per event. The member passed in already carries format, step and tier,
// so the caller has to pick the right one, as ShowInterstitial does from its flags. Some steps are
// named for one tier only: RewardedAdLoaded_H_Ecpm writes a line and RewardedAdLoaded_M_Ecpm does
// not. A gap in the log therefore doesn't prove that an event did not happen.
void AdmobGA_Helper::GA_Log(AdmobGAEvents event) {
    // The table entry of this member, at index 182, is empty, so without this branch the event
    // would leave no line. Its neighbours SmallBannerOflline and RewardOFline have no such branch
    // and write nothing.
    if (event == AdmobGAEvents::InterstialOffline) {
        // This text carries the QX >> mark, which the texts in kNames lack. It goes straight to
        // Debug::Log, so a change made in LogGAEvent does not reach it.
        Debug::Log("QX >> Admob_iad_ShowCall_Offline");
        // Keeps the event to one line. Going on would add nothing while entry 182 is empty, but a
        // text placed there would come out as a second line for the same event.
        return;
    }
    // For LoadVideoAd_High_ECPM, index 5, this is Admob_vAd_Request_H_Ecpm.
    const char* name = NameOf(event);
    // An empty C string starts with its terminating zero, so one character decides, and unnamed
    // events leave no blank lines. LogGAEvent takes a std::string, so the literal is copied into a
    // temporary that lives until the call returns.
    if (*name) LogGAEvent(name);
}

// Accepts any text, not just names from kNames. The test for an empty name sits in GA_Log, so an
// empty string given directly to this method is still passed on to the log.
void AdmobGA_Helper::LogGAEvent(const std::string& text) {
    // All names from the table leave through this line. To send them elsewhere, change it here,
    // and change the direct call in GA_Log as well for InterstialOffline.
    Debug::Log(text);
}

}  // namespace kb
