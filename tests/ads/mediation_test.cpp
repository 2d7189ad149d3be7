// The ad service interface as callers use it: no service, a working one, and
// one that fails inside its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/MediationHandler.h"
#include "engine/core/engine.h"
#include "platform/log.h"

namespace {

using kb::BannerPosition;
using kb::MediationHandler;

// Records every operation; throws from each when asked to.
class FakeAds : public MediationHandler {
  public:
    // Operations appear in the order they were called, so the tests can count both the total and
    // each name.
    std::vector<std::string> calls;
    bool fail = false;
    bool ready = true;
    // Both rewarded calls store into this one slot, so it holds the callback of whichever came
    // last. The fake never runs it; a test does so by hand.
    RewardUserDelegate reward;

    // The name is recorded before the throw, so a failing operation still counts as attempted.
    // Queries hand back the ready flag, while the void operations ignore the result.
    bool Note(const std::string& op) {
        calls.push_back(op);
        // The operation's name goes into the message so that a test can find in the log which call
        // failed.
        if (fail) throw std::runtime_error("sdk exploded in " + op);
        return ready;
    }
    bool IsRewardedAdReady() override { return Note("IsRewardedAdReady"); }
    bool IsRewardedInterstitialAdReady() override { return Note("IsRewardedInterstitialAdReady"); }
    bool IsMediumBannerReady() override { return Note("IsMediumBannerReady"); }
    bool IsSmallBannerReady() override { return Note("IsSmallBannerReady"); }
    bool IsSmallAdaptiveBannerReady() override { return Note("IsSmallAdaptiveBannerReady"); }
    bool IsSmallSmartBannerReady() override { return Note("IsSmallSmartBannerReady"); }
    bool IsVideoAdReady() override { return Note("IsVideoAdReady"); }
    bool IsInterstitialAdReady() override { return Note("IsInterstitialAdReady"); }
    void LoadSmallBanner() override { Note("LoadSmallBanner"); }
    void LoadMediumBanner() override { Note("LoadMediumBanner"); }
    void LoadSmallAdaptiveBanner() override { Note("LoadSmallAdaptiveBanner"); }
    void LoadInterstitial() override { Note("LoadInterstitial"); }
    void LoadVideo() override { Note("LoadVideo"); }
    void LoadRewardedVideo() override { Note("LoadRewardedVideo"); }
    void LoadRewardedInterstitial() override { Note("LoadRewardedInterstitial"); }
    void ShowInterstitial() override { Note("ShowInterstitial"); }
    void ShowAppOpenAd() override { Note("ShowAppOpenAd"); }
    void ShowVideo() override { Note("ShowVideo"); }
    void ShowSmallBanner(BannerPosition p) override {
        // The anchor is added to the name as its enum number, so TopLeft is recorded as
        // ShowSmallBanner2. That lets a plain string count prove that the position arrived
        // unchanged.
        Note("ShowSmallBanner" + std::to_string(static_cast<int>(p)));
    }
    void ShowSmallAdaptiveBanner(BannerPosition p) override {
        Note("ShowSmallAdaptiveBanner" + std::to_string(static_cast<int>(p)));
    }
    void ShowSmallSmartBanner(BannerPosition p) override {
        Note("ShowSmallSmartBanner" + std::to_string(static_cast<int>(p)));
    }
    void ShowMediumBanner(BannerPosition p) override {
        Note("ShowMediumBanner" + std::to_string(static_cast<int>(p)));
    }
    void HideSmallBannerEvent() override { Note("HideSmallBannerEvent"); }
    void HideSmallAdaptiveBannerEvent() override { Note("HideSmallAdaptiveBannerEvent"); }
    void HideSmallSmartBannerEvent() override { Note("HideSmallSmartBannerEvent"); }
    void HideMediumBannerEvent() override { Note("HideMediumBannerEvent"); }
    void ShowRewardedVideo(RewardUserDelegate r) override {
        // The callback is stored before Note, which may throw, so it is kept even when the call
        // fails.
        reward = std::move(r);
        Note("ShowRewardedVideo");
    }
    void ShowRewardedInterstitialAd(RewardUserDelegate r) override {
        reward = std::move(r);
        Note("ShowRewardedInterstitialAd");
    }
    bool IsMediumBannerBeingDisplayed() override { return Note("IsMediumBannerBeingDisplayed"); }
};

// What a screen does: every operation through the one lookup. Returns how many
// of the queries answered "ready".
int CallEverything(int* rewards) {
    int readyCount = 0;
    // The query is passed as a pointer to a member of the interface. Calling through it is still
    // virtual, so a live FakeAds answers with its own override. Without a service, or when the
    // query throws, Ask gives false and the count stays as it was.
    auto ask = [&](bool (MediationHandler::*q)()) {
        if (MediationHandler::Ask([q](MediationHandler& m) { return (m.*q)(); })) ++readyCount;
    };
    ask(&MediationHandler::IsRewardedAdReady);
    ask(&MediationHandler::IsRewardedInterstitialAdReady);
    ask(&MediationHandler::IsMediumBannerReady);
    ask(&MediationHandler::IsSmallBannerReady);
    ask(&MediationHandler::IsSmallAdaptiveBannerReady);
    ask(&MediationHandler::IsSmallSmartBannerReady);
    ask(&MediationHandler::IsVideoAdReady);
    ask(&MediationHandler::IsInterstitialAdReady);
    ask(&MediationHandler::IsMediumBannerBeingDisplayed);
    // These operations share one signature without arguments, which is what lets them sit in a
    // single list. Of the 17, the last three are forwarders that FakeAds does not override: they
    // show up in its record under the name of the event call they lead to.
    for (auto op :
         {&MediationHandler::LoadSmallBanner, &MediationHandler::LoadMediumBanner,
          &MediationHandler::LoadSmallAdaptiveBanner, &MediationHandler::LoadInterstitial,
          &MediationHandler::LoadVideo, &MediationHandler::LoadRewardedVideo,
          &MediationHandler::LoadRewardedInterstitial, &MediationHandler::ShowInterstitial,
          &MediationHandler::ShowAppOpenAd, &MediationHandler::ShowVideo,
          &MediationHandler::HideSmallBannerEvent, &MediationHandler::HideSmallAdaptiveBannerEvent,
          &MediationHandler::HideSmallSmartBannerEvent, &MediationHandler::HideMediumBannerEvent,
          &MediationHandler::hideSmallBanner, &MediationHandler::HideSmallAdaptiveBanner,
          &MediationHandler::hideMediumBanner})
        MediationHandler::Call([op](MediationHandler& m) { (m.*op)(); });
    // The anchored operations need an argument and so a loop of their own. ShowSbanner and
    // ShowMbanner are the forwarders here, which makes four direct calls and two forwarded ones.
    for (auto op : {&MediationHandler::ShowSmallBanner, &MediationHandler::ShowSmallAdaptiveBanner,
                    &MediationHandler::ShowSmallSmartBanner, &MediationHandler::ShowMediumBanner,
                    &MediationHandler::ShowSbanner, &MediationHandler::ShowMbanner})
        MediationHandler::Call([op](MediationHandler& m) { (m.*op)(BannerPosition::TopLeft); });
    // The inner lambda copies the pointer, not the count, and the service may keep it after this
    // function returns. The caller's integer must therefore live for as long as the stored
    // callback can still be run.
    MediationHandler::Call(
        [rewards](MediationHandler& m) { m.ShowRewardedVideo([rewards] { ++*rewards; }); });
    MediationHandler::Call([rewards](MediationHandler& m) {
        m.ShowRewardedInterstitialAd([rewards] { ++*rewards; });
    });
    return readyCount;
}

class MediationTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the engine already exists when its scene is
    // reset for the test.
    MediationTest() { engine.ResetActiveScene("T"); }
    kb::Engine engine;
    kb::MemoryLogSink log;
};

TEST_F(MediationTest, ClassWideStatesStartAtZero) {
    EXPECT_EQ(MediationHandler::iAdStatus, kb::AdLoadingStatus::NotLoaded);
    EXPECT_EQ(MediationHandler::rAdStatus, kb::AdLoadingStatus::NotLoaded);
    EXPECT_EQ(MediationHandler::riAdStatus, kb::AdLoadingStatus::NotLoaded);
    EXPECT_EQ(MediationHandler::mediumBannerStatus, kb::AdLoadingStatus::NotLoaded);
    EXPECT_EQ(MediationHandler::adsStatus, kb::AdType::NOAds);
    // The two casts pin the numeric values of the enums, so adding or moving an enumerator ahead
    // of these fails here.
    EXPECT_EQ(static_cast<int>(kb::AdLoadingStatus::NoInventory), 3);
    EXPECT_EQ(static_cast<int>(BannerPosition::Center), 6);
}

TEST_F(MediationTest, WithoutAServiceEveryCallDoesNothingAndQueriesAreNotReady) {
    int rewards = 0;
    EXPECT_EQ(MediationHandler::Find(), nullptr);
    EXPECT_EQ(CallEverything(&rewards), 0);
    EXPECT_EQ(rewards, 0);
    // Having no service is a normal state, so calls made without one must not write to the log.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MediationTest, ALiveServiceGetsEveryCallAndTheForwardersRouteToTheirSlots) {
    auto* ads = kb::GameObject::Create("AdsManager")->AddComponent<FakeAds>();
    EXPECT_EQ(MediationHandler::Find(), ads);
    int rewards = 0;
    // All nine queries count as ready, because the fake answers true by default.
    EXPECT_EQ(CallEverything(&rewards), 9);
    // The sum follows CallEverything: 9 queries, 17 calls without arguments, 6 with an anchor and
    // 2 rewarded shows, 34 in all. A forwarder adds one entry and not two, since only the
    // operation it reaches is recorded.
    EXPECT_EQ(ads->calls.size(), 9u + 17u + 6u + 2u);
    auto count = [&](const std::string& op) {
        return std::count(ads->calls.begin(), ads->calls.end(), op);
    };
    EXPECT_EQ(count("HideSmallBannerEvent"), 2);  // itself and hideSmallBanner
    EXPECT_EQ(count("HideSmallAdaptiveBannerEvent"), 2);
    EXPECT_EQ(count("HideMediumBannerEvent"), 2);
    EXPECT_EQ(count("ShowSmallBanner2"), 2);  // itself and ShowSbanner, anchor passed through
    EXPECT_EQ(count("ShowMediumBanner2"), 2);
    // The slot is called on the next line, so an empty one has to end the test here.
    ASSERT_TRUE(ads->reward);
    // The slot holds the rewarded interstitial's callback, the later of the two, so one run raises
    // the count from 0 to 1.
    ads->reward();
    EXPECT_EQ(rewards, 1);

    ads->gameObject()->SetActive(false);  // no longer live
    EXPECT_EQ(MediationHandler::Find(), nullptr);
}

TEST_F(MediationTest, ErrorsInsideTheServiceNeverReachTheCaller) {
    auto* ads = kb::GameObject::Create("AdsManager")->AddComponent<FakeAds>();
    ads->fail = true;
    int rewards = 0;
    // No query may count as ready although the fake's ready flag is still true: each throws before
    // it can return, and Ask falls back to false.
    EXPECT_NO_THROW(EXPECT_EQ(CallEverything(&rewards), 0));
    EXPECT_EQ(ads->calls.size(), 34u);  // every call was attempted
    // The thrown value is an int and not a std::exception, so this covers the catch of unknown
    // types. The caller gets the fallback it passed in, here -1.
    EXPECT_EQ(MediationHandler::Ask<int>([](MediationHandler&) -> int { throw 7; }, -1), -1);
    // Something that is not a standard exception stops in Call as well.
    bool ran = false;
    EXPECT_NO_THROW(MediationHandler::Call([&](MediationHandler&) {
        ran = true;
        throw 7;
    }));
    // Without this check the test would also pass if Call never ran the function at all.
    EXPECT_TRUE(ran);
    // The logged line joins a fixed prefix with the exception's own text, which ends in the
    // operation's name.
    EXPECT_TRUE(log.Contains("MediationHandler: call failed: sdk exploded in LoadVideo"));
}

}  // namespace
