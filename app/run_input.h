// The input of a run beyond the devices and the script: the autopilot, a
// recording of every frame's input, or a replay of one in place of all input.
// One input hook does all three, after the devices and the script, so a
// recording holds exactly what the game read each frame, whoever set it.
//
// What must stay true:
// - A replay runs neither the autopilot nor a script: its recording holds
//   all of the run's input and the actions that ran (so their log lines too).
// - The autopilot's log lines go into the recording, so a replay prints them
//   at the same moments as the run did.
// - A recording or replay that cannot be used is refused before the first
//   frame (Setup), never part-way.
#pragma once

#include <memory>
#include <string>

#include "app/app_options.h"
#include "engine/core/engine.h"
#include "frontends/headless/input_recording.h"
#include "frontends/headless/script.h"
#include "level/Autopilot.h"

namespace kb {

class RunInput {
  public:
    // Opens the recording, or reads and checks the replay, for a run with
    // these options (`windowed`: frames take their own time); false with `err`.
    bool Setup(const AppOptions& o, bool windowed, Script* script, std::string& err);
    void Install(Engine& engine);
    void Remove(Engine& engine);

    bool replaying() const { return replay_ != nullptr; }
    // A replay's next frame step; false when it has played every frame.
    bool NextStep(float& dt) const { return replay_ && replay_->NextStep(dt); }
    // The autopilot is still playing (a headless run goes on after its script).
    bool busy() const;
    // The runner of a replay's actions (its failures count as the script's).
    Script& replayRunner() { return runner_; }
    // Ends the recording; false with `err` when it could not be written whole.
    bool Finish(std::string& err);

  private:
    void OnInput(Engine& engine);
    void Say(const std::string& line);

    RecordingHeader header_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<InputReplay> replay_;
    Script runner_;
    int hook_ = -1;
};

}  // namespace kb
