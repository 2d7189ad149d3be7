/*
 * Chooses between replaying a run and playing one live, where an autopilot and a recorder may work
 * side by side. Setup creates the parts from the options, Install hooks OnInput into the engine's
 * frames, and Remove unhooks it. Finish then closes the recording and reports whether that worked.
 */
#include "app/run_input.h"

#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb {

namespace {
// A headless autopilot run that never reaches a level (no --play, no script
// leading to one) ends after this much time instead of idling for ever.
constexpr double kWaitForLevel = 60;
}  // namespace

bool RunInput::Setup(const AppOptions& o, bool windowed, Script* script, std::string& err) {
    header_.playMode = o.playMode;
    header_.playLevel = o.playLevel;
    header_.vehicle = o.playVehicle;
    header_.seed = o.seed;
    if (!windowed) header_.step = o.dt;
    // A replay returns early, so record, autopilot and demo options have no effect beside it.
    if (!o.replayFile.empty()) {
        replay_ = std::make_unique<InputReplay>();
        if (!replay_->Load(o.replayFile, err) || !replay_->Matches(header_, err)) {
            replay_.reset();
            return false;
        }
        return true;
    }
    if (!o.recordFile.empty()) {
        recorder_ = std::make_unique<InputRecorder>();
        if (!recorder_->Open(o.recordFile, err)) {
            recorder_.reset();
            return false;
        }
        if (script)
            script->SetObserver([this](const ScriptAction& a) {
                // Input actions are left out here because Frame records input. The null test
                // matters because the script keeps this observer after Finish drops the recorder.
                if (recorder_ && !InputRecorder::IsInputAction(a.kind)) recorder_->Note(a);
            });
    }
    if (o.autopilot || o.demo) {
        autopilot_ = std::make_unique<Autopilot>();
        autopilot_->log = [this](const std::string& line) { Say(line); };
    }
    return true;
}

void RunInput::Say(const std::string& line) {
    Debug::Log(line);
    if (recorder_) recorder_->Note({0, "log", json{{"do", "log"}, {"text", line}}});
}

void RunInput::Install(Engine& engine) {
    if (!autopilot_ && !recorder_ && !replay_) return;
    hook_ = engine.AddInputHook([this, &engine] { OnInput(engine); });
}

void RunInput::Remove(Engine& engine) {
    if (hook_ >= 0) engine.RemoveInputHook(hook_);
    hook_ = -1;
    if (autopilot_) autopilot_->ReleaseAll();
}

void RunInput::OnInput(Engine& engine) {
    if (replay_) {
        replay_->Play(runner_, UI::screenSize());
        return;
    }
    // Driving comes before Frame so that the recording includes this frame's autopilot input.
    if (autopilot_) autopilot_->Drive();
    if (recorder_) {
        // The header waits for the first hooked frame, when the screen size is read.
        if (!recorder_->begun()) {
            header_.screen = UI::screenSize();
            recorder_->Begin(header_);
        }
        recorder_->Frame(engine.clock().unscaledDeltaTime);
    }
}

bool RunInput::busy() const {
    if (!autopilot_ || autopilot_->finished()) return false;
    // Before the autopilot starts, 59 s still counts as busy and 60 s does not; once started, only
    // finishing ends it.
    return autopilot_->started() || Time::unscaledTime() < kWaitForLevel;
}

bool RunInput::Finish(std::string& err) {
    if (!recorder_) return true;
    bool ok = recorder_->Close(err);
    recorder_.reset();
    return ok;
}

}  // namespace kb
