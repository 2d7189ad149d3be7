#include "ads/FirebaseHandler.h"

#include "core/Constants.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/main_thread.h"

namespace kb {

KB_REFLECT(FirebaseHandler) {}

namespace {
// The answer's line goes to the log from the game thread, in the main-thread
// queue's drain, so it takes its place among the game's own lines on a frame
// the game clock decides rather than wherever the SDK thread happens to be.
void Say(std::string line) {
    MainThread::Post([line = std::move(line)] { Debug::Log(line); });
}
}  // namespace

void FirebaseHandler::Awake() {
    instance = this;
}

void FirebaseHandler::Start() {
    if (Device::internetReachability() == NetworkReachability::NotReachable) return;
    AnalyticsSdk::CheckAndFixDependenciesAsync([](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            AnalyticsApp* app = AnalyticsSdk::DefaultInstance();
            AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
            Constants::FirebaseInitilized = true;
            Say(std::string("Firebase: analytics ready (") + (app ? app->name : "") + ")");
        } else {
            Constants::FirebaseInitilized = false;
            Say(std::string("Firebase: could not resolve all dependencies: ") +
                DependencyStatusName(status));
        }
    });
}

}  // namespace kb
