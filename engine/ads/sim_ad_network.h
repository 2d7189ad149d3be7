// The simulated ad network behind platform/ad_network.h: ad units that fill
// always, never, by a sequence or by a seeded chance, after a latency (or
// never), shows that end watched, closed early or failed, rewards raised in a
// chosen order, callbacks raised on the network's own threads.
//
// What must stay true:
// - Time is the game's unscaled clock, handed in by Advance (the engine's
//   input step calls it once a frame once Attach has run). Whether a load
//   fills is decided when it is asked for, on the asking thread, so neither
//   thread timing nor the number of threads changes an answer.
// - With `synchronous` (the default), Advance returns only once every event
//   due by then has been raised; the game's handlers post to the main-thread
//   queue, which the same frame drains, so two runs with the same inputs print
//   the same log.
// - Stop (and the destructor) joins every thread; nothing is raised after it,
//   and ad handles that outlive the network answer "not loaded".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ad_network.h"
#include "platform/reflect.h"

namespace kb {

class Engine;

// How one unit (or one format, or one format's tier) answers.
struct AdRule {
    enum class Fill { Always, Never, Sequence, Chance };
    enum class ShowEnd { Watched, ClosedEarly, FailedToShow };
    enum class RewardOrder { EarnedThenClosed, ClosedThenEarned, EarnedTwice };
    Fill fill = Fill::Always;
    std::vector<bool> sequence;  // true = fill; the last answer repeats once it runs out
    double chance = 1;
    uint32_t seed = 1;
    double latency = 0.5;  // seconds; negative: the network never answers
    ShowEnd showEnd = ShowEnd::Watched;
    RewardOrder rewardOrder = RewardOrder::EarnedThenClosed;
    double duration = -1;  // seconds a watched full-screen ad stays up; negative: the format's own
};

struct AdNetworkConfig {
    AdapterStatusMap adapters = {{"kerbside.sim.MobileAds", {true, "Ready"}}};
    double initLatency = 0.2;  // negative: start-up never answers
    int threads = 1;
    bool synchronous = true;
    bool autoClose = true;  // a full-screen ad ends by itself; else only its close button ends it
    bool pauseGame = true;  // the game's time stands still behind a full-screen ad
    double utcStart = 1798761600;  // the network clock's start, seconds since 1970
    // Keys, most particular first: the unit, "<format>/<tier>" (the unit's
    // last path part when it is high, medium or low), "<format>", "*/<tier>", "*".
    std::map<std::string, AdRule> rules;
};

// Reads a config object ({"adapters": [...], "rules": {"interstitial/high":
// {"fill": "fail,fail,fill"}}, ...}) over `cfg`. False with `err` naming the
// member at fault; `cfg` is then unchanged.
bool ParseAdNetworkConfig(const json& j, AdNetworkConfig& cfg, std::string& err);
// One rule from its JSON form over `rule` ({"fill": "never"}, {"fill":
// "fail,fill"}, {"fill": 0.3, "seed": 7}, "latency", "show", "reward", "duration").
bool ParseAdRule(const json& j, AdRule& rule, std::string& err);
// The content's network file (data/ad_network.json, in the running engine's
// content): "default" and, when `preset` is not empty, the named entry of
// "presets" over it.
bool LoadAdNetworkConfig(const std::string& preset, AdNetworkConfig& cfg, std::string& err);

struct AdBannerView {
    AdFormat format = AdFormat::Banner;
    std::string unit;
    AdAnchor anchor = AdAnchor::Top;
    bool filled = false;  // an ad arrived; an empty view draws nothing
};

struct AdFullScreenView {
    bool up = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    double shownFor = 0;  // seconds
    double duration = 0;
    bool rewarded = false;
};

struct AdNetworkState {
    bool initialized = false;
    std::map<std::string, int> requests;  // loads asked for, per unit
    std::map<std::string, int> shows;     // full-screen presentations, per unit
    std::vector<AdBannerView> banners;    // visible banner views, oldest first
    AdFullScreenView fullScreen;
    int eventsRaised = 0;
    int eventsPending = 0;  // scheduled, not raised yet
};

class SimAdNetwork {
  public:
    explicit SimAdNetwork(AdNetworkConfig cfg = {});
    ~SimAdNetwork();
    SimAdNetwork(const SimAdNetwork&) = delete;
    SimAdNetwork& operator=(const SimAdNetwork&) = delete;

    // The network platform/ad_network.h reaches, or null.
    static SimAdNetwork* current();

    // Raises what is due by `now` (seconds of the game's unscaled clock).
    void Advance(double now);
    // Waits until everything already due has been raised (for runs that are
    // not synchronous).
    void WaitIdle();
    double now() const;
    // Advances once a frame in the engine's input step and holds the game's
    // time still while a full-screen ad is up; Detach undoes both.
    void Attach(Engine& engine);
    void Detach();

    void SetRule(const std::string& key, const AdRule& rule);
    void ClearRules();
    AdRule RuleFor(AdFormat format, const std::string& unit) const;
    void SetAutoClose(bool on);
    // Whether a full-screen ad holds the game behind it (its time and its input).
    bool HoldsGame() const;
    // Moves the network's UTC clock by `seconds` (tests of age rules).
    void AddUtcOffset(double seconds);

    AdNetworkState State() const;
    json StateJson() const;
    // The player's close button on the full-screen ad: a rewarded ad closed
    // before its time earns nothing. False when no full-screen ad is up.
    bool PressClose();

    // Joins every thread; nothing is raised afterwards.
    void Stop();

    struct Core;

  private:
    std::shared_ptr<Core> core_;
    Engine* engine_ = nullptr;
    int hook_ = 0;
    bool pausedGame_ = false;
    float heldScale_ = 1;
};

// The "ads" action of headless scripts:
//   {"do": "ads", "op": "dump"}                      logs "ads {...}" (the state)
//   {"do": "ads", "op": "rule", "key": "rewarded", "fill": "never"}
//   {"do": "ads", "op": "close"}                     presses the full-screen close button
//   {"do": "ads", "op": "utc", "add": 14400}         moves the UTC clock
// False with `err` when there is no network or the action is malformed.
bool RunAdScriptAction(const json& args, std::string& err);

}  // namespace kb
