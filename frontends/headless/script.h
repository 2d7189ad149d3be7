// A script of timed actions for headless runs (tests, demos, soak runs):
//
//   {"actions": [
//     {"at": 1.0, "do": "press",   "button": "Gas"},
//     {"at": 2.5, "do": "release", "button": "Gas"},
//     {"at": 3.0, "do": "click",   "path": "Canvas/MainMenu/Play"},
//     {"at": 3.0, "do": "call",    "path": "GameManager", "op": "LoadScene", "arg": 4},
//     {"at": 4.0, "do": "touch",   "finger": 0, "x": 100, "y": 200, "phase": "began"},
//     {"at": 4.5, "do": "tilt",    "x": 0.4},
//     {"at": 4.6, "do": "axis",    "name": "Horizontal", "value": -1},
//     {"at": 5.0, "do": "dump",    "path": "Bus"},
//     {"at": 5.0, "do": "dump",    "type": "GameplayController"},
//     {"at": 5.0, "do": "dump",    "path": "HUD/FailPanel", "includeInactive": true},
//     {"at": 5.0, "do": "dump_settings"},
//     {"at": 6.0, "do": "log",     "text": "marker"},
//     {"at": 7.0, "do": "wait",    "path": "Canvas/LevelSelection", "for": 30},
//     {"at": 7.0, "do": "wait",    "ad": "none"},
//     {"at": 9.0, "do": "quit"}]}
//
// "at" is unscaled seconds since the run began, so a paused game does not hold
// the script up. A "wait" holds every later action until its condition holds
// (an object by "path" or "type" is active, or a condition a module above
// registered, such as "ad"), for at most "for" seconds (60 unless told); once
// it held the script up, the later actions keep their distance from it, as if
// it had stood at the moment its condition was met. A wait met at once moves
// nothing. A wait that runs out writes its "Script: ..." line, counts as
// failed, and the script goes on from there. Actions due in the same frame run in file order, in
// the frame's input step. Touch positions are in a 1920x1080 frame scaled to the screen, so a
// script plays the same in any window; the script's fingers are kept apart from real ones (a touch
// that began lasts until the script ends it) and added to what the devices report. A malformed
// script is refused as a whole before the run starts; an action that cannot be carried out (no such
// object, say) writes one "Script: ..." log line, is counted as failed, and the run goes on.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/reflect.h"

namespace kb {

struct ScriptAction {
    double at = 0;
    std::string kind;
    json args;
};

class Script {
  public:
    // Parses a script text; false with `err` naming the action at fault.
    bool Parse(const std::string& text, std::string& err);
    // Runs the actions due by `unscaledTime` and adds the script's fingers to
    // the frame's touches; returns false once "quit" has run. Call once per
    // frame, in the input step, after the devices were polled.
    bool RunDue(double unscaledTime);
    bool finished() const { return next_ >= actions_.size(); }
    int failures() const { return failures_; }
    size_t size() const { return actions_.size(); }
    // Runs one action now (a replay's recorded actions), counting a failure.
    bool RunOne(const ScriptAction& a);
    // Told of each action just before it runs (a recording keeps them).
    void SetObserver(std::function<void(const ScriptAction&)> f) { observer_ = std::move(f); }

    // Actions served by modules above the engine (the UI's "click", say). The
    // handler returns false with `err` when the action could not be carried out.
    using Handler = std::function<bool(const json& args, std::string& err)>;
    static void RegisterAction(const std::string& kind, Handler h);
    // A condition a "wait" may name by `member` ({"do": "wait", "ad": "none"}):
    // `unsuited` says what the value must be (empty when it suits; asked at
    // parse), `met` whether it holds now. One without both takes the member away.
    struct Condition {
        std::function<std::string(const json& value)> unsuited;
        std::function<bool(const json& value)> met;
    };
    static void RegisterCondition(const std::string& member, Condition c);
    // The screen the touch frame is scaled to (default 1920x1080).
    static void SetScreenSizeSource(std::function<Vec2()> source);

  private:
    bool Run(const ScriptAction& a);
    // Whether the wait's condition holds now; `what` names it for a log line.
    static bool WaitMet(const json& a, std::string& what);
    std::vector<ScriptAction> actions_;
    double lag_ = 0;              // seconds the script's clock runs behind the run's
    double waitingSince_ = -1;    // when the wait due now began holding; negative: none
    std::vector<Touch> touches_;  // the script's own fingers
    size_t next_ = 0;
    int failures_ = 0;
    bool quit_ = false;
    std::function<void(const ScriptAction&)> observer_;
};

// The value a script passes to an operation, from its JSON form.
Value ScriptValue(const json& j);

}  // namespace kb
