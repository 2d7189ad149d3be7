// A game run in miniature for the flow tests: a copy of the real content with a
// build list of marker scenes, stored settings in a temporary folder, and the
// registry object of the first scene built in code.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ads/MediationHandler.h"
#include "core/DB.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "engine/core/engine.h"
#include "menus/GameManager.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace kbtest {

namespace fs = std::filesystem;

// Counts what the flow asks of the ad service.
class FakeAds : public kb::MediationHandler {
  public:
    // Raised by ShowInterstitial, ShowAppOpenAd and HideSmallBannerEvent alone; the other calls
    // leave no trace.
    int appOpen = 0, hideSmall = 0, interstitials = 0;
    // Each readiness query answers false, so a caller that asks first finds no ad to show, while a
    // show call made without asking is still counted.
    bool IsRewardedAdReady() override { return false; }
    bool IsRewardedInterstitialAdReady() override { return false; }
    bool IsMediumBannerReady() override { return false; }
    bool IsSmallBannerReady() override { return false; }
    bool IsSmallAdaptiveBannerReady() override { return false; }
    bool IsSmallSmartBannerReady() override { return false; }
    bool IsVideoAdReady() override { return false; }
    bool IsInterstitialAdReady() override { return false; }
    void LoadSmallBanner() override {}
    void LoadMediumBanner() override {}
    void LoadSmallAdaptiveBanner() override {}
    void LoadInterstitial() override {}
    void LoadVideo() override {}
    void LoadRewardedVideo() override {}
    void LoadRewardedInterstitial() override {}
    void ShowInterstitial() override { ++interstitials; }
    void ShowAppOpenAd() override { ++appOpen; }
    void ShowVideo() override {}
    void ShowSmallBanner(kb::BannerPosition) override {}
    void ShowSmallAdaptiveBanner(kb::BannerPosition) override {}
    void ShowSmallSmartBanner(kb::BannerPosition) override {}
    void ShowMediumBanner(kb::BannerPosition) override {}
    void HideSmallBannerEvent() override { ++hideSmall; }
    void HideSmallAdaptiveBannerEvent() override {}
    void HideSmallSmartBannerEvent() override {}
    void HideMediumBannerEvent() override {}
    // The delegate is dropped uncalled, so a flow that waits for the reward does not get it here.
    void ShowRewardedVideo(RewardUserDelegate) override {}
    void ShowRewardedInterstitialAd(RewardUserDelegate) override {}
    bool IsMediumBannerBeingDisplayed() override { return false; }
};

// This one list yields both the marker files and the build list, in this order. The names go
// unescaped into file names and JSON, so they must hold no quotes, backslashes or slashes.
inline const char* kSceneNames[] = {"Splash", "Demo",   "Career", "ZIGZAG",      "Menu",   "Day",
                                    "Night",  "Autumn", "Snow",   "PoliceChase", "Offroad"};

// Gives each test its own content copy, settings folder and engine, all under one temporary root.
// The constructor starts the engine with "Splash" as the active scene; a test then calls
// MakeRegistry if it needs the registry, and Run to let time pass.
class FlowTest : public ::testing::Test {
  protected:
    FlowTest() {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("kb-flow-" + std::to_string(rd()));
        fs::create_directories(root_);
        fs::copy(KB_CONTENT_SOURCE, root_ / "content", fs::copy_options::recursive);
        std::string list = R"({"scenes":[)";
        int i = 0;
        for (const char* n : kSceneNames) {
            // i++ tests the old value, so the first entry gets no comma:
            // {"name":"Splash","file":"scenes/t_Splash.json"} and then ,{"name":"Demo", and so on.
            list += std::string(i++ ? "," : "") + R"({"name":")" + n + R"(","file":"scenes/t_)" +
                    n + R"(.json"})";
            // The scene holds a single object, "MenuMarker" for "Menu", by which a test can tell
            // what was loaded. The unnamed stream closes at the end of the statement, so the file
            // is complete before the engine starts.
            std::ofstream(root_ / "content" / "scenes" / (std::string("t_") + n + ".json"))
                << R"({"objects":[{"name":")" << n << R"(Marker"}]})";
        }
        // Replaces the list in the copy only; the source content is untouched.
        std::ofstream(root_ / "content" / "scenes" / "build_list.json") << list << "]}";
        kb::Settings::Open((root_ / "data").string());
        engine_ = std::make_unique<kb::Engine>(kb::EngineConfig{(root_ / "content").string(), 1});
        engine_->LoadBuildList();
        engine_->ResetActiveScene("Splash");
        kb::Time::setTimeScale(1);
    }
    ~FlowTest() override {
        // The engine goes first, while settings and content still exist, and the folder last, once
        // nothing here uses it.
        engine_.reset();
        kb::Settings::Close();
        fs::remove_all(root_);
    }

    // The first scene's registry object, with an optional privacy panel.
    kb::GameManager* MakeRegistry(bool withAds = true) {
        kb::GameObject* reg = kb::GameObject::Create("Registry");
        // Kept inactive until the panel is assigned and the ad object exists, so that activation
        // finds both.
        reg->SetActive(false);
        reg->AddComponent<kb::Toolbox>();
        reg->AddComponent<kb::SoundsManager>();
        reg->AddComponent<kb::DB>();
        auto* gm = reg->AddComponent<kb::GameManager>();
        privacy = kb::Ref<kb::GameObject>(kb::GameObject::Create("PrivacyPolicy"));
        privacy->SetActive(false);
        gm->PrivacyPolicy = privacy;
        if (withAds) {
            kb::GameObject* adsObj = kb::GameObject::Create("Ads");
            ads = adsObj->AddComponent<FakeAds>();
            // Keeps the counters alive through scene changes, since ads is a plain pointer into
            // this object.
            kb::Object::DontDestroyOnLoad(adsObj);
        }
        reg->SetActive(true);
        return gm;
    }
    // Stores a saved record whose privacy answer is given, as a later run finds it.
    void StoreConsentGiven() { kb::Settings::SetString("Prefs", R"({"userConsent":true})"); }
    std::string ActiveScene() const { return engine_->activeScene()->name(); }
    void Run(float seconds) { engine_->RunFor(seconds, 0.05f); }

    fs::path root_;
    std::unique_ptr<kb::Engine> engine_;
    kb::Ref<kb::GameObject> privacy;
    // Not owned; null until MakeRegistry runs with ads.
    FakeAds* ads = nullptr;
};

}  // namespace kbtest
