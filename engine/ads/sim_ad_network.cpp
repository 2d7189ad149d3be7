// The simulated network: one scheduler of timed answers, drained by worker
// threads as the game's clock passes them.
#include "engine/ads/sim_ad_network.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/engine.h"
#include "platform/time.h"

namespace kb {

namespace {

// Scatters the bits of x. Equal input gives equal output, which is what makes the Chance fills
// repeatable from run to run.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
uint64_t HashText(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    // Each byte is xored in and then multiplied, so the order of characters counts. Reading them
    // as unsigned keeps bytes above 127 the same whether or not plain char is signed.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}
// Decides whether a show watched to its end pays a reward, and which countdown text the overlay
// picks.
bool Rewarded(AdFormat f) {
    return f == AdFormat::RewardedVideo || f == AdFormat::RewardedInterstitial;
}
bool IsBannerFormat(AdFormat f) {
    return !IsFullScreen(f);
}
// Seconds on screen of a watched ad when its rule does not say.
double DefaultDuration(AdFormat f) {
    switch (f) {
        case AdFormat::RewardedVideo:
        case AdFormat::RewardedInterstitial:
            return 6;
        case AdFormat::AppOpen:
            return 5;
        default:
            return 4;
    }
}

}  // namespace

// These names are also the rule keys that RuleFor looks up, so changing one changes which rules
// match.
const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::VideoInterstitial:
            return "video";
        case AdFormat::RewardedVideo:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MediumBanner:
            return "medium_banner";
        case AdFormat::AdaptiveBanner:
            return "adaptive_banner";
        case AdFormat::SmartBanner:
            return "smart_banner";
        case AdFormat::AppOpen:
            return "app_open";
    }
    return "unknown";
}

bool AdFormatFromName(const std::string& name, AdFormat& out) {
    // Walks the enum by number, which needs AppOpen to stay its last value and the values to run
    // from 0 without gaps. On an unknown name `out` is left untouched.
    for (int i = 0; i <= static_cast<int>(AdFormat::AppOpen); ++i)
        if (name == AdFormatName(static_cast<AdFormat>(i))) {
            out = static_cast<AdFormat>(i);
            return true;
        }
    return false;
}

bool IsFullScreen(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
        case AdFormat::VideoInterstitial:
        case AdFormat::RewardedVideo:
        case AdFormat::RewardedInterstitial:
        case AdFormat::AppOpen:
            return true;
        default:
            return false;
    }
}

class SimAd;

// State shared by the network, its ads and its workers. The fields are guarded by m, which is not
// recursive, so handlers are called with it released: they may call back into an ad, which takes
// it again.
struct SimAdNetwork::Core {
    mutable std::mutex m;
    // `work` wakes workers when something is ready or the network stops; `idle` wakes those
    // waiting for the ready queue to be empty and the running callbacks to be done.
    std::condition_variable work, idle;
    AdNetworkConfig cfg;
    // Network time in seconds, fed by Advance. It moves only forwards.
    double now = 0;
    double utcOffset = 0;
    bool stopping = false;
    bool initialized = false;
    uint64_t seq = 0;
    // Keyed by due time and then by sequence number, so callbacks due at the same moment leave in
    // the order they were scheduled.
    std::multimap<std::pair<double, uint64_t>, std::function<void()>> pending;
    std::deque<std::function<void()>> ready;
    // Callbacks a worker has taken but not finished. Without this count an empty ready queue would
    // look idle while a handler still runs.
    int inflight = 0;
    int raised = 0;
    std::vector<std::thread> workers;
    std::map<std::string, int> requests, shows, answered;
    // Weak, so a banner that its user lets go of disappears from the list; State prunes the
    // expired entries.
    std::vector<std::weak_ptr<SimAd>> banners;
    // Strong, so the ad on screen lives on even if the game drops its own reference.
    std::shared_ptr<SimAd> full;
    double fullStart = 0, fullDuration = 0;
    // Number of the latest presentation. An end scheduled for an earlier one carries an older
    // number and is ignored.
    uint64_t fullToken = 0;

    // Under m. A negative delay never comes due.
    void Schedule(double delay, std::function<void()> fn) {
        if (delay < 0 || stopping) return;
        // Even a delay of 0 goes through pending and waits for the next Advance, so no handler
        // runs inside the call that caused it. At now = 10 a delay of 0.5 is filed under 10.5.
        pending.emplace(std::make_pair(now + delay, ++seq), std::move(fn));
    }
    void WorkerLoop() {
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            work.wait(l, [&] { return stopping || !ready.empty(); });
            if (stopping) return;
            std::function<void()> fn = std::move(ready.front());
            ready.pop_front();
            ++inflight;
            // Released for the call, since the callback itself locks m.
            l.unlock();
            fn();
            l.lock();
            --inflight;
            if (ready.empty() && inflight == 0) idle.notify_all();
        }
    }
    AdRule RuleFor(AdFormat format, const std::string& unit) const {
        auto it = cfg.rules.find(unit);
        if (it != cfg.rules.end()) {
            AdRule r = it->second;
            if (r.duration < 0) r.duration = DefaultDuration(format);
            return r;
        }
        std::string name = AdFormatName(format), tier;
        auto slash = unit.rfind('/');
        if (slash != std::string::npos) {
            tier = unit.substr(slash + 1);
            // Other endings are not tiers: "shop/extra" is tried only as a whole unit, then as its
            // format and "*".
            if (tier != "high" && tier != "medium" && tier != "low") tier.clear();
        }
        AdRule r;
        bool found = false;
        for (const std::string& key :
             {tier.empty() ? std::string() : name + "/" + tier, name,
              tier.empty() ? std::string() : "*/" + tier, std::string("*")}) {
            // The tier keys are empty when the unit has no tier.
            if (key.empty()) continue;
            it = cfg.rules.find(key);
            if (it != cfg.rules.end()) {
                r = it->second;
                found = true;
                break;
            }
        }
        (void)found;
        if (r.duration < 0) r.duration = DefaultDuration(format);
        return r;
    }
    // Under m: whether the n-th load of `unit` fills.
    bool Fills(const AdRule& r, const std::string& unit, int n) const {
        switch (r.fill) {
            case AdRule::Fill::Always:
                return true;
            case AdRule::Fill::Never:
                return false;
            case AdRule::Fill::Sequence:
                if (r.sequence.empty()) return true;
                // n counts from 0 and the last entry repeats: with yes, no the first load fills
                // and all later ones do not.
                return r.sequence[std::min<size_t>(static_cast<size_t>(n), r.sequence.size() - 1)];
            case AdRule::Fill::Chance: {
                // The draw depends only on seed, unit and load number, so neither timing nor the
                // loads of other units can change it.
                uint64_t h = Mix(Mix(r.seed) ^ HashText(unit) ^ Mix(static_cast<uint64_t>(n)));
                // The top 53 bits, which a double holds exactly, are scaled to 0 up to but not
                // including 1. A chance of 0 therefore never fills and a chance of 1 always does.
                return static_cast<double>(h >> 11) * 0x1.0p-53 < r.chance;
            }
        }
        return true;
    }
};

namespace {

std::mutex g_currentLock;
std::shared_ptr<SimAdNetwork::Core> g_core;
SimAdNetwork* g_owner = nullptr;

std::shared_ptr<SimAdNetwork::Core> CurrentCore() {
    // Returns a shared copy, so the core stays valid for the caller even if the network stops
    // meanwhile.
    std::lock_guard<std::mutex> g(g_currentLock);
    return g_core;
}

}  // namespace

// One ad as the game sees it. Its changing state is guarded by the core's lock, and it holds the
// core weakly, so calls made after the network is gone do nothing. Queued callbacks hold the ad
// through shared_from_this, which requires it to be owned by a shared_ptr, as Create arranges.
class SimAd : public AdObject, public std::enable_shared_from_this<SimAd> {
  public:
    SimAd(std::weak_ptr<SimAdNetwork::Core> core, AdFormat f, std::string unit, AdAnchor a)
        : core_(std::move(core)), format_(f), unit_(std::move(unit)), anchor_(a) {}

    AdFormat format() const override { return format_; }
    const std::string& unit() const override { return unit_; }

    void SetEvents(AdEvents e) override {
        auto c = core_.lock();
        if (!c) return;
        std::lock_guard<std::mutex> g(c->m);
        // The first set of handlers stays; later ones are ignored.
        if (hasEvents_) return;
        events_ = std::move(e);
        hasEvents_ = true;
    }
    bool hasEvents() const override {
        auto c = core_.lock();
        if (!c) return hasEvents_;
        std::lock_guard<std::mutex> g(c->m);
        return hasEvents_;
    }
    void Load() override {
        auto c = core_.lock();
        if (!c) return;
        std::lock_guard<std::mutex> g(c->m);
        if (destroyed_) return;
        ++c->requests[unit_];
        AdRule r = c->RuleFor(format_, unit_);
        // The answer is settled when the load is asked for, not when it arrives, so a rule changed
        // during the latency does not affect it. The counter goes up once per load of the unit,
        // across all ads that share it.
        bool fills = c->Fills(r, unit_, c->answered[unit_]++);
        auto self = shared_from_this();
        c->Schedule(r.latency, [self, fills] {
            // A load that does not fill also clears loaded_, so an ad that was ready before is no
            // longer ready.
            if (fills)
                self->Raise([](SimAd& a) { a.loaded_ = true; },
                            [](const AdEvents& e) {
                                if (e.loaded) e.loaded();
                            });
            else
                self->Raise([](SimAd& a) { a.loaded_ = false; },
                            [](const AdEvents& e) {
                                if (e.failedToLoad) e.failedToLoad("No fill.");
                            });
        });
    }
    bool IsLoaded() const override {
        auto c = core_.lock();
        if (!c) return false;
        std::lock_guard<std::mutex> g(c->m);
        return loaded_ && !destroyed_;
    }
    void Show() override {
        auto c = core_.lock();
        if (!c) return;
        std::lock_guard<std::mutex> g(c->m);
        if (destroyed_) return;
        // A banner only becomes visible: it raises no event here and may be shown before it is
        // loaded.
        if (IsBannerFormat(format_)) {
            visible_ = true;
            return;
        }
        auto self = shared_from_this();
        // Failures are reported through the event on a worker, never by this call itself.
        auto failShow = [self](std::string why) {
            return [self, why] {
                self->Raise(nullptr, [why](const AdEvents& e) {
                    if (e.failedToShow) e.failedToShow(why);
                });
            };
        };
        if (!loaded_) {
            c->Schedule(0, failShow("The ad is not ready to be shown."));
            return;
        }
        if (c->full) {
            c->Schedule(0, failShow("Another ad is already on screen."));
            return;
        }
        AdRule r = c->RuleFor(format_, unit_);
        loaded_ = false;  // an ad is shown once
        // loaded_ is already cleared, so a failed show uses up the ad too and a new Load is
        // needed.
        if (r.showEnd == AdRule::ShowEnd::FailedToShow) {
            c->Schedule(0, failShow("The ad could not be shown."));
            return;
        }
        // The screen is taken at once, before the opening event goes out, so a second Show in the
        // same frame meets the "already on screen" failure.
        c->full = self;
        c->fullStart = c->now;
        c->fullDuration = r.duration;
        ++c->shows[unit_];
        uint64_t token = ++c->fullToken;
        AdFormat f = format_;
        c->Schedule(0, [self, f] {
            self->Raise(nullptr, [f](const AdEvents& e) {
                if (e.opening) e.opening();
                if (f == AdFormat::AppOpen) {
                    if (e.impression) e.impression();
                    if (e.paid) e.paid("USD", 1500);
                }
            });
        });
        // Without autoClose the ad stays until PressClose, Destroy or Stop takes it down.
        if (c->cfg.autoClose) {
            bool watched = r.showEnd == AdRule::ShowEnd::Watched;
            // An ad that is not watched to the end closes at 40% of its duration: 2.4 s for one of
            // 6 s.
            c->Schedule(watched ? r.duration : r.duration * 0.4, EndShow(c, token, watched));
        }
    }
    void Hide() override { SetVisible(false); }
    void SetPosition(AdAnchor a) override {
        auto c = core_.lock();
        if (!c) return;
        std::lock_guard<std::mutex> g(c->m);
        anchor_ = a;
    }
    void Destroy() override {
        auto c = core_.lock();
        if (!c) return;
        std::lock_guard<std::mutex> g(c->m);
        // Final: nothing sets it back. Answers already queued still run, but Raise drops them.
        destroyed_ = true;
        visible_ = false;
        loaded_ = false;
        // Takes the ad off the screen without a closing event; an end still scheduled for it finds
        // nothing to close.
        if (c->full.get() == this) c->full.reset();
    }

    // Under the core's lock.
    bool visibleFilled(AdBannerView& v) const {
        // True for a visible banner even when it has no ad; v.filled tells the two apart.
        if (destroyed_ || !visible_) return false;
        v.format = format_;
        v.unit = unit_;
        v.anchor = anchor_;
        v.filled = loaded_;
        return true;
    }
    void SetVisible(bool on) {
        auto c = core_.lock();
        if (!c) return;
        std::lock_guard<std::mutex> g(c->m);
        if (!destroyed_) visible_ = on;
    }

    // Ends the presentation `token` (if it is still the one up) and raises the
    // ending events in the rule's order. Runs on a worker.
    static std::function<void()> EndShow(const std::shared_ptr<SimAdNetwork::Core>& c,
                                         uint64_t token, bool watched) {
        // The closure is stored in the core's own queue, so a strong pointer here would make the
        // core keep itself alive.
        std::weak_ptr<SimAdNetwork::Core> weak = c;
        return [weak, token, watched] {
            auto core = weak.lock();
            if (!core) return;
            std::shared_ptr<SimAd> ad;
            AdRule r;
            {
                std::lock_guard<std::mutex> g(core->m);
                // Say show 1 is closed by hand at 3 s and show 2 starts: when the automatic end of
                // show 1 comes due, token 1 no longer matches 2 and nothing happens.
                if (core->fullToken != token || !core->full) return;
                // The screen is freed before the events go out, so a handler for closed can
                // already show the next ad.
                ad = std::move(core->full);
                core->full.reset();
                // The rule is read again at the end, so the reward order can still be changed
                // while the ad is up.
                r = core->RuleFor(ad->format_, ad->unit_);
            }
            bool pays = watched && Rewarded(ad->format_);
            // Reward and closing go out in a single Raise, which keeps them in order on one worker
            // and counts them as one event.
            ad->Raise(nullptr, [pays, order = r.rewardOrder](const AdEvents& e) {
                auto earn = [&] {
                    if (e.earnedReward) e.earnedReward();
                };
                auto close = [&] {
                    if (e.closed) e.closed();
                };
                if (!pays) {
                    close();
                } else if (order == AdRule::RewardOrder::ClosedThenEarned) {
                    close();
                    earn();
                } else {
                    earn();
                    if (order == AdRule::RewardOrder::EarnedTwice) earn();
                    close();
                }
            });
        };
    }

  private:
    // On a worker: applies `change` and copies the handlers under the lock,
    // then calls `fire` outside it. A destroyed object raises nothing.
    void Raise(void (*change)(SimAd&), std::function<void(const AdEvents&)> fire) {
        auto c = core_.lock();
        if (!c) return;
        AdEvents copy;
        {
            std::lock_guard<std::mutex> g(c->m);
            // Checked when the answer arrives, since the ad may have been destroyed while it
            // waited.
            if (destroyed_) return;
            if (change) change(*this);
            // The copy keeps the handlers alive through the call and lets `fire` run without the
            // lock, so a handler may call Load, Show or Destroy on this same ad.
            copy = events_;
            ++c->raised;
        }
        fire(copy);
    }

    // Weak because the core holds ads strongly, in `full` and in queued callbacks; a strong
    // pointer back would be a cycle.
    std::weak_ptr<SimAdNetwork::Core> core_;
    AdFormat format_;
    std::string unit_;
    AdAnchor anchor_;
    AdEvents events_;
    bool hasEvents_ = false;
    bool loaded_ = false;
    bool visible_ = false;
    bool destroyed_ = false;
    friend class SimAdNetwork;
    friend class AdNetwork;
};

// ---- platform/ad_network.h ----

void AdNetwork::Initialize(std::function<void(const AdapterStatusMap&)> done) {
    auto c = CurrentCore();
    // With no network `done` is never called.
    if (!c) return;
    std::lock_guard<std::mutex> g(c->m);
    std::weak_ptr<SimAdNetwork::Core> weak = c;
    c->Schedule(c->cfg.initLatency, [weak, done = std::move(done)] {
        AdapterStatusMap map;
        if (auto core = weak.lock()) {
            std::lock_guard<std::mutex> g(core->m);
            core->initialized = true;
            // Copied under the lock so that `done` can be called after it is released.
            map = core->cfg.adapters;
            ++core->raised;
        } else {
            return;
        }
        if (done) done(map);
    });
}

std::shared_ptr<AdObject> AdNetwork::Create(AdFormat format, const std::string& unit,
                                            AdAnchor anchor) {
    auto c = CurrentCore();
    // Callers must be ready for null when there is no network.
    if (!c) return nullptr;
    auto ad = std::make_shared<SimAd>(c, format, unit, anchor);
    if (IsBannerFormat(format)) {
        std::lock_guard<std::mutex> g(c->m);
        ad->visible_ = true;  // a banner view shows as soon as it is made
        // Only banners are listed; a full-screen ad is tracked by the core while it is up.
        c->banners.push_back(ad);
    }
    return ad;
}

double AdNetwork::UtcNow() {
    auto c = CurrentCore();
    if (!c) return 0;
    std::lock_guard<std::mutex> g(c->m);
    // Runs with the network's clock rather than the machine's: a start of 1000, 20 s of play and
    // an offset of 3600 give 4620.
    return c->cfg.utcStart + c->now + c->utcOffset;
}

// ---- the network ----

SimAdNetwork::SimAdNetwork(AdNetworkConfig cfg) : core_(std::make_shared<Core>()) {
    core_->cfg = std::move(cfg);
    // At least one worker, or nothing would drain the ready queue and a synchronous Advance would
    // wait for ever. With more than one, handlers can run at the same time.
    int n = std::max(1, core_->cfg.threads);
    // Workers use a plain pointer to the core, which is sound only because Stop joins them before
    // core_ is released.
    for (int i = 0; i < n; ++i) core_->workers.emplace_back([c = core_.get()] { c->WorkerLoop(); });
    // Published last, when settings and workers are in place. A newer network takes over as the
    // current one.
    std::lock_guard<std::mutex> g(g_currentLock);
    g_core = core_;
    g_owner = this;
}

SimAdNetwork::~SimAdNetwork() {
    // First, so that the engine's hook no longer calls into this object.
    Detach();
    Stop();
}

SimAdNetwork* SimAdNetwork::current() {
    std::lock_guard<std::mutex> g(g_currentLock);
    return g_owner;
}

void SimAdNetwork::Stop() {
    {
        std::lock_guard<std::mutex> g(g_currentLock);
        // A newer network may have taken over, and its registration must stay.
        if (g_owner == this) {
            g_owner = nullptr;
            g_core.reset();
        }
    }
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> g(core_->m);
        core_->stopping = true;
        core_->pending.clear();
        core_->ready.clear();
        core_->full.reset();
        // Taken out under the lock, so a second Stop finds none left to join. The join itself
        // happens without the lock, which the workers need in order to leave. Do not call Stop
        // from an ad handler: its worker would have to join itself.
        threads.swap(core_->workers);
    }
    core_->work.notify_all();
    core_->idle.notify_all();
    for (std::thread& t : threads)
        if (t.joinable()) t.join();
}

void SimAdNetwork::Advance(double now) {
    std::unique_lock<std::mutex> l(core_->m);
    if (core_->stopping) return;
    // A time earlier than the last one is ignored, so due callbacks cannot be put off again.
    core_->now = std::max(core_->now, now);
    bool any = false;
    while (!core_->pending.empty() && core_->pending.begin()->first.first <= core_->now) {
        core_->ready.push_back(std::move(core_->pending.begin()->second));
        core_->pending.erase(core_->pending.begin());
        any = true;
    }
    if (!any) return;
    core_->work.notify_all();
    // In synchronous mode the caller waits until the handlers have returned, so a handler must not
    // wait for the calling thread or call Advance or WaitIdle: its own callback would still count
    // as running. What handlers schedule stays pending until the next Advance.
    if (core_->cfg.synchronous)
        core_->idle.wait(
            l, [&] { return core_->stopping || (core_->ready.empty() && core_->inflight == 0); });
}

void SimAdNetwork::WaitIdle() {
    std::unique_lock<std::mutex> l(core_->m);
    // Waits only for callbacks that are already due; those still pending for a later time do not
    // count.
    core_->idle.wait(
        l, [&] { return core_->stopping || (core_->ready.empty() && core_->inflight == 0); });
}

double SimAdNetwork::now() const {
    std::lock_guard<std::mutex> g(core_->m);
    return core_->now;
}

void SimAdNetwork::Attach(Engine& engine) {
    // Attaching again must not leave an earlier hook behind.
    Detach();
    engine_ = &engine;
    hook_ = engine.AddInputHook([this] {
        // Unscaled time, because the time scale is 0 while an ad holds the game: on a scaled clock
        // the ad would never reach its end.
        Advance(engine_->clock().unscaledTime);
        bool up = State().fullScreen.up;
        bool hold = false;
        {
            std::lock_guard<std::mutex> g(core_->m);
            hold = core_->cfg.pauseGame;
        }
        // pausedGame_ makes this happen once per hold, so the saved scale is not overwritten by
        // the 0 set here.
        if (up && hold && !pausedGame_) {
            // As a phone does: the game stops behind the ad.
            heldScale_ = Time::timeScale();
            Time::setTimeScale(0);
            pausedGame_ = true;
            engine_->NotifyPause(true);
        } else if (!up && pausedGame_) {
            pausedGame_ = false;
            // If something else has set a scale in the meantime, that one is kept.
            if (Time::timeScale() == 0) Time::setTimeScale(heldScale_);
            engine_->NotifyPause(false);
        }
    });
}

void SimAdNetwork::Detach() {
    if (!engine_) return;
    engine_->RemoveInputHook(hook_);
    // An ad may still be holding the game here, and with the hook gone nothing else would give the
    // time scale back.
    if (pausedGame_ && Time::timeScale() == 0) Time::setTimeScale(heldScale_);
    pausedGame_ = false;
    engine_ = nullptr;
    hook_ = 0;
}

void SimAdNetwork::SetRule(const std::string& key, const AdRule& rule) {
    // The key may be a unit or one of the format and tier forms RuleFor tries. Loads already asked
    // for keep their answer.
    std::lock_guard<std::mutex> g(core_->m);
    core_->cfg.rules[key] = rule;
}

void SimAdNetwork::ClearRules() {
    std::lock_guard<std::mutex> g(core_->m);
    core_->cfg.rules.clear();
}

AdRule SimAdNetwork::RuleFor(AdFormat format, const std::string& unit) const {
    std::lock_guard<std::mutex> g(core_->m);
    return core_->RuleFor(format, unit);
}

void SimAdNetwork::SetAutoClose(bool on) {
    std::lock_guard<std::mutex> g(core_->m);
    // Applies to shows started from now on; an end already scheduled still comes.
    core_->cfg.autoClose = on;
}

bool SimAdNetwork::HoldsGame() const {
    std::lock_guard<std::mutex> g(core_->m);
    return core_->cfg.pauseGame;
}

void SimAdNetwork::AddUtcOffset(double seconds) {
    std::lock_guard<std::mutex> g(core_->m);
    // Offsets add up and shift UtcNow only, so nothing comes due any sooner.
    core_->utcOffset += seconds;
}

AdNetworkState SimAdNetwork::State() const {
    std::lock_guard<std::mutex> g(core_->m);
    AdNetworkState s;
    s.initialized = core_->initialized;
    s.requests = core_->requests;
    s.shows = core_->shows;
    s.eventsRaised = core_->raised;
    // Counts what is waiting, ready and running, so 0 means that nothing is left to happen by
    // itself.
    s.eventsPending =
        static_cast<int>(core_->pending.size() + core_->ready.size()) + core_->inflight;
    auto& list = core_->banners;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }),
               list.end());
    for (auto& w : list)
        if (auto ad = w.lock()) {
            AdBannerView v;
            if (ad->visibleFilled(v)) s.banners.push_back(v);
        }
    if (auto& f = core_->full) {
        s.fullScreen.up = true;
        s.fullScreen.format = f->format_;
        s.fullScreen.unit = f->unit_;
        // Measured on the network's clock, the same one PressClose uses to judge whether the ad
        // was watched.
        s.fullScreen.shownFor = core_->now - core_->fullStart;
        s.fullScreen.duration = core_->fullDuration;
        s.fullScreen.rewarded = Rewarded(f->format_);
    }
    return s;
}

bool SimAdNetwork::PressClose() {
    std::lock_guard<std::mutex> g(core_->m);
    if (!core_->full) return false;
    // With a duration of 6 s, a press at 4 s closes without a reward and one at 6 s or later
    // counts as watched.
    bool watched = core_->now - core_->fullStart >= core_->fullDuration;
    // The ad stays up until the next Advance. A second press before then queues another end with
    // the same token, which finds the screen already empty and does nothing.
    core_->Schedule(0, SimAd::EndShow(core_, core_->fullToken, watched));
    return true;
}

}  // namespace kb
