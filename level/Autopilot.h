// The autopilot: plays a level as a player would, for demos, tests and soak
// runs. Each frame, in the input step, it looks at the level and the HUD and
// sets the same inputs a player sets — the driving keys (gas, brake, steering,
// handbrake, the engine key) and taps on the HUD's buttons (the mission's
// start, the tutorial's OK, a notice's OK, the refuel pop-up's pay button) —
// and nothing else: it never moves the bus nor calls the level's logic, so
// what it does can be recorded and replayed like a player's input.
//
// It starts the engine, follows the route's lane (swerving round hurdles in
// it), keeps to a cruise well under any speed limit and slows for corners,
// brakes for whatever stands in the lane ahead, halts at each stop, stand and
// station in turn and waits there while the level holds the bus (passengers,
// refuelling), and drives on to the finish.
//
// What must stay true:
// - Only Input is written: buttons it owns (kKeys) and one finger of its own
//   (kFinger) added to the frame's touches. Keys it let go of are let go of
//   through Input, so the HUD sees each release.
// - A driving key goes down only while the driving controls are shown (the
//   HUD ignores keys otherwise); when they hide, every key is let go of.
// - The same level state gives the same inputs: no randomness, no wall clock.
// - It is done once the level's outcome is settled (the complete panel has
//   counted its reward, or the fail panel is up), or when it gives up after
//   `giveUpSeconds` of game time in one level.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "level/AutopilotCourse.h"
#include "level/MissionStatementListener.h"
#include "platform/math.h"
#include "platform/object.h"

namespace kb {

class GameplayController;
class HUDListner;
class LevelRoute;
class VehicleController;

class Autopilot {
  public:
    // Where its log lines go (a replay must print them at the same moments,
    // so the run's recorder hears them); empty: the debug log.
    std::function<void(const std::string&)> log;
    double giveUpSeconds = 480;

    // One frame of driving. Call once per frame in the input step, after the
    // devices were read (its inputs go on top of theirs).
    void Drive();
    // The level was played to its end (or given up): a headless run may stop.
    bool finished() const { return finished_; }
    // A level has been seen since the run began.
    bool started() const { return started_; }
    // "complete", "failed", "gave up", or "" while playing.
    const std::string& outcome() const { return outcome_; }
    // Lets go of every key it holds (at the end of a run).
    void ReleaseAll();

    static constexpr int kFinger = 2000;  // apart from devices and scripts
    static constexpr const char* kKeys[] = {"Gas", "Brake", "Left", "Right", "Handbrake", "Engine"};

  private:
    struct Keys {
        bool gas = false, brake = false, left = false, right = false, handbrake = false,
             engine = false;
    };
    void Say(const std::string& text);
    void StartLevel(GameplayController& gc);
    bool AnswerPanels(HUDListner& hud);
    bool Tap(GameObject* button, const std::string& what);
    void PlayTouch();
    Keys Steer(GameplayController& gc, VehicleController& vc);
    void Apply(const Keys& k);
    bool CheckOutcome(GameplayController& gc, HUDListner& hud);
    int CurrentStage() const;
    float ObstacleAhead(VehicleController& vc, float progress, float speed,
                        GameObject** what) const;

    Ref<GameplayController> level_;
    Ref<LevelRoute> route_;
    AutopilotCourse course_;
    float progress_ = 0;
    int stage_ = -2;  // the route object index of the stage under way; -2 before the first look
    double startedAt_ = 0;
    bool waiting_ = false;     // the level holds the bus
    Ref<GameObject> blocker_;  // what the bus stands still for, if anything
    // The HUD's mission panel, looked up once per HUD (inactive ones too): a
    // search of the whole HUD every frame was the autopilot's largest cost.
    Ref<GameObject> missionHud_;
    Ref<MissionStatementListener> mission_;
    double blockedSince_ = 0, edgeUntil_ = -1;
    // Getting unstuck: the furthest it got, when, and a back-up under way.
    float bestProgress_ = 0;
    double madeHeadwayAt_ = 0, backUpUntil_ = 0;
    bool backUpLeft_ = false;
    bool finished_ = false;
    bool started_ = false;
    std::string outcome_;
    Keys held_;
    // The tap under way: the finger goes down on one frame and up on the next.
    std::optional<Vec2> tapAt_;
    int tapPhase_ = 0;  // 0 none, 1 down this frame, 2 up this frame
    double nextTapAt_ = 0;
    double nextRefuelTapAt_ = 0;
    bool engineAsked_ = false;
};

}  // namespace kb
