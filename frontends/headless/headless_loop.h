// The headless run: frames of a fixed step, input from a script, no window and
// no sound. Two runs with the same content, seed, step and script write the
// same log and leave the same settings.
#pragma once

#include <functional>

#include "engine/core/engine.h"
#include "frontends/headless/script.h"

namespace kb {

struct HeadlessOptions {
    float dt = 1.f / 30.f;  // unscaled seconds per frame
    double seconds = -1;    // stop after this much unscaled time; < 0: when the script ends or quit
    Script* script = nullptr;
    // Keeps a run with no time limit going after its script has ended (the
    // autopilot still playing its level).
    std::function<bool()> busy;
    // A replay's frames: sets the next frame's step, false when none is left
    // (the run then ends; `dt` and `seconds` are not used).
    std::function<bool(float& dt)> step;
};

// Runs until the time is up, the script quits or ends (with no time limit), or
// the game asks to quit. Returns the exit status: 0, or 3 when a script action failed.
int RunHeadless(Engine& engine, const HeadlessOptions& opts);

}  // namespace kb
