// The analytics start-up on the real first scene, loaded in this process from
// the content: it sits on the registry object that lives for the run, starts
// the SDK's check when the device is online and raises the ready flag from its
// answer; offline it never asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ads/FirebaseHandler.h"
#include "core/Constants.h"
#include "engine/core/engine.h"
#include "engine/device/headless_device.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

// One network state and whether analytics should come up under it. The name becomes the test's
// suffix.
struct Case {
    const char* name;
    kb::NetworkReachability net;
    bool ready;  // the flag is raised and the ready line written
};

// Gives each case its own settings folder, simulated device and log. The SDK simulation, the
// device provider and the ready flag are global to the process, so they are set before the engine
// exists and put back afterwards.
class FirstSceneAnalytics : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        std::random_device rd;
        // A random suffix keeps test processes running at the same time out of each other's
        // settings.
        dir_ = fs::temp_directory_path() / ("kb-analytics-" + std::to_string(rd()));
        ASSERT_TRUE(kb::Settings::Open(dir_.string()));
        kb::Settings::SetString("Prefs", R"({"userConsent":true})");
        device_.facts.internetReachability = GetParam().net;
        kb::Device::SetProvider(&device_);
        kb::AnalyticsSdk::ResetSimulation();
        kb::Constants::FirebaseInitilized = false;
    }
    void TearDown() override {
        // A check may still be running when the test body ends, so it is waited for before the
        // engine goes.
        kb::AnalyticsSdk::WaitForPendingChecks();
        engine_.reset();
        // The provider is a member of this fixture, so the global pointer must be cleared before
        // the fixture is destroyed.
        kb::Device::SetProvider(nullptr);
        kb::Constants::FirebaseInitilized = false;
        kb::Settings::Close();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    kb::HeadlessDeviceProvider device_;
    kb::MemoryLogSink log_;
    std::unique_ptr<kb::Engine> engine_;
};

TEST_P(FirstSceneAnalytics, StartsFromTheRegistryObjectWhenOnline) {
    // Set before the scene loads, because loading it may already start the check.
    kb::AnalyticsSdk::SimulateDependencyResult(kb::DependencyStatus::Available, 20);
    engine_ = std::make_unique<kb::Engine>(kb::EngineConfig{KB_CONTENT_SOURCE, 1});
    ASSERT_TRUE(engine_->LoadBuildList());
    ASSERT_TRUE(kb::SceneManager::LoadScene(0));
    // Scene 0 moves on to Splash by itself. The limit of 100 frames, 2 s of game time, makes a
    // missed switch fail at the assert.
    for (int i = 0; i < 100 && engine_->activeScene()->name() != "Splash"; ++i)
        engine_->Frame(0.02f);
    ASSERT_EQ(engine_->activeScene()->name(), "Splash");
    // Looked up after the switch to Splash, so finding it also shows that the object outlived the
    // first scene.
    kb::GameObject* reg = kb::GameObject::Find("Registry");
    ASSERT_NE(reg, nullptr);
    kb::FirebaseHandler* h = reg->GetComponent<kb::FirebaseHandler>();
    ASSERT_NE(h, nullptr) << "analytics starts with the services that live for the run";
    // The frame comes first so that components can start the check; the wait lets its answer
    // arrive, and a later frame can act on it.
    for (int i = 0; i < 20; ++i) {
        engine_->Frame(0.02f);
        kb::AnalyticsSdk::WaitForPendingChecks();
    }
    EXPECT_EQ(kb::FirebaseHandler::instance.get(), h);
    // Twenty frames must still give exactly one check online, and none offline.
    EXPECT_EQ(kb::AnalyticsSdk::checksStarted(), GetParam().ready ? 1 : 0);
    EXPECT_EQ(kb::Constants::FirebaseInitilized, GetParam().ready);
    EXPECT_EQ(log_.Count("Firebase: analytics ready"), GetParam().ready ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Network, FirstSceneAnalytics,
    ::testing::Values(Case{"Wifi", kb::NetworkReachability::ReachableViaLocalAreaNetwork, true},
                      Case{"Carrier", kb::NetworkReachability::ReachableViaCarrierDataNetwork,
                           true},
                      Case{"Offline", kb::NetworkReachability::NotReachable, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
