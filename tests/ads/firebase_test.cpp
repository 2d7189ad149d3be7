// The analytics start-up: no network, a ready SDK, and an SDK that is not,
// on the device stand-in the ad service's tests use.
#include <gtest/gtest.h>

#include "ads/FirebaseHandler.h"
#include "core/Constants.h"
#include "engine/core/engine.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/time.h"
#include "tests/ads/ad_service_fixture.h"

namespace {

class FirebaseTest : public ::testing::Test {
  protected:
    FirebaseTest() {
        engine.ResetActiveScene("T");
        kb::Device::SetProvider(&device);
        kb::AnalyticsSdk::ResetSimulation();
        kb::Constants::FirebaseInitilized = false;
    }
    ~FirebaseTest() override {
        kb::AnalyticsSdk::WaitForPendingChecks();
        kb::Device::SetProvider(nullptr);
        kb::Constants::FirebaseInitilized = false;
    }
    kb::FirebaseHandler* Launch() {
        auto* h = kb::GameObject::Create("Firebase")->AddComponent<kb::FirebaseHandler>();
        engine.Frame(0.02f);  // Start
        return h;
    }
    adstest::NetDevice device;
    kb::Engine engine;
    kb::MemoryLogSink log;
};

TEST_F(FirebaseTest, OfflineLaunchNeverStartsTheSdk) {
    device.net = kb::NetworkReachability::NotReachable;
    kb::FirebaseHandler* h = Launch();
    EXPECT_EQ(kb::FirebaseHandler::instance.get(), h);
    kb::AnalyticsSdk::WaitForPendingChecks();
    engine.RunFor(0.2f, 0.02f);
    EXPECT_EQ(kb::AnalyticsSdk::checksStarted(), 0);
    EXPECT_FALSE(kb::Constants::FirebaseInitilized);
    EXPECT_FALSE(kb::AnalyticsSdk::analyticsCollectionEnabled());
}

TEST_F(FirebaseTest, AvailableDependenciesRaiseTheFlagFromTheSdkThread) {
    device.net = kb::NetworkReachability::ReachableViaCarrierDataNetwork;
    kb::AnalyticsSdk::SimulateDependencyResult(kb::DependencyStatus::Available, 30);
    Launch();
    EXPECT_EQ(kb::AnalyticsSdk::checksStarted(), 1);
    EXPECT_FALSE(kb::Constants::FirebaseInitilized);  // not before the answer
    kb::AnalyticsSdk::WaitForPendingChecks();
    EXPECT_TRUE(kb::Constants::FirebaseInitilized);
    EXPECT_TRUE(kb::AnalyticsSdk::analyticsCollectionEnabled());
    EXPECT_EQ(log.Count("Firebase: analytics ready"), 0) << "the line waits for the game thread";
    engine.Frame(0.02f);
    EXPECT_EQ(log.Count("Firebase: analytics ready ([DEFAULT])"), 1);
}

// The check's delay is game time that runs through a pause, and its answer
// lands on the frame that delay falls due, its line on the frame after: the
// same frames in every run, whatever the threads do meanwhile.
TEST_F(FirebaseTest, TheAnswerFallsDueOnTheGameClockAndItsLineFollowsOnTheNextFrame) {
    kb::AnalyticsSdk::SimulateDependencyResult(kb::DependencyStatus::Available, 100);
    kb::Time::setTimeScale(0);
    Launch();  // asked at 0.02 s of unscaled time: due at 0.12 s
    int answeredAt = -1, writtenAt = -1;
    for (int frame = 2; frame <= 10; ++frame) {
        engine.Frame(0.02f);
        if (answeredAt < 0 && kb::Constants::FirebaseInitilized) answeredAt = frame;
        if (writtenAt < 0 && log.Count("Firebase: analytics ready") > 0) writtenAt = frame;
    }
    kb::Time::setTimeScale(1);
    EXPECT_EQ(answeredAt, 6);
    EXPECT_EQ(writtenAt, 7);
    EXPECT_EQ(log.Count("Firebase: analytics ready"), 1);
    EXPECT_EQ(kb::AnalyticsSdk::checksStarted(), 1);
}

TEST_F(FirebaseTest, UnavailableDependenciesLeaveTheFlagDownAndNameTheResult) {
    kb::Constants::FirebaseInitilized = true;
    kb::AnalyticsSdk::SimulateDependencyResult(kb::DependencyStatus::UnavailableUpdaterequired);
    Launch();  // no delay: answered in the frame that asked
    EXPECT_FALSE(kb::Constants::FirebaseInitilized);
    EXPECT_FALSE(kb::AnalyticsSdk::analyticsCollectionEnabled());
    engine.Frame(0.02f);
    EXPECT_TRUE(
        log.Contains("Firebase: could not resolve all dependencies: UnavailableUpdaterequired"));
}

TEST_F(FirebaseTest, TheAnswerMayArriveAfterTheHandlerIsGone) {
    kb::AnalyticsSdk::SimulateDependencyResult(kb::DependencyStatus::Available, 50);
    kb::FirebaseHandler* h = Launch();
    kb::Object::Destroy(h->gameObject());
    engine.Frame(0.02f);
    EXPECT_EQ(kb::FirebaseHandler::instance.get(), nullptr);
    kb::AnalyticsSdk::WaitForPendingChecks();
    EXPECT_TRUE(kb::Constants::FirebaseInitilized);
}

}  // namespace
