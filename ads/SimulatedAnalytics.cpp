// The simulated analytics SDK behind platform/analytics.h: no network, a
// dependency check that answers on its own thread.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/analytics.h"

namespace kb {

namespace {
struct Simulation {
    std::mutex lock;
    std::vector<std::thread> checks;
    DependencyStatus result = DependencyStatus::Available;
    int delayMs = 0;
    std::atomic<int> started{0};
    std::atomic<bool> collection{false};
    AnalyticsApp app;

    void JoinAll() {
        std::vector<std::thread> done;
        {
            std::lock_guard<std::mutex> g(lock);
            done.swap(checks);
        }
        for (std::thread& t : done)
            if (t.joinable()) t.join();
    }
    ~Simulation() { JoinAll(); }
};

Simulation& Sim() {
    static Simulation s;
    return s;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "Unknown";
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    Simulation& s = Sim();
    std::lock_guard<std::mutex> g(s.lock);
    ++s.started;
    DependencyStatus result = s.result;
    int delay = s.delayMs;
    s.checks.emplace_back([done = std::move(done), result, delay] {
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (done) done(result);
    });
}

AnalyticsApp* AnalyticsSdk::DefaultInstance() {
    return &Sim().app;
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    Sim().collection = enabled;
}

bool AnalyticsSdk::analyticsCollectionEnabled() {
    return Sim().collection;
}

void AnalyticsSdk::SimulateDependencyResult(DependencyStatus result, int delayMilliseconds) {
    Simulation& s = Sim();
    std::lock_guard<std::mutex> g(s.lock);
    s.result = result;
    s.delayMs = delayMilliseconds;
}

void AnalyticsSdk::WaitForPendingChecks() {
    Sim().JoinAll();
}

int AnalyticsSdk::checksStarted() {
    return Sim().started;
}

void AnalyticsSdk::ResetSimulation() {
    Simulation& s = Sim();
    s.JoinAll();
    std::lock_guard<std::mutex> g(s.lock);
    s.result = DependencyStatus::Available;
    s.delayMs = 0;
    s.started = 0;
    s.collection = false;
}

}  // namespace kb
