// The mobile analytics SDK as game logic sees it: an asynchronous dependency
// check, the default application instance, and the collection switch.
//
// This build carries a simulated SDK: nothing is sent anywhere. The dependency
// check completes on a thread of its own after a configurable delay, with a
// configurable result, exactly as the real one would call back. The delay is
// counted on the game's unscaled clock and the game thread waits for the
// answer on the frame it falls due (in the main-thread queue's drain), so the
// answer arrives on the same frame in every run of the same frame step.
//
// What must stay true:
// - The completion runs exactly once per check, on an SDK thread, never on
//   the thread that started the check.
// - WaitForPendingChecks joins every check thread; a process never exits with
//   one still running (the SDK joins them at shutdown too).
#pragma once

#include <functional>
#include <string>

namespace kb {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther
};

const char* DependencyStatusName(DependencyStatus s);

class AnalyticsApp {
  public:
    std::string name = "[DEFAULT]";
};

class AnalyticsSdk {
  public:
    // Checks (and where needed fixes) the SDK's dependencies; `done` runs once
    // on an SDK thread with the result.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    static AnalyticsApp* DefaultInstance();
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool analyticsCollectionEnabled();

    // ---- simulation controls (tests, headless runs) ----
    // Result and delay (milliseconds of unscaled game time) of the checks
    // started from now on.
    static void SimulateDependencyResult(DependencyStatus result, int delayMilliseconds = 0);
    // Lets every check still waiting for its time answer now, and joins them.
    static void WaitForPendingChecks();
    static int checksStarted();
    // Back to the defaults: Available, no delay, collection off, count 0.
    static void ResetSimulation();
};

}  // namespace kb
