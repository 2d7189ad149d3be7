// Input recordings: every frame's input of a run (buttons, axes, touches,
// tilt, the frame's step, and the script actions and autopilot lines that ran
// in it), written as the run goes and played back frame by frame, so a replay
// reproduces the run: the same log and the same saved record.
//
// The file is text, one line each:
//   KERBSIDE INPUT RECORDING
//   {"version":1,"play":[0,0],"vehicle":-1,"seed":1,"step":0.0333...,"screen":[1920,1080]}
//   {"dt":0.0333...,"held":["Gas"],"down":["Gas"]}      one line per frame; what
//   {}                                                   did not change since the
//   ...                                                  frame before is left out
//   {"end":1234,"check":"9f3c..."}
// "step" is the fixed frame step, or null for a run in the window (each
// frame's "dt" is what it took). "check" is a hash of every byte before the
// end line, so a cut or altered file is refused.
//
// What must stay true:
// - A file is read whole and checked before the run starts; a malformed file
//   (empty, cut short, damaged, of another format or version) or one recorded
//   for another level, bus, seed or step is refused with a message naming the
//   file and what is wrong, and nothing is run.
// - Floats are written so they read back to the same bits.
// - A replayed frame restores the recorded state exactly (edges included).
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frontends/headless/script.h"
#include "platform/input.h"

namespace kb {

// What a recording is recorded for; a replay must be the same.
struct RecordingHeader {
    int playMode = -1, playLevel = -1, vehicle = -1;
    unsigned seed = 1;
    std::optional<float> step;  // empty: the window's own frame times
    Vec2 screen{1920, 1080};
};

struct RecordedFrame {
    float dt = 0;
    InputState input;
    std::vector<ScriptAction> actions;  // to run again, in order, after the input is restored
};

class InputRecorder {
  public:
    static constexpr const char* kMagic = "KERBSIDE INPUT RECORDING";
    static constexpr int kVersion = 1;

    // Opens `path` for writing (so a bad path is refused before the run);
    // false with `err` set.
    bool Open(const std::string& path, std::string& err);
    // Writes the magic line and the header; once, before the first frame.
    void Begin(const RecordingHeader& header);
    bool begun() const { return headerWritten_; }
    // An action that ran this frame and is not input itself (a call, a dump,
    // an autopilot line as a "log"): kept with the frame.
    void Note(const ScriptAction& a) { pending_.push_back(a); }
    // The frame's input as it stands now; call once per frame at the end of
    // the input step.
    void Frame(float dt);
    // Writes the end line; false when the file could not be written whole.
    bool Close(std::string& err);
    bool open() const { return out_.is_open(); }
    long frames() const { return frames_; }

    // Whether a script action is input (recorded through the input state) or
    // an action a replay runs again.
    static bool IsInputAction(const std::string& kind);

  private:
    void Write(const std::string& line);
    std::ofstream out_;
    std::string path_;
    uint64_t hash_ = 0;
    long frames_ = 0;
    bool first_ = true;
    bool headerWritten_ = false;
    RecordedFrame last_;
    std::vector<ScriptAction> pending_;
};

class InputReplay {
  public:
    // Reads and checks the whole file; false with `err` saying what is wrong.
    bool Load(const std::string& path, std::string& err);
    // False with `err` when the file was recorded for another run.
    bool Matches(const RecordingHeader& run, std::string& err) const;
    const RecordingHeader& header() const { return header_; }
    size_t size() const { return frames_.size(); }

    // The next frame's step; false once every frame has been played.
    bool NextStep(float& dt) const;
    // Puts the current frame's input in place (touches scaled to `screen`
    // when the screen differs from the recording's), runs its actions through
    // `runner`, and moves on.
    void Play(Script& runner, Vec2 screen);

  private:
    std::string path_;
    RecordingHeader header_;
    std::vector<RecordedFrame> frames_;
    size_t next_ = 0;
};

// FNV-1a, 64 bits: the recording's check (and handy for tests).
uint64_t RecordingHash(const std::string& bytes, uint64_t hash = 14695981039346656037ull);

}  // namespace kb
