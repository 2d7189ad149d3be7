// The ad events' log names: every member, in order, against the naming rule,
// its fixed names and the members that have no name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdmobGA_Helper.h"
#include "ads/Logging.h"
#include "platform/log.h"

namespace {

using kb::AdmobGAEvents;

// The list is kept apart from what is done with it: whoever expands EVENTS first defines X. Each
// entry serves both as an enumerator and as text, so its spelling must match AdmobGAEvents to the
// letter, odd forms such as InterstitialAdNoInventorylow or RewardOFline included; another
// spelling does not compile. The order matters too, because a test compares each entry's position
// with the enumerator's value. A new member therefore needs its entry at the right place here and
// new totals in the tests below.
#define EVENTS(X)                             \
    X(Initializing)                           \
    X(Initialized)                            \
    X(LoadInterstitialHighAd)                 \
    X(LoadInterstitialMediumAd)               \
    X(LoadInterstitialLowAd)                  \
    X(LoadVideoAd_High_ECPM)                  \
    X(LoadVideoAd_Medium_ECPM)                \
    X(LoadVideoAd_Low_ECPM)                   \
    X(LoadRewardedAd_H_Ecpm)                  \
    X(LoadRewardedAd_M_Ecpm)                  \
    X(LoadRewardedAd_L_Ecpm)                  \
    X(LoadRewardedInterstitialAd)             \
    X(RewardedInterstitialNoInventory_H_ECPM) \
    X(RewardedInterstitialNoInventory_M_ECPM) \
    X(RewardedInterstitialNoInventory_L_ECPM) \
    X(LoadRewardedInterstitialAd_H_ECPM)      \
    X(LoadRewardedInterstitialAd_M_ECPM)      \
    X(LoadRewardedInterstitialAd_L_ECPM)      \
    X(ShowRewardedInterstitialAd_H_ECPM)      \
    X(ShowRewardedInterstitialAd_M_ECPM)      \
    X(ShowRewardedInterstitialAd_L_ECPM)      \
    X(RewardedInterstitialAdDisplayed_H_ECPM) \
    X(RewardedInterstitialAdClosed_H_ECPM)    \
    X(RewardedInterstitialAdReward_H_ECPM)    \
    X(RewardedInterstitialAdDisplayed_M_ECPM) \
    X(RewardedInterstitialAdClosed_M_ECPM)    \
    X(RewardedInterstitialAdReward_M_ECPM)    \
    X(RewardedInterstitialAdDisplayed_L_ECPM) \
    X(RewardedInterstitialAdClosed_L_ECPM)    \
    X(RewardedInterstitialAdReward_L_ECPM)    \
    X(InterstitialAdLoadedHigh)               \
    X(InterstitialAdLoadedMedium)             \
    X(InterstitialAdLoadedLow)                \
    X(VideoAdLoaded_H_ECPM)                   \
    X(VideoAdLoaded_M_ECPM)                   \
    X(VideoAdLoaded_L_ECPM)                   \
    X(RewardedAdLoaded_H_Ecpm)                \
    X(RewardedAdLoaded_M_Ecpm)                \
    X(RewardedAdLoaded_L_Ecpm)                \
    X(ShowInterstitialAdHigh)                 \
    X(ShowInterstitialAdMedium)               \
    X(ShowInterstitialAdLow)                  \
    X(ShowInterstitialAdHigh_Offline)         \
    X(ShowInterstitialAdMedium_Offline)       \
    X(ShowInterstitialAdLow_Offline)          \
    X(ShowVideoAd_H_ECPM)                     \
    X(ShowVideoAd_M_ECPM)                     \
    X(ShowVideoAd_L_ECPM)                     \
    X(ShowRewardedAd_H_Ecpm)                  \
    X(ShowRewardedAd_M_Ecpm)                  \
    X(ShowRewardedAd_L_Ecpm)                  \
    X(ShowRewardedInterstitialAd)             \
    X(InterstitialAdWillDisplayHigh)          \
    X(InterstitialAdWillDisplayMedium)        \
    X(InterstitialAdWillDisplayLow)           \
    X(VideoAdWillDisplay_H_ECPM)              \
    X(VideoAdWillDisplay_M_ECPM)              \
    X(VideoAdWillDisplay_L_ECPM)              \
    X(RewardedAdWillDisplay_H_Ecpm)           \
    X(RewardedAdWillDisplay_M_Ecpm)           \
    X(RewardedAdWillDisplay_L_Ecpm)           \
    X(RewardedInterstitialAdWillDisplay)      \
    X(InterstitialAdDisplayedHigh)            \
    X(InterstitialAdDisplayedMedium)          \
    X(InterstitialAdDisplayedLow)             \
    X(VideoAdDisplayed_H_ECPM)                \
    X(VideoAdDisplayed_M_ECPM)                \
    X(VideoAdDisplayed_L_ECPM)                \
    X(RewardedAdDisplayed_H_Ecpm)             \
    X(RewardedAdDisplayed_M_Ecpm)             \
    X(RewardedAdDisplayed_L_Ecpm)             \
    X(RewardedInterstitialAdDisplayed)        \
    X(InterstitialAdNoInventoryHigh)          \
    X(InterstitialAdNoInventoryMedium)        \
    X(InterstitialAdNoInventorylow)           \
    X(VideoAdNoInventory_H_ECPM)              \
    X(VideoAdNoInventory_M_ECPM)              \
    X(VideoAdNoInventory_L_ECPM)              \
    X(RewardedAdNoInventory_H_ECPM)           \
    X(RewardedAdNoInventory_M_ECPM)           \
    X(RewardedAdNoInventory_L_ECPM)           \
    X(RewardedAdStarted_H_ECPM)               \
    X(RewardedAdStarted_M_ECPM)               \
    X(RewardedAdStarted_L_ECPM)               \
    X(RewardedAdReward_H_ECPM)                \
    X(RewardedAdReward_M_ECPM)                \
    X(RewardedAdReward_L_ECPM)                \
    X(RewardedInterstitialAdReward)           \
    X(InterstitialAdClicked)                  \
    X(VideoAdClicked)                         \
    X(RewardedAdClicked)                      \
    X(InterstitialAdClosed_High_ECPM)         \
    X(InterstitialAdClosed_Medium_ECPM)       \
    X(InterstitialAdClosed_Low_ECPM)          \
    X(VideoAdClosed_High_ECPM)                \
    X(VideoAdClosed_Medium_ECPM)              \
    X(VideoAdClosed_Low_ECPM)                 \
    X(RewardedAdClosed_H_ECPM)                \
    X(RewardedAdClosed_M_ECPM)                \
    X(RewardedAdClosed_L_ECPM)                \
    X(RewardedInterstitialAdClosed)           \
    X(AdaptersInitialized)                    \
    X(AdaptersNotInitialized)                 \
    X(AdapterNotReadyNoInternet)              \
    X(RewardedAdFailedToShow)                 \
    X(LoadSmallBanner_H_Ecpm)                 \
    X(LoadSmallBanner_M_Ecpm)                 \
    X(LoadSmallBanner_L_Ecpm)                 \
    X(LoadSmallAdaptiveBanner_H_Ecpm)         \
    X(LoadSmallAdaptiveBanner_M_Ecpm)         \
    X(LoadSmallAdaptiveBanner_L_Ecpm)         \
    X(LoadSmallSmartBanner_H_Ecpm)            \
    X(LoadSmallSmartBanner_M_Ecpm)            \
    X(LoadSmallSmartBanner_L_Ecpm)            \
    X(LoadMediumBanner_H_Ecpm)                \
    X(LoadMediumBanner_M_Ecpm)                \
    X(LoadMediumBanner_L_Ecpm)                \
    X(ShowSmallBanner_H_Ecpm)                 \
    X(ShowSmallBanner_M_Ecpm)                 \
    X(ShowSmallBanner_L_Ecpm)                 \
    X(ShowSmallAdaptiveBanner_H_Ecpm)         \
    X(ShowSmallAdaptiveBanner_M_Ecpm)         \
    X(ShowSmallAdaptiveBanner_L_Ecpm)         \
    X(ShowSmallSmartBanner_H_Ecpm)            \
    X(ShowSmallSmartBanner_M_Ecpm)            \
    X(ShowSmallSmartBanner_L_Ecpm)            \
    X(ShowMediumBanner_H_Ecpm)                \
    X(ShowMediumBanner_M_Ecpm)                \
    X(ShowMediumBanner_L_Ecpm)                \
    X(SmallBannerLoaded_H_Ecpm)               \
    X(SmallBannerLoaded_M_Ecpm)               \
    X(SmallBannerLoaded_L_Ecpm)               \
    X(SmallAdaptiveBannerLoaded_H_Ecpm)       \
    X(SmallAdaptiveBannerLoaded_M_Ecpm)       \
    X(SmallAdaptiveBannerLoaded_L_Ecpm)       \
    X(SmallSmartBannerLoaded_H_Ecpm)          \
    X(SmallSmartBannerLoaded_M_Ecpm)          \
    X(SmallSmartBannerLoaded_L_Ecpm)          \
    X(MediumBannerLoaded_H_Ecpm)              \
    X(MediumBannerLoaded_M_Ecpm)              \
    X(MediumBannerLoaded_L_Ecpm)              \
    X(SmallBannerNoInventory_H_Ecpm)          \
    X(SmallBannerNoInventory_M_Ecpm)          \
    X(SmallBannerNoInventory_L_Ecpm)          \
    X(SmallAdaptiveBannerNoInventory_H_Ecpm)  \
    X(SmallAdaptiveBannerNoInventory_M_Ecpm)  \
    X(SmallAdaptiveBannerNoInventory_L_Ecpm)  \
    X(SmallSmartBannerNoInventory_H_Ecpm)     \
    X(SmallSmartBannerNoInventory_M_Ecpm)     \
    X(SmallSmartBannerNoInventory_L_Ecpm)     \
    X(MediumBannerNoInventory_H_Ecpm)         \
    X(MediumBannerNoInventory_M_Ecpm)         \
    X(MediumBannerNoInventory_L_Ecpm)         \
    X(SmallBannerDisplayed_H_Ecpm)            \
    X(SmallBannerDisplayed_M_Ecpm)            \
    X(SmallBannerDisplayed_L_Ecpm)            \
    X(SmallAdaptiveBannerDisplayed_H_Ecpm)    \
    X(SmallAdaptiveBannerDisplayed_M_Ecpm)    \
    X(SmallAdaptiveBannerDisplayed_L_Ecpm)    \
    X(SmallSmartBannerDisplayed_H_Ecpm)       \
    X(SmallSmartBannerDisplayed_M_Ecpm)       \
    X(SmallSmartBannerDisplayed_L_Ecpm)       \
    X(MediumBannerDisplayed_H_Ecpm)           \
    X(MediumBannerDisplayed_M_Ecpm)           \
    X(MediumBannerDisplayed_L_Ecpm)           \
    X(SmallBannerClicked)                     \
    X(SmallAdaptiveBannerClicked)             \
    X(SmallSmartBannerClicked)                \
    X(MediumBannerClicked)                    \
    X(SmallBannerClosed_H_Ecpm)               \
    X(SmallBannerClosed_M_Ecpm)               \
    X(SmallBannerClosed_L_Ecpm)               \
    X(SmallAdaptiveBannerClosed_H_Ecpm)       \
    X(SmallAdaptiveBannerClosed_M_Ecpm)       \
    X(SmallAdaptiveBannerClosed_L_Ecpm)       \
    X(SmallSmartBannerClosed_H_Ecpm)          \
    X(SmallSmartBannerClosed_M_Ecpm)          \
    X(SmallSmartBannerClosed_L_Ecpm)          \
    X(MediumBannerClosed_H_Ecpm)              \
    X(MediumBannerClosed_M_Ecpm)              \
    X(MediumBannerClosed_L_Ecpm)              \
    X(SmallBannerOflline)                     \
    X(InterstialOffline)                      \
    X(RewardOFline)

// Pairs an enumerator with its spelling, since C++ gives no name for an enum value at run time and
// the helpers below work on the text.
struct Member {
    AdmobGAEvents event;
    std::string name;
};

// Expands the list into a table that is built on the first call and lives until the program ends,
// so references to its members stay valid. X is defined just for this expansion and undefined
// again, which leaves the short name free.
const std::vector<Member>& All() {
#define X(m) {AdmobGAEvents::m, #m},
    // X(Initialized) becomes {AdmobGAEvents::Initialized, "Initialized"} followed by a comma; the
    // comma after the last entry is allowed in a braced list.
    static const std::vector<Member> all = {EVENTS(X)};
#undef X
    return all;
}

// Returns what logging one event writes. The sink has to exist before GA_Log runs, and a new one
// for each call means the result holds no lines of an earlier event. The lines are copied out
// because the sink ends with the function.
std::vector<std::string> LinesOf(AdmobGAEvents e) {
    kb::MemoryLogSink sink;
    kb::AdmobGA_Helper::GA_Log(e);
    return sink.lines;
}

// The search is case-sensitive, which is why Tier has to ask for both "Low" and "low".
bool Has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// The rule, worked out from a member's name.
std::string Tier(const std::string& m) {
    // The letter between underscores is looked for before the words, because a banner's format can
    // contain a tier word: LoadMediumBanner_L_Ecpm must give L, while a search for "Medium" first
    // would give M. The middle character of the matching pattern is the answer, so "_L_" yields
    // "L". Names such as LoadVideoAd_High_ECPM have no single letter between underscores and fall
    // through to the words.
    for (const char* t : {"_H_", "_M_", "_L_"})
        if (Has(m, t)) return std::string(1, t[1]);
    if (Has(m, "High")) return "H";
    if (Has(m, "Medium")) return "M";
    if (Has(m, "Low") || Has(m, "low")) return "L";
    return "?";
}
// Gives the short code of the ad format: LoadSmallSmartBanner_H_Ecpm gives SMB. The banner
// patterns do not overlap, as "SmallBanner" is not part of "SmallAdaptiveBanner" or
// "SmallSmartBanner". "Interstitial" would also match the RewardedInterstitial names, but the test
// that calls this has already passed over them as unnamed. A "?" makes the composed name differ
// from the logged line, so a member that fits no pattern shows up as a failure.
std::string Code(const std::string& m) {
    if (Has(m, "SmallAdaptiveBanner")) return "AB";
    if (Has(m, "SmallSmartBanner")) return "SMB";
    if (Has(m, "SmallBanner")) return "SB";
    if (Has(m, "MediumBanner")) return "MB";
    if (Has(m, "Interstitial")) return "iAd";
    if (Has(m, "Video")) return "vAd";
    if (Has(m, "Rewarded")) return "rAd";
    return "?";
}
std::string Step(const std::string& m) {
    // Load and Show count only at the start of the name, which is what rfind with position 0
    // checks. A search anywhere would find "Load" inside "Loaded" and turn
    // InterstitialAdLoadedHigh into a Request.
    if (m.rfind("Load", 0) == 0) return "Request";
    if (m.rfind("Show", 0) == 0) return "ShowCall";
    for (const char* s : {"WillDisplay", "Displayed", "NoInventory", "Loaded", "Started", "Closed"})
        if (Has(m, s)) return s;
    // Comes last because "Reward" is also part of "Rewarded": asked earlier, it would turn
    // RewardedAdClosed_H_ECPM into Reward instead of Closed.
    if (Has(m, "Reward")) return "Reward";
    return "?";
}

// Single members without a log name that the patterns in IsUnnamed do not cover. They are listed
// one by one because their neighbours do have names: RewardedAdLoaded_H_Ecpm is logged while its M
// and L forms are not, and of the RewardedAdReward members only L is silent.
const std::set<std::string>& Unnamed() {
    static const std::set<std::string> s = {"RewardedAdLoaded_M_Ecpm",
                                            "RewardedAdLoaded_L_Ecpm",
                                            "RewardedAdReward_L_ECPM",
                                            "ShowInterstitialAdHigh_Offline",
                                            "ShowInterstitialAdMedium_Offline",
                                            "ShowInterstitialAdLow_Offline",
                                            "AdapterNotReadyNoInternet",
                                            "SmallBannerOflline",
                                            "RewardOFline"};
    return s;
}
bool IsUnnamed(const std::string& m) {
    if (Has(m, "RewardedInterstitial")) return true;
    // Both parts are needed: clicks and closes of the other formats, such as InterstitialAdClicked
    // or VideoAdClosed_Low_ECPM, do have names.
    if (Has(m, "Banner") && (Has(m, "Clicked") || Has(m, "Closed"))) return true;
    return Unnamed().count(m) > 0;
}

// Fixes the numeric value of each member as its place in the list, from 0 to 183. The two totals
// are asserted first, so a list of the wrong length ends the test before the positions are
// compared. A moved or repeated entry fails with its name in the message.
TEST(AdmobGAEvents, AllMembersInTheirOrder) {
    ASSERT_EQ(All().size(), 184u);
    ASSERT_EQ(kb::AdmobGAEventsCount, 184);
    for (size_t i = 0; i < All().size(); ++i)
        EXPECT_EQ(static_cast<int>(All()[i].event), static_cast<int>(i)) << All()[i].name;
}

TEST(AdmobGA_Helper, FixedNamesAndExceptions) {
    // The expected lines are written out in full, so they do not depend on Tier, Code and Step.
    // The table holds the names the rule cannot produce, such as the VideoAdLoaded ones that end
    // in _ECPM, and some that it can, as a check on the rule itself: LoadInterstitialHighAd and
    // VideoAdClosed_Medium_ECPM are among those. A further fixed name has to be added here and to
    // the exceptions in EveryMemberFollowsTheRule.
    const std::vector<std::pair<AdmobGAEvents, std::string>> table = {
        {AdmobGAEvents::LoadInterstitialHighAd, "Admob_iAd_Request_H_Ecpm"},
        {AdmobGAEvents::MediumBannerDisplayed_L_Ecpm, "Admob_MB_Displayed_L_Ecpm"},
        {AdmobGAEvents::VideoAdLoaded_H_ECPM, "Admob_vAd_Loaded_H_ECPM"},
        {AdmobGAEvents::VideoAdLoaded_M_ECPM, "Admob_vAd_Loaded_M_ECPM"},
        {AdmobGAEvents::VideoAdLoaded_L_ECPM, "Admob_vAd_Loaded_L_ECPM"},
        {AdmobGAEvents::Initializing, "Admob_Initializing"},
        {AdmobGAEvents::Initialized, "Admob_Initialized"},
        {AdmobGAEvents::AdaptersInitialized, "Admob_Adapters_Initialized"},
        {AdmobGAEvents::AdaptersNotInitialized, "Admob_Adapters_NotInitialized"},
        {AdmobGAEvents::RewardedAdFailedToShow, "Admob_rAd_RewardFailedToShow"},
        {AdmobGAEvents::InterstitialAdClicked, "Admob_iAd_Clicked"},
        {AdmobGAEvents::VideoAdClicked, "Admob_vAd_Clicked"},
        {AdmobGAEvents::RewardedAdClicked, "Admob_rAd_Clicked"},
        {AdmobGAEvents::InterstialOffline, "QX >> Admob_iad_ShowCall_Offline"},
        {AdmobGAEvents::InterstitialAdNoInventorylow, "Admob_iAd_NoInventory_L_Ecpm"},
        {AdmobGAEvents::VideoAdClosed_Medium_ECPM, "Admob_vAd_Closed_M_Ecpm"},
        {AdmobGAEvents::RewardedAdLoaded_H_Ecpm, "Admob_rAd_Loaded_H_Ecpm"},
        {AdmobGAEvents::RewardedAdReward_M_ECPM, "Admob_rAd_Reward_M_Ecpm"},
        {AdmobGAEvents::LoadSmallSmartBanner_H_Ecpm, "Admob_SMB_Request_H_Ecpm"},
        {AdmobGAEvents::ShowSmallAdaptiveBanner_M_Ecpm, "Admob_AB_ShowCall_M_Ecpm"},
    };
    // Comparing whole vectors also checks that the event wrote exactly one line.
    for (const auto& [event, line] : table)
        EXPECT_EQ(LinesOf(event), std::vector<std::string>{line}) << static_cast<int>(event);
}

// Every member: nothing for the unnamed ones, otherwise one line that is the
// rule's name (or the fixed name checked above).
TEST(AdmobGA_Helper, EveryMemberFollowsTheRule) {
    int named = 0;
    for (const Member& m : All()) {
        // Adds the member's name to a failure in this pass of the loop, as the checks themselves
        // would not tell which member they were about.
        SCOPED_TRACE(m.name);
        const std::vector<std::string> lines = LinesOf(m.event);
        if (IsUnnamed(m.name)) {
            EXPECT_TRUE(lines.empty());
            // An unnamed member has an empty string for a name, not a null pointer: EXPECT_STREQ
            // treats the two as different.
            EXPECT_STREQ(kb::AdmobGA_Helper::NameOf(m.event), "");
            continue;
        }
        // This must be an ASSERT, since lines[0] is read next. It ends the whole test, so later
        // members are not looked at after such a failure.
        ASSERT_EQ(lines.size(), 1u);
        ++named;
        const std::string& line = lines[0];
        // Twelve members are passed over here: three clicks, four about initializing, the offline
        // line, the failed show and three VideoAdLoaded. They were added to named before this
        // point, so the total below still includes them, and the other 123 go on to the
        // comparison.
        if (Has(m.name, "Clicked") || Has(line, "Initiali") || Has(line, "QX >> ") ||
            Has(line, "FailedToShow") || Has(m.name, "VideoAdLoaded"))
            continue;  // the fixed names, checked by the table
        // RewardedAdWillDisplay_M_Ecpm gives rAd, WillDisplay and M, hence
        // Admob_rAd_WillDisplay_M_Ecpm. The ending is _Ecpm whatever the member's own ending:
        // VideoAdClosed_Low_ECPM becomes Admob_vAd_Closed_L_Ecpm, and InterstitialAdLoadedHigh,
        // which has no such ending, becomes Admob_iAd_Loaded_H_Ecpm.
        EXPECT_EQ(line,
                  "Admob_" + Code(m.name) + "_" + Step(m.name) + "_" + Tier(m.name) + "_Ecpm");
    }
    // The 49 are 24 RewardedInterstitial members, 16 banner clicks and closes, and the 9 in
    // Unnamed, which leaves 135 with a name. The total guards the loop itself: if IsUnnamed grew
    // too wide together with the logger, each single check could pass while this one fails.
    EXPECT_EQ(named, 184 - 49);  // 49 members write nothing
}

// Covers a literal, a number and a std::string, and LogGAEvent with free text in place of an
// event. One sink takes all four calls, so the comparison checks their order as well, and that 42
// is written as plain text with nothing added.
TEST(Logging, WritesOneLinePerCall) {
    kb::MemoryLogSink sink;
    kb::Logging::Log("QX >> Admob:iad:LoadRequest_H_Ecpm");
    kb::Logging::Log(42);
    kb::Logging::Log(std::string("x"));
    kb::AdmobGA_Helper::LogGAEvent("free text");
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"QX >> Admob:iad:LoadRequest_H_Ecpm", "42", "x",
                                                    "free text"}));
}

}  // namespace
