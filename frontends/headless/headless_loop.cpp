#include "frontends/headless/headless_loop.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/log.h"

namespace kb {

int RunHeadless(Engine& engine, const HeadlessOptions& opts) {
    bool scriptQuit = false;
    Script* script = opts.script;
    // No devices: the frame's touches are the script's alone.
    engine.SetInputPoller([&] {
        Input::SetTouches({});
        if (script && !script->RunDue(engine.clock().unscaledTime)) scriptQuit = true;
    });
    // The step is a fixed binary fraction of time per frame only if the caller
    // chose one; frames are counted so long runs do not drift by summing floats.
    long frames = opts.seconds >= 0 ? std::lround(opts.seconds / opts.dt) : -1;
    for (long i = 0;; ++i) {
        float dt = opts.dt;
        if (opts.step) {
            if (!opts.step(dt)) break;
        } else if (frames >= 0 && i >= frames) {
            break;
        }
        engine.Frame(dt);
        if (scriptQuit || engine.quitRequested()) break;
        if (!opts.step && frames < 0 && (!script || script->finished()) &&
            !(opts.busy && opts.busy()))
            break;
    }
    engine.NotifyQuit();
    engine.SetInputPoller(nullptr);
    if (script && script->failures() > 0) {
        Debug::Log("Script: " + std::to_string(script->failures()) + " action(s) failed");
        return 3;
    }
    return 0;
}

}  // namespace kb
