// The simulated analytics SDK behind platform/analytics.h: no network, a
// dependency check that answers on its own thread.
//
// What must stay true:
// - The check's delay runs on the game's unscaled clock, not the wall clock:
//   its thread waits until the game thread, in the main-thread queue's drain
//   of the first frame the delay has passed, lets it answer and waits for the
//   answer. So the answer (and whatever the answer posts to the queue, which
//   the next frame drains) lands on the same frame in every run with the same
//   frame step, however the threads are scheduled.
// - A check that the game's clock never reaches (no frames run) is answered by
//   WaitForPendingChecks, ResetSimulation or the process's exit, never left
//   waiting.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "platform/analytics.h"
#include "platform/main_thread.h"
#include "platform/time.h"

namespace kb {

namespace {
struct Check {
    std::thread thread;
    bool released = false;
};

struct Simulation {
    std::mutex lock;
    std::condition_variable wake;
    std::map<uint64_t, Check> checks;  // by id, in the order they were started
    uint64_t nextId = 1;
    DependencyStatus result = DependencyStatus::Available;
    int delayMs = 0;
    std::atomic<int> started{0};
    std::atomic<bool> collection{false};
    AnalyticsApp app;

    // Lets the checks answer (every one when `id` is 0) and joins their threads.
    void Release(uint64_t id) {
        std::map<uint64_t, Check> done;
        {
            std::lock_guard<std::mutex> g(lock);
            for (auto it = checks.begin(); it != checks.end();) {
                if (id != 0 && it->first != id) {
                    ++it;
                    continue;
                }
                it->second.released = true;
                done.insert(checks.extract(it++));
            }
        }
        wake.notify_all();
        for (auto& [key, c] : done)
            if (c.thread.joinable()) c.thread.join();
    }
    void JoinAll() { Release(0); }
    bool Pending(uint64_t id) {
        std::lock_guard<std::mutex> g(lock);
        return checks.count(id) != 0;
    }
    ~Simulation() { JoinAll(); }
};

Simulation& Sim() {
    static Simulation s;
    return s;
}

// Runs in the main-thread queue's drain, once a frame, until the game's
// unscaled clock reaches `due`; then the check answers while the game thread
// waits. A check already answered (joined by a reset) is left alone.
void PumpCheck(uint64_t id, double due) {
    if (!Sim().Pending(id)) return;
    if (static_cast<double>(Time::unscaledTime()) + 1e-6 < due) {
        MainThread::Post([id, due] { PumpCheck(id, due); });
        return;
    }
    Sim().Release(id);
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
    uint64_t id = 0;
    int delay = 0;
    {
        std::lock_guard<std::mutex> g(s.lock);
        ++s.started;
        DependencyStatus result = s.result;
        delay = s.delayMs;
        id = s.nextId++;
        Check& c = s.checks[id];
        c.thread = std::thread([&s, id, done = std::move(done), result] {
            {
                std::unique_lock<std::mutex> l(s.lock);
                s.wake.wait(l, [&] {
                    auto it = s.checks.find(id);
                    return it == s.checks.end() || it->second.released;
                });
            }
            if (done) done(result);
        });
    }
    const double due = static_cast<double>(Time::unscaledTime()) + delay / 1000.0;
    MainThread::Post([id, due] { PumpCheck(id, due); });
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
