#include "level/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Constants.h"
#include "core/DB.h"
#include "core/Toolbox.h"
#include "level/DrivingKeys.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "level/LevelCompleteListner.h"
#include "level/LevelHandler.h"
#include "level/MissionStatementListener.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "world/LevelRoute.h"

namespace kb {

namespace {

constexpr float kRearAxle = 2.4f;     // m behind the body origin (the city bus's)
constexpr float kNoseAhead = 6.3f;    // m ahead of the origin, just clear of the body
constexpr float kObstacleGap = 5;     // m kept to whatever stands ahead
constexpr float kObstacleDecel = 3;   // m/s² allowed to stop for it
constexpr float kSteerBand = 0.03f;   // steering input kept within this of the wish
constexpr double kWedgedSeconds = 5;  // game seconds of gas without headway
constexpr double kBackUpSeconds = 2.5;
constexpr double kBlockedSeconds = 8;  // standing for the same thing before edging past
constexpr double kEdgeSeconds = 10;
constexpr float kEdgeSpeed = 2;           // m/s
constexpr double kTapGap = 0.5;           // unscaled seconds between two taps
constexpr double kRefuelAnswerWait = 12;  // unscaled seconds for a refuel answer to take effect

bool IsStage(const std::string& kind) {
    return kind == "stop" || kind == "stand" || kind == "station" || kind == "finish";
}

bool Shown(GameObject* g) {
    return g && g->activeInHierarchy();
}

GameObject* ChildNamed(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (Transform* c : root->transform()->children()) {
        GameObject* g = c->gameObject();
        if (g->name() == name) return g;
        if (GameObject* deeper = ChildNamed(g, name)) return deeper;
    }
    return nullptr;
}

// The first button under `root` a tap would reach.
GameObject* ReachableButton(GameObject* root) {
    if (!Shown(root)) return nullptr;
    for (Button* b : root->GetComponentsInChildren<Button>())
        if (DrivingKeys::TapReaches(b->gameObject())) return b->gameObject();
    return nullptr;
}

Vec3 Flat(Vec3 v) {
    v.y = 0;
    float l = v.length();
    return l > 1e-6f ? v * (1 / l) : Vec3{0, 0, 1};
}

std::string Metres(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f m", static_cast<double>(m));
    return buf;
}

}  // namespace

void Autopilot::Say(const std::string& text) {
    if (log)
        log("Autopilot: " + text);
    else
        Debug::Log("Autopilot: " + text);
}

void Autopilot::ReleaseAll() {
    Apply(Keys{});
    tapPhase_ = 0;
}

void Autopilot::Apply(const Keys& k) {
    auto set = [](const char* name, bool want, bool& had) {
        if (want != had) Input::SetButton(name, want);
        had = want;
    };
    set("Gas", k.gas, held_.gas);
    set("Brake", k.brake, held_.brake);
    set("Left", k.left, held_.left);
    set("Right", k.right, held_.right);
    set("Handbrake", k.handbrake, held_.handbrake);
    set("Engine", k.engine, held_.engine);
}

void Autopilot::StartLevel(GameplayController& gc) {
    level_ = &gc;
    started_ = true;
    route_ = {};
    stage_ = -2;
    waiting_ = false;
    engineAsked_ = false;
    outcome_.clear();
    finished_ = false;
    startedAt_ = Time::timeAsDouble();
    LevelHandler* lh = gc.levelhandler.get();
    LevelRoute* route = lh ? lh->GetComponent<LevelRoute>() : nullptr;
    if (!route) route = FindObjectOfType<LevelRoute>();
    if (!route || route->points.size() < 2) {
        Say("this level has no route to follow");
        return;
    }
    route_ = route;
    AutopilotLimits limits;
    if (VehicleController* vc = gc.selectedvehicleController.get()) {
        limits.maxSteerAngle = vc->tuning.maxSteerAngle;
        limits.highSpeedSteerAngle = vc->tuning.highSpeedSteerAngle;
        limits.highSpeedSteerSpeed = vc->tuning.highSpeedSteerSpeed;
    }
    std::vector<float> hurdles;
    for (size_t i = 0; i < route->kinds.size() && i < route->distances.size(); ++i)
        if (route->kinds[i] == "hurdle") hurdles.push_back(route->distances[i]);
    course_ = AutopilotCourse(route->Lane(), hurdles, limits);
    progress_ = route->spawnDistance;
    bestProgress_ = progress_;
    madeHeadwayAt_ = Time::timeAsDouble();
    backUpUntil_ = 0;
    Say("driving the route, " + Metres(course_.length()) + " long");
}

// The route object of the stage under way: the first stop, stand, station or
// finish whose trigger point is switched on (the chain switches each on in
// turn), or -1 when none is.
int Autopilot::CurrentStage() const {
    LevelRoute* r = route_.get();
    if (!r) return -1;
    for (size_t i = 0; i < r->objects.size() && i < r->kinds.size(); ++i) {
        if (!IsStage(r->kinds[i])) continue;
        GameObject* o = r->objects[i].get();
        Transform* point = o ? o->transform()->Find("Point") : nullptr;
        if (point && point->gameObject()->activeSelf() && o->activeInHierarchy())
            return static_cast<int>(i);
    }
    return -1;
}

bool Autopilot::Tap(GameObject* button, const std::string& what) {
    if (!button || tapPhase_ != 0 || Time::unscaledTime() < nextTapAt_) return false;
    if (!DrivingKeys::TapReaches(button)) return false;
    auto* rt = button->GetComponent<RectTransform>();
    if (!rt) return false;
    tapAt_ = rt->screenRect().center();
    tapPhase_ = 1;
    Say("taps " + what);
    return true;
}

void Autopilot::PlayTouch() {
    if (tapPhase_ == 0 || !tapAt_) return;
    Touch t;
    t.fingerId = kFinger;
    t.position = *tapAt_;
    t.phase = tapPhase_ == 1 ? Touch::Phase::Began : Touch::Phase::Ended;
    std::vector<Touch> all = Input::touches();
    all.push_back(t);
    Input::SetTouches(std::move(all));
    if (tapPhase_ == 1) {
        tapPhase_ = 2;
    } else {
        tapPhase_ = 0;
        nextTapAt_ = Time::unscaledTime() + kTapGap;
    }
}

// The panels a player answers before or while driving. True while one is up.
bool Autopilot::AnswerPanels(HUDListner& hud) {
    if (missionHud_.get() != hud.gameObject()) {
        missionHud_ = hud.gameObject();
        mission_ = hud.gameObject()->GetComponentInChildren<MissionStatementListener>(true);
    }
    if (MissionStatementListener* m = mission_.get()) {
        if (Shown(m->gameObject())) {
            Tap(m->Startbutton.get(), "the mission's START");
            return true;
        }
    }
    if (Shown(hud.Tutorial.get())) {
        Tap(ChildNamed(hud.Tutorial.get(), "Okay"), "the tutorial's OK");
        return true;
    }
    if (Shown(hud.Message.get())) {
        Tap(ReachableButton(hud.Message.get()), "the notice's button");
        return true;
    }
    if (Shown(hud.RateUs_Panel.get())) {
        Tap(ChildNamed(hud.RateUs_Panel.get(), "Later"), "LATER on the rating offer");
        return true;
    }
    if (Shown(hud.Refuelpopup.get())) {
        // Pay with coins when there are enough, else watch the video: the
        // station lets the route go on only once a refill is paid. One answer,
        // then time for it to arrive (a video takes a while).
        if (Time::unscaledTime() < nextRefuelTapAt_) return true;
        DB* db = Toolbox::DB();
        bool coins = db && db->Prefs().goldCoins >= Constants::RefuelCoinsCost;
        if (coins ? Tap(ChildNamed(hud.Refuelpopup.get(), "UseCoins"), "REFUEL on the fuel pop-up")
                  : Tap(ChildNamed(hud.Refuelpopup.get(), "WatchVideo"),
                        "FREE VIDEO on the fuel pop-up (too few coins)"))
            nextRefuelTapAt_ = Time::unscaledTime() + kRefuelAnswerWait;
        return true;
    }
    return false;
}

bool Autopilot::CheckOutcome(GameplayController& gc, HUDListner& hud) {
    if (finished_) return true;
    GameObject* complete = hud.CompletePanel.get();
    if (Shown(complete)) {
        auto* l = complete->GetComponent<LevelCompleteListner>();
        if (!l || l->Counted()) {
            outcome_ = "complete";
            finished_ = true;
            char buf[96];
            std::snprintf(buf, sizeof buf, "level complete after %.1f s",
                          Time::timeAsDouble() - startedAt_);
            Say(buf);
        }
        return true;
    }
    if (Shown(hud.FailPanel.get())) {
        outcome_ = "failed";
        finished_ = true;
        Say("the level failed at " + Metres(progress_));
        return true;
    }
    if (Time::timeAsDouble() - startedAt_ > giveUpSeconds) {
        outcome_ = "gave up";
        finished_ = true;
        Say("gave up at " + Metres(progress_));
        return true;
    }
    return gc.levelComplete || gc.levelFail || gc.lvelcongrats;  // the end is coming
}

// How far ahead along the bus's line something solid stands in the way
// (traffic, a pedestrian), or a large number. Hurdles are steered round, the
// road underneath is not in the way, and the bus is not in its own way.
float Autopilot::ObstacleAhead(VehicleController& vc, float progress, float speed,
                               GameObject** what) const {
    Transform* t = vc.transform();
    Vec3 fwd = Flat(t->forward());
    float reach = speed * speed / (2 * kObstacleDecel) + kObstacleGap + 6;
    Vec3 from = t->position() + fwd * kNoseAhead + Vec3{0, 1.1f, 0};
    Vec3 to = course_.LineAt(progress + kNoseAhead + reach) + Vec3{0, 1.1f, 0};
    Vec3 dir = to - from;
    float len = dir.length();
    if (len < 0.5f) return 1e9f;
    dir = dir * (1 / len);
    Rigidbody* own = vc.rigidbody();
    for (const RaycastHit& h : Physics::RaycastAll(from, dir, len, Physics::kDefaultRaycastLayers,
                                                   QueryTriggerInteraction::Ignore)) {
        GameObject* g = h.gameObject();
        if (!g || (own && h.rigidbody == own) || h.normal.y > 0.7f) continue;
        if (g->CompareTag("hurdle") || g->CompareTag("Player")) continue;
        if (what) *what = g;
        return h.distance;
    }
    return 1e9f;
}

Autopilot::Keys Autopilot::Steer(GameplayController& gc, VehicleController& vc) {
    Keys k;
    Transform* t = vc.transform();
    Vec3 pos = t->position(), fwd = Flat(t->forward());
    Vec3 right{fwd.z, 0, -fwd.x};
    Rigidbody* rb = vc.rigidbody();
    float v = rb ? Dot(rb->velocity(), fwd) : 0.f;  // m/s, negative backwards
    progress_ = course_.Progress(pos, progress_);

    int stage = CurrentStage();
    if (stage != stage_) {
        stage_ = stage;
        waiting_ = false;
        if (stage >= 0)
            Say("heading for " + route_->objects[static_cast<size_t>(stage)]->name() + " at " +
                Metres(route_->distances[static_cast<size_t>(stage)]));
    }
    bool finish = stage < 0 || route_->kinds[static_cast<size_t>(stage)] == "finish";
    float remaining = stage >= 0 ? route_->distances[static_cast<size_t>(stage)] - progress_
                                 : course_.length() - progress_;

    // How fast to go: the corners ahead, the stage ahead, whatever is in the way.
    float want = course_.CornerSpeed(progress_);
    float decel = course_.limits().brakeDecel;
    if (finish) {
        want = std::min(want, std::max(6.f, std::sqrt(2 * decel * std::max(0.f, remaining))));
    } else if (remaining > 0.6f) {
        want = std::min(want, std::max(0.8f, std::sqrt(2 * decel * (remaining - 0.4f))));
    } else {
        want = 0;
    }
    GameObject* blocker = nullptr;
    float obstacle = ObstacleAhead(vc, progress_, std::max(v, 0.f), &blocker);
    // Traffic that halts for the bus while the bus halts for it (on the other
    // lane round a hurdle, say): after a while the bus edges past at a crawl.
    double clock = Time::timeAsDouble();
    if (blocker && blocker == blocker_.get() && clock - blockedSince_ > kBlockedSeconds) {
        if (clock < edgeUntil_ || edgeUntil_ < blockedSince_) {
            if (edgeUntil_ < blockedSince_) {
                edgeUntil_ = clock + kEdgeSeconds;
                Say("edges past " + blocker->name() + " at " + Metres(progress_));
            }
            obstacle = 1e9f;
            want = std::min(want, kEdgeSpeed);
        }
    }
    if (obstacle < 1e8f)
        want =
            std::min(want, std::sqrt(2 * kObstacleDecel * std::max(0.f, obstacle - kObstacleGap)));
    GameObject* halting = obstacle < kObstacleGap + 1 ? blocker : nullptr;
    if (halting != blocker_.get() && !(halting == nullptr && clock < edgeUntil_)) {
        blocker_ = halting;
        blockedSince_ = clock;
        if (halting) Say("stops for " + halting->name() + " ahead at " + Metres(progress_));
    }

    // Passed a stop by more than the bus's half length: back up to it.
    bool backing = !finish && remaining < -6 && v < 0.8f;
    if (backing) {
        k.brake = true;  // from a standstill the brake pedal selects reverse
        return k;
    }

    // Wedged (against a kerb or a corner the line cut too close): a player
    // backs up a little, steering the other way, and tries again.
    double now = Time::timeAsDouble();
    if (progress_ > bestProgress_ + 0.5f || want < 1.f || obstacle < 1e8f) {
        bestProgress_ = std::max(bestProgress_, progress_);
        madeHeadwayAt_ = now;
    }
    if (now < backUpUntil_) {
        k.brake = true;
        (backUpLeft_ ? k.left : k.right) = true;
        return k;
    }
    if (now - madeHeadwayAt_ > kWedgedSeconds) {
        backUpUntil_ = now + kBackUpSeconds;
        backUpLeft_ = vc.steerInput > 0;
        madeHeadwayAt_ = now + kBackUpSeconds;
        Say("backs up at " + Metres(progress_) + " and tries again");
        k.brake = true;
        return k;
    }

    if (want <= 0.01f) {
        if (v > 1.0f)
            k.brake = true;
        else
            k.handbrake = true;  // the brake at a standstill would back the bus up
    } else if (v < want - 0.3f) {
        k.gas = true;
    } else if (v > want + 0.8f && v > 1.0f) {
        k.brake = true;
    }

    // Pure pursuit from the rear axle towards the line a little ahead.
    float speedAbs = std::fabs(v);
    float ahead = std::clamp(4 + 0.7f * speedAbs, 6.f, 18.f);
    Vec3 rear = pos - fwd * kRearAxle;
    Vec3 goal = course_.LineAt(progress_ - kRearAxle + ahead);
    Vec3 to = goal - rear;
    float lx = Dot(to, right), lz = Dot(to, fwd);
    float dist = std::max(1.f, std::sqrt(lx * lx + lz * lz));
    float alpha = std::atan2(lx, lz);
    const AutopilotLimits& lim = course_.limits();
    float angle = std::atan(2 * lim.wheelbase * std::sin(alpha) / dist) * 57.29578f;
    float share = std::clamp(vc.speed / lim.highSpeedSteerSpeed, 0.f, 1.f);
    float maxAngle = lim.maxSteerAngle + (lim.highSpeedSteerAngle - lim.maxSteerAngle) * share;
    float wish = std::clamp(angle / std::max(1.f, maxAngle), -1.f, 1.f);
    float turned = vc.steerInput;
    if (wish > kSteerBand && turned < wish + kSteerBand)
        k.right = true;
    else if (wish < -kSteerBand && turned > wish - kSteerBand)
        k.left = true;
    else if (std::fabs(wish) <= kSteerBand && std::fabs(turned) > 0.15f)
        (turned > 0 ? k.left : k.right) = true;  // centre quickly
    (void)gc;
    return k;
}

void Autopilot::Drive() {
    GameplayController* gc = Toolbox::GameplayController();
    HUDListner* hud = Toolbox::HUDListner();
    if (!gc || !hud || !gc->vehiclePlaced()) {
        if (level_.get() || held_.gas || held_.brake || held_.left || held_.right ||
            held_.handbrake || held_.engine)
            ReleaseAll();
        level_ = {};
        return;
    }
    if (level_.get() != gc) StartLevel(*gc);
    VehicleController* vc = gc->selectedvehicleController.get();

    Keys keys;
    bool over = CheckOutcome(*gc, *hud);
    bool panel = !finished_ && AnswerPanels(*hud);
    if (!over && !panel && vc && route_.get()) {
        if (!vc->engineRunning) {
            // One press of the engine key, then a second to let the engine start.
            if (!engineAsked_ && DrivingKeys::TapReaches(hud->EngineButton.get())) {
                keys.engine = true;
                engineAsked_ = true;
                nextTapAt_ = Time::unscaledTime() + 1.0;
                Say("starts the engine");
            } else if (engineAsked_ && Time::unscaledTime() >= nextTapAt_) {
                engineAsked_ = false;
            }
        } else if (Shown(hud->playerControlsPanel.get())) {
            waiting_ = false;
            keys = Steer(*gc, *vc);
        } else if (!waiting_) {
            // The level holds the bus (a stop, a station): wait until it lets go.
            waiting_ = true;
            Say("waits while the bus is held at " + Metres(progress_));
        }
    }
    // Time the bus is not driven (held, a panel up, the engine off) is no
    // time without headway.
    if (!keys.gas && !keys.brake && !keys.left && !keys.right && !keys.handbrake)
        madeHeadwayAt_ = std::max(madeHeadwayAt_, Time::timeAsDouble() - 0.5);
    Apply(keys);
    PlayTouch();
}

}  // namespace kb
