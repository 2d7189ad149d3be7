// Start-up paths: offline and low-end launches, the app-open ad and its age
// rule, the ad-facing helpers.
#include <filesystem>

#include "ads/AdiconListner.h"
#include "ads/DummyListner.h"
#include "ads/MediumBanner.h"
#include "tests/ads/ad_service_fixture.h"

namespace {

using adstest::AdServiceTest;
using M = kb::AdmobAdsManager;

TEST_F(AdServiceTest, OfflineAtStartMeansNoAdsForTheRunAndEveryOfferEnds) {
    // The network state has to be set before Launch, because start-up is where the service decides
    // whether this run has ads.
    device.net = kb::NetworkReachability::NotReachable;
    M* m = Launch();
    EXPECT_TRUE(log.Contains("User_Without_Internet"));
    EXPECT_FALSE(net->State().initialized);
    // Coming back online must not change that decision. The load and show calls below are made
    // with a working network and still leave no request and no banner.
    device.net = kb::NetworkReachability::ReachableViaLocalAreaNetwork;  // back online later
    Run(1);
    m->LoadInterstitial();
    m->LoadRewardedVideo();
    m->LoadSmallBanner();
    m->ShowSmallBanner(kb::BannerPosition::Top);
    cover->SetActive(true);
    bool paid = false;
    m->ShowRewardedVideo([&] { paid = true; });
    m->ShowAppOpenAd();
    Run(2);
    EXPECT_TRUE(net->State().requests.empty());
    EXPECT_TRUE(net->State().banners.empty());
    EXPECT_FALSE(m->IsRewardedAdReady());
    EXPECT_FALSE(paid);
    EXPECT_FALSE(cover->activeSelf()) << "an offer with no ads still ends";
}

TEST_F(AdServiceTest, LowEndDeviceLogsBothLinesAndNeverAsks) {
    auto dir = std::filesystem::temp_directory_path() / "kb_ads_lowend";
    // Settings live on disk, so anything left by an earlier run is removed before the folder is
    // opened.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(kb::Settings::Open(dir.string()));
    // The preference is written after the settings are open and before Launch, which reads it
    // during start-up.
    kb::Constants::SetBoolpref(kb::Constants::Lowenddevice, true);
    Launch();
    EXPECT_TRUE(log.Contains("QX >> System Memory is less than or equal to 1024, Not Showing Ads"));
    EXPECT_TRUE(log.Contains("QX >> System Memory is less than for ads, Not Showing Ads"));
    EXPECT_EQ(M::adsStatus, kb::AdType::NOAds);
    EXPECT_TRUE(net->State().requests.empty());
    // The settings are closed before their folder is deleted, so nothing still has it open.
    kb::Settings::Close();
    std::filesystem::remove_all(dir);
}

// Hours is how far the clock is moved on after the ad has loaded, which makes it the ad's age when
// the show is requested.
struct AgeCase {
    double hours;
    bool shown;
};

class AppOpenAge : public AdServiceTest, public ::testing::WithParamInterface<AgeCase> {};

// The limit itself counts as too old: 3.99 hours is shown and exactly 4.0 is not.
TEST_P(AppOpenAge, IsShownOnlyWhenYoungerThanFourHours) {
    M* m = Launch();
    Run(1);
    ASSERT_TRUE(m->Appopenad) << "asked for at ready";
    // The offset is in seconds, so 3.99 hours adds 14364 and 4 hours adds 14400. It comes after
    // the load so that only the ad's age changes.
    net->AddUtcOffset(GetParam().hours * 3600);
    m->ShowAppOpenAd();
    Run(0.2f);
    EXPECT_EQ(net->State().fullScreen.up, GetParam().shown);
    EXPECT_EQ(m->isShowingAd, GetParam().shown);
    // An expired ad never reaches the screen, so the checks on showing twice and dismissing do not
    // apply to it.
    if (!GetParam().shown) return;
    m->ShowAppOpenAd();  // already on screen: nothing more
    Run(6);
    EXPECT_FALSE(m->isShowingAd);
    EXPECT_FALSE(m->Appopenad) << "dismissed: gone for the run";
    // Two show calls were made, so a count of 1 here and in the network's record proves that the
    // second was ignored while the ad was up.
    EXPECT_EQ(log.Count("Showing app open ad."), 1);
    EXPECT_EQ(net->State().shows["t/app_open"], 1);
}

INSTANTIATE_TEST_SUITE_P(Edge, AppOpenAge,
                         ::testing::Values(AgeCase{0, true}, AgeCase{3.99, true},
                                           AgeCase{4.0, false}, AgeCase{30, false}));

TEST_F(AdServiceTest, ShortLoadingOverlayShowsItsInterstitialAndTheMediumBanner) {
    M* m = Launch();
    m->LoadInterstitial();
    Run(1);
    kb::GameObject* overlay = kb::GameObject::Create("UIDummyLoading");
    // The object stays inactive while the component is added, so that the work under test begins
    // at SetActive(true) and not halfway through the set-up.
    overlay->SetActive(false);
    overlay->AddComponent<kb::DummyListner>();
    overlay->SetActive(true);
    Run(0.2f);
    // This is a copy, so the checks below all look at the same moment.
    auto s = net->State();
    EXPECT_TRUE(s.fullScreen.up);
    EXPECT_EQ(s.fullScreen.format, kb::AdFormat::Interstitial);
    EXPECT_TRUE(m->IsMediumBannerBeingDisplayed());
    EXPECT_FALSE(m->IsSBannerBeingDisplayed);
    // It starts false, so the test also fails if no medium banner is found in the list.
    bool mediumAtTopLeft = false;
    for (auto& b : s.banners)
        if (b.format == kb::AdFormat::MediumBanner)
            mediumAtTopLeft = b.anchor == kb::AdAnchor::TopLeft;
    EXPECT_TRUE(mediumAtTopLeft);
}

TEST_F(AdServiceTest, AMediumBannerPanelLeavesTheSmallBannerWhenAsked) {
    M* m = Launch();
    m->ShowSmallBanner(kb::BannerPosition::Top);
    kb::GameObject* panel = kb::GameObject::Create("Quit");
    panel->SetActive(false);
    // The flag is set while the panel is still inactive, as it has to be in place when activation
    // shows the medium banner.
    panel->AddComponent<kb::MediumBanner>()->hidesmallbanner = false;
    panel->SetActive(true);
    Run(0.1f);
    EXPECT_EQ(net->State().banners.size(), 2u) << "both banners are on screen";
    // Hiding the panel must take the medium banner down with it.
    panel->SetActive(false);
    EXPECT_FALSE(m->IsMediumBannerBeingDisplayed());
}

TEST_F(AdServiceTest, CrossPromotionOpensTheShownIconsHttpsLinkOnly) {
    Launch();
    kb::GameObject* o = kb::GameObject::Create("AdIcon");
    o->SetActive(false);
    auto* icon = o->AddComponent<kb::AdiconListner>();
    // With no delay set and no time run in this test, the icon moves only when Iconchanger is
    // called.
    icon->DelayForNext = 0;
    icon->GameLinks = {"https://a.example/1", "http://b.example/2", "https://c.example/3"};
    icon->GameIcon = {"i0", "i1", "i2"};
    o->SetActive(true);  // shows icon 0
    std::vector<int> shown;
    // Each pass notes the icon before moving on. Five moves from icon 0 go through 1, 2, 0 and 1
    // and leave icon 2 on show for the tap below.
    for (int i = 0; i < 5; ++i) {
        shown.push_back(icon->shownIcon());
        icon->Iconchanger();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
    // Icon 2 is on show now: its link, not the first one, is opened.
    struct Opened : adstest::NetDevice {
        std::vector<std::string> urls;
        bool OpenURL(const std::string& u) override {
            urls.push_back(u);
            return true;
        }
    } opener;
    kb::Device::SetProvider(&opener);
    icon->On_PressAdIcon();
    icon->Iconchanger();  // icon 0
    icon->Iconchanger();  // icon 1: a plain http link is not opened
    icon->On_PressAdIcon();
    // The provider is a pointer to a local object, so the fixture's device must be put back before
    // opener goes out of scope.
    kb::Device::SetProvider(&device);
    // Two taps give one address: the first was on icon 2, and the second was on icon 1, whose http
    // link is refused.
    EXPECT_EQ(opener.urls, (std::vector<std::string>{"https://c.example/3"}));
    icon->GameLinks.clear();
    icon->Iconchanger();
    icon->On_PressAdIcon();  // nothing to open, nothing raised
}

// A link with no icon to show cannot be the one on show: the icon cycles over
// the games that have both, and a tap never opens the link of a hidden game.
TEST_F(AdServiceTest, CrossPromotionLeavesOutALinkThatHasNoIcon) {
    kb::GameObject* o = kb::GameObject::Create("AdIcon");
    o->SetActive(false);
    auto* image = o->AddComponent<kb::Image>();
    auto* icon = o->AddComponent<kb::AdiconListner>();
    icon->DelayForNext = 0;
    // The image is connected before activation, so that the first picture, i0, is already on it
    // when the loop starts.
    icon->currIconImage = image;
    // Three links against two icons leaves two complete games, and the third link must never come
    // up.
    icon->GameLinks = {"https://a.example/1", "https://b.example/2", "https://c.example/3"};
    icon->GameIcon = {"i0", "i1"};
    o->SetActive(true);
    std::vector<std::string> sprites;
    for (int i = 0; i < 4; ++i) {
        sprites.push_back(image->sprite);
        // The game a tap opens is the one whose picture is up.
        EXPECT_EQ("i" + std::to_string(icon->shownIcon()), image->sprite);
        icon->Iconchanger();
    }
    // Four steps over two games repeat as i0, i1, i0, i1. A cycle over all three links would break
    // the pattern at the third step.
    EXPECT_EQ(sprites, (std::vector<std::string>{"i0", "i1", "i0", "i1"}));
}

}  // namespace
