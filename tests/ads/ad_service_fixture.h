// A live ad service on the simulated network, in a bare engine: units named
// "t/<format>/<tier>" so rules can be set per format and tier.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdmobAdsManager.h"
#include "core/Constants.h"
#include "engine/ads/sim_ad_network.h"
#include "engine/core/engine.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace adstest {

// Lets a test change the reachability through net; the other answers are fixed, so they do not
// depend on the machine that runs the tests.
class NetDevice : public kb::DeviceProvider {
  public:
    kb::NetworkReachability net = kb::NetworkReachability::ReachableViaLocalAreaNetwork;
    int systemMemorySize() override { return 4096; }
    int graphicsMemorySize() override { return 1024; }
    int processorCount() override { return 8; }
    int processorFrequency() override { return 2000; }
    kb::DeviceType deviceType() override { return kb::DeviceType::Handheld; }
    std::string deviceModel() override { return "test"; }
    kb::NetworkReachability internetReachability() override { return net; }
    std::string identifier() override { return "com.example.kerbside"; }
    std::string version() override { return "1.0"; }
    bool OpenURL(const std::string&) override { return true; }
    void SetNeverSleep(bool) override {}
};

// Builds the unit names under the prefix p: Units("t") gives t/interstitial/high and so on, the
// strings a test can pass to Requests.
inline kb::AdmobId Units(const std::string& p) {
    kb::AdmobId id;
    auto t = [&](const char* f, const char* tier) { return p + "/" + f + "/" + tier; };
    id.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM = t("interstitial", "high");
    id.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM = t("interstitial", "medium");
    id.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM = t("interstitial", "low");
    id.ADMOB_VIDEO_AD_ID_HIGH_ECPM = t("video", "high");
    id.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM = t("video", "medium");
    id.ADMOB_VIDEO_AD_ID_LOW_ECPM = t("video", "low");
    id.ADMOB_BANNER_AD_ID_HIGH__ECPM = t("banner", "high");
    id.ADMOB_BANNER_AD_ID_MEDIUM__ECPM = t("banner", "medium");
    id.ADMOB_BANNER_AD_ID_LOW__ECPM = t("banner", "low");
    id.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM = t("medium_banner", "high");
    id.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM = t("medium_banner", "medium");
    id.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM = t("medium_banner", "low");
    id.ADMOB_REWARDED_AD_ID_High_ECPM = t("rewarded", "high");
    id.ADMOB_REWARDED_AD_ID_Medium_ECPM = t("rewarded", "medium");
    id.ADMOB_REWARDED_AD_ID_Low_ECPM = t("rewarded", "low");
    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM = t("rewarded_interstitial", "high");
    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM = t("rewarded_interstitial", "medium");
    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM = t("rewarded_interstitial", "low");
    // App open has a single unit without a tier: t/app_open for the prefix t.
    id.ADMOB_APP_OPENID = p + "/app_open";
    return id;
}

// Goes through ParseAdRule, so text must be in the form that parser reads. A parse failure marks
// the test as failed but does not stop it, and the rule is still returned.
inline kb::AdRule Fill(const std::string& text, double latency = 0.1) {
    kb::AdRule r;
    std::string err;
    kb::json j = {{"fill", text}, {"latency", latency}};
    EXPECT_TRUE(kb::ParseAdRule(j, r, err)) << err;
    return r;
}

// Each test gets its own engine, device and network. The ads manager's class state and the device
// provider outlive a test, so the constructor sets them up and the destructor clears them again.
class AdServiceTest : public ::testing::Test {
  protected:
    AdServiceTest() {
        engine.ResetActiveScene("Ads");
        kb::Device::SetProvider(&device);
        kb::AdmobAdsManager::ResetClassState();
    }
    ~AdServiceTest() override {
        // The network goes first, while the engine it was attached to and the device still exist;
        // the provider is cleared because device is a member about to be destroyed.
        net.reset();
        kb::Device::SetProvider(nullptr);
        kb::AdmobAdsManager::ResetClassState();
    }
    // The network with `cfg`, then the service (started by the first frame).
    kb::AdmobAdsManager* Launch(kb::AdNetworkConfig cfg = {}) {
        net = std::make_unique<kb::SimAdNetwork>(std::move(cfg));
        net->Attach(engine);
        kb::GameObject* o = kb::GameObject::Create("AdsManager");
        cover = kb::GameObject::Create("AdbreakLoading");
        service = o->AddComponent<kb::AdmobAdsManager>();
        service->TestAdmob_ID = Units("t");
        // Both ID sets hold the same units, so requests are counted under the same names whichever
        // set the service picks. They have to be in place before Run.
        service->ADMOB_ID = service->TestAdmob_ID;
        service->AdbreakLoading = cover;
        Run(1);
        return service;
    }
    void Run(float seconds) { engine.RunFor(seconds, 0.05f); }
    int Requests(const std::string& unit) const {
        auto s = net->State();
        // Looking up with find adds no entry, and a unit that was never requested counts as 0. The
        // network must exist, so Launch comes first.
        auto it = s.requests.find(unit);
        return it == s.requests.end() ? 0 : it->second;
    }
    // Members are destroyed in reverse order, so device outlives engine.
    NetDevice device;
    kb::Engine engine;
    kb::MemoryLogSink log;
    std::unique_ptr<kb::SimAdNetwork> net;
    kb::AdmobAdsManager* service = nullptr;
    kb::GameObject* cover = nullptr;
};

}  // namespace adstest
