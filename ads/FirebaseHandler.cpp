#include "ads/FirebaseHandler.h"

#include "core/Constants.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(FirebaseHandler) {}

void FirebaseHandler::Awake() {
    instance = this;
}

void FirebaseHandler::Start() {
    if (Device::internetReachability() == NetworkReachability::NotReachable) return;
    AnalyticsSdk::CheckAndFixDependenciesAsync([](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            AnalyticsApp* app = AnalyticsSdk::DefaultInstance();
            AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
            Debug::Log(std::string("Firebase: analytics ready (") + (app ? app->name : "") + ")");
            Constants::FirebaseInitilized = true;
        } else {
            Debug::Log(std::string("Firebase: could not resolve all dependencies: ") +
                       DependencyStatusName(status));
            Constants::FirebaseInitilized = false;
        }
    });
}

}  // namespace kb
