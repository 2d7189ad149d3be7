/*
 * Saves a run's input as text and plays it back frame by frame. A recording is a first line that
 * names the format, a JSON header, one JSON object per frame, and an end line with the frame count
 * and a hash of all bytes before it. The recorder needs Open, then Begin, then Frame once per
 * frame, then Close. The replay needs Load to succeed, then Matches to compare the run's settings,
 * then NextStep and Play for each frame. Frame lines leave out state that has not changed, so
 * writer and reader must agree on which values carry over.
 */
#include "frontends/headless/input_recording.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/json_text.h"

namespace kb {

namespace {

const char* PhaseName(Touch::Phase p) {
    switch (p) {
        case Touch::Phase::Began:
            return "began";
        case Touch::Phase::Moved:
            return "moved";
        case Touch::Phase::Stationary:
            return "stationary";
        case Touch::Phase::Ended:
            return "ended";
        case Touch::Phase::Canceled:
            return "canceled";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "began";
}

// The inverse of PhaseName, so the two lists of words must stay in step. An unknown word returns
// false and leaves `out` untouched.
bool PhaseOf(const std::string& s, Touch::Phase& out) {
    static const std::pair<const char*, Touch::Phase> all[] = {
        {"began", Touch::Phase::Began},
        {"moved", Touch::Phase::Moved},
        {"stationary", Touch::Phase::Stationary},
        {"ended", Touch::Phase::Ended},
        {"canceled", Touch::Phase::Canceled}};
    for (const auto& [name, p] : all)
        if (s == name) {
            out = p;
            return true;
        }
    return false;
}

// A float as a JSON number that reads back to the same bits (a double holds
// every float exactly, and doubles are written to read back exactly).
json F(float v) {
    // JSON has no NaN or infinity, so such a value is written as null, which ReadF refuses.
    return std::isfinite(v) ? json(static_cast<double>(v)) : json(nullptr);
}
bool ReadF(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

// On false, `out` may already hold the names before the bad entry; Load then gives up on the whole
// recording.
bool ReadNames(const json& j, std::vector<std::string>& out) {
    if (!j.is_array()) return false;
    out.clear();
    for (const json& n : j) {
        if (!n.is_string()) return false;
        out.push_back(n.get<std::string>());
    }
    return true;
}

// Each touch is a four-element array: finger id, x, y, phase word. Load reads them by position, so
// the order is part of the format.
json TouchesJson(const std::vector<Touch>& ts) {
    json a = json::array();
    for (const Touch& t : ts)
        a.push_back(
            json::array({t.fingerId, F(t.position.x), F(t.position.y), PhaseName(t.phase)}));
    return a;
}

json AxesJson(const std::vector<std::pair<std::string, float>>& axes) {
    json a = json::array();
    for (const auto& [name, v] : axes) a.push_back(json::array({name, F(v)}));
    return a;
}

bool SameAxes(const std::vector<std::pair<std::string, float>>& a,
              const std::vector<std::pair<std::string, float>>& b) {
    return a == b;
}

// Sixteen digits with leading zeros, so 255 gives "00000000000000ff". Load compares the check as
// text, so the padding and lower case matter.
std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Four significant digits, for messages only: a step of 1/30 reads "0.03333 s".
std::string Seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g s", static_cast<double>(s));
    return buf;
}

// A negative mode stands for a run that starts in no level; mode 2, level 5 reads "level 2:5".
std::string Level(int mode, int level) {
    return mode < 0 ? std::string("no level (the menus)")
                    : "level " + std::to_string(mode) + ":" + std::to_string(level);
}

}  // namespace

// Passing in an earlier result continues it, so hashing line by line gives the same value as
// hashing the joined text once. The recorder does the first and Load the second.
uint64_t RecordingHash(const std::string& bytes, uint64_t hash) {
    // The bytes must be unsigned: a signed char above 127 would be sign-extended and flip the
    // upper bits of the hash as well.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// These kinds may not appear in a frame's "do" list; Load rejects a recording that has one there.
bool InputRecorder::IsInputAction(const std::string& kind) {
    return kind == "press" || kind == "release" || kind == "touch" || kind == "tilt" ||
           kind == "axis";
}

// ---- writing ---------------------------------------------------------------

void InputRecorder::Write(const std::string& line) {
    // The newline is hashed along with the line because Load hashes the raw bytes of the file,
    // newlines included.
    std::string l = line + "\n";
    hash_ = RecordingHash(l, hash_);
    out_ << l;
}

bool InputRecorder::Open(const std::string& path, std::string& err) {
    path_ = path;
    // Binary mode keeps "\n" as one byte on every platform; a translated line end would no longer
    // match the hash.
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        err = "cannot write the recording " + Quoted(path);
        return false;
    }
    hash_ = RecordingHash("");
    frames_ = 0;
    // Makes the next Frame write its state in full, so whatever `last_` still holds from before
    // does not matter.
    first_ = true;
    headerWritten_ = false;
    return true;
}

void InputRecorder::Begin(const RecordingHeader& h) {
    // The header goes in once; a second call is ignored, as is one without an open file.
    if (!out_.is_open() || headerWritten_) return;
    json head = {{"version", kVersion},
                 {"play", json::array({h.playMode, h.playLevel})},
                 {"vehicle", h.vehicle},
                 {"seed", h.seed},
                 {"step", h.step ? F(*h.step) : json(nullptr)},
                 {"screen", json::array({F(h.screen.x), F(h.screen.y)})}};
    Write(kMagic);
    Write(head.dump());
    headerWritten_ = true;
}

void InputRecorder::Frame(float dt) {
    if (!out_.is_open() || !headerWritten_) return;
    RecordedFrame f;
    f.dt = dt;
    f.input = Input::Capture();
    // The queued actions belong to this frame alone. A moved-from vector has unspecified contents,
    // hence the clear that follows.
    f.actions = std::move(pending_);
    pending_.clear();
    json line = json::object();
    // The step, held names, axes and tilt are written only when they differ from the frame before,
    // and the reader carries them over. Names going down or up, touches and actions are written
    // whenever there are some, and their absence means none. A quiet frame with nothing changed is
    // just "{}".
    if (first_ || f.dt != last_.dt) line["dt"] = F(f.dt);
    if (first_ || f.input.held != last_.input.held) line["held"] = f.input.held;
    if (!f.input.down.empty()) line["down"] = f.input.down;
    if (!f.input.up.empty()) line["up"] = f.input.up;
    if (first_ || !SameAxes(f.input.axes, last_.input.axes)) line["axes"] = AxesJson(f.input.axes);
    if (!f.input.touches.empty()) line["touches"] = TouchesJson(f.input.touches);
    Vec3 a = f.input.acceleration, b = last_.input.acceleration;
    if (first_ || a.x != b.x || a.y != b.y || a.z != b.z)
        line["tilt"] = json::array({F(a.x), F(a.y), F(a.z)});
    if (!f.actions.empty()) {
        json acts = json::array();
        for (const ScriptAction& s : f.actions) acts.push_back(s.args);
        line["do"] = acts;
    }
    Write(line.dump());
    // Must come after all the comparisons above, which need the previous frame.
    last_ = std::move(f);
    first_ = false;
    ++frames_;
}

bool InputRecorder::Close(std::string& err) {
    if (!out_.is_open()) return true;
    json end = {{"end", frames_}, {"check", Hex(hash_)}};
    // Written straight to the stream, not through Write, because the check covers only the lines
    // before this one.
    out_ << end.dump() << "\n";
    // Pushes buffered bytes out before the state is tested. Stream errors stick, so a write that
    // failed in an earlier frame also shows up here.
    out_.flush();
    bool ok = static_cast<bool>(out_);
    out_.close();
    if (!ok) err = "could not write the whole recording " + Quoted(path_);
    return ok;
}

// ---- reading ---------------------------------------------------------------

bool InputReplay::Load(const std::string& path, std::string& err) {
    path_ = path;
    frames_.clear();
    next_ = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = "cannot read the recording " + Quoted(path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const std::string name = Quoted(path);
    if (text.empty()) {
        err = name + " is empty, not an input recording";
        return false;
    }
    std::vector<std::string> lines;
    std::vector<size_t> starts;  // byte offset of each line
    size_t at = 0;
    // A final newline ends the last line and adds no empty one after it, so the last entry is the
    // end line of a whole file.
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            starts.push_back(at);
            lines.push_back(text.substr(at));  // no newline: the file was cut
            break;
        }
        starts.push_back(at);
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    if (lines[0] != InputRecorder::kMagic) {
        err = name + " is not a kerbside input recording (its first line should read \"" +
              InputRecorder::kMagic + "\")";
        return false;
    }
    json head;
    std::string why;
    if (lines.size() < 2 || !ParseJsonText(lines[1], head, why) || !head.is_object() ||
        !head.contains("version") || !head["version"].is_number_integer()) {
        err = name + ": the header line is damaged";
        return false;
    }
    if (head["version"].get<int>() != InputRecorder::kVersion) {
        err = name + " is a recording of version " + head["version"].dump() +
              "; this game plays version " + std::to_string(InputRecorder::kVersion);
        return false;
    }
    RecordingHeader h;
    // The conditional yields a temporary copy, which the const reference keeps alive to the end of
    // the function.
    const json& play = head.contains("play") ? head["play"] : json();
    bool headOk = play.is_array() && play.size() == 2 && play[0].is_number_integer() &&
                  play[1].is_number_integer() && head.contains("vehicle") &&
                  head["vehicle"].is_number_integer() && head.contains("seed") &&
                  head["seed"].is_number_unsigned() && head.contains("step") &&
                  head.contains("screen") && head["screen"].is_array() &&
                  head["screen"].size() == 2;
    if (headOk) {
        h.playMode = play[0].get<int>();
        h.playLevel = play[1].get<int>();
        h.vehicle = head["vehicle"].get<int>();
        h.seed = head["seed"].get<unsigned>();
        float step = 0;
        // A null step is valid and leaves `h.step` unset, which makes Matches skip the step
        // comparison.
        if (!head["step"].is_null()) {
            headOk = ReadF(head["step"], step) && step > 0;
            h.step = step;
        }
        // The screen size must be above zero because Play divides by it.
        headOk = headOk && ReadF(head["screen"][0], h.screen.x) &&
                 ReadF(head["screen"][1], h.screen.y) && h.screen.x > 0 && h.screen.y > 0;
    }
    if (!headOk) {
        err = name + ": the header line is damaged";
        return false;
    }

    // The end line, and the hash of everything before it.
    size_t endLine = lines.size() - 1;
    json end;
    // At least three lines are needed: format name, header and end. Exactly three is a valid
    // recording with no frames.
    bool hasEnd = lines.size() >= 3 && text.back() == '\n' &&
                  ParseJsonText(lines[endLine], end, why) && end.is_object() &&
                  end.contains("end") && end.contains("check");
    if (!hasEnd) {
        err = name + " is cut short: it has no end line (was the run stopped while recording?)";
        return false;
    }
    uint64_t hash = RecordingHash(text.substr(0, starts[endLine]));
    // Takes off the format name and the header: with three frames there are six lines, `endLine`
    // is 5 and the count is 3.
    long count = static_cast<long>(endLine) - 2;
    if (!end["end"].is_number_integer() || end["end"].get<long>() != count ||
        !end["check"].is_string() || end["check"].get<std::string>() != Hex(hash)) {
        err = name + " is damaged: its contents do not match its end line";
        return false;
    }

    // Lives across the loop on purpose: a key missing from a line keeps the value of the line
    // before.
    RecordedFrame cur;
    for (size_t i = 2; i < endLine; ++i) {
        json f;
        std::string where = name + ", line " + std::to_string(i + 1);
        if (!ParseJsonText(lines[i], f, why) || !f.is_object()) {
            err = where + ": not a frame";
            return false;
        }
        bool ok = true;
        // These lists hold for one frame only. Without the clearing, a single press would repeat
        // on each later frame that does not mention it.
        cur.input.down.clear();
        cur.input.up.clear();
        cur.input.touches.clear();
        cur.actions.clear();
        for (auto it = f.begin(); ok && it != f.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            if (k == "dt") {
                // A step must lie between 0 and 1 second, both included.
                ok = ReadF(v, cur.dt) && cur.dt >= 0 && cur.dt <= 1;
            } else if (k == "held") {
                ok = ReadNames(v, cur.input.held);
            } else if (k == "down") {
                ok = ReadNames(v, cur.input.down);
            } else if (k == "up") {
                ok = ReadNames(v, cur.input.up);
            } else if (k == "axes") {
                ok = v.is_array();
                cur.input.axes.clear();
                for (size_t a = 0; ok && a < v.size(); ++a) {
                    float x = 0;
                    ok = v[a].is_array() && v[a].size() == 2 && v[a][0].is_string() &&
                         ReadF(v[a][1], x);
                    if (ok) cur.input.axes.emplace_back(v[a][0].get<std::string>(), x);
                }
            } else if (k == "touches") {
                ok = v.is_array();
                for (size_t a = 0; ok && a < v.size(); ++a) {
                    Touch t;
                    ok = v[a].is_array() && v[a].size() == 4 && v[a][0].is_number_integer() &&
                         ReadF(v[a][1], t.position.x) && ReadF(v[a][2], t.position.y) &&
                         v[a][3].is_string() && PhaseOf(v[a][3].get<std::string>(), t.phase);
                    if (ok) {
                        t.fingerId = v[a][0].get<int>();
                        cur.input.touches.push_back(t);
                    }
                }
            } else if (k == "tilt") {
                ok = v.is_array() && v.size() == 3 && ReadF(v[0], cur.input.acceleration.x) &&
                     ReadF(v[1], cur.input.acceleration.y) && ReadF(v[2], cur.input.acceleration.z);
            } else if (k == "do") {
                ok = v.is_array();
                for (size_t a = 0; ok && a < v.size(); ++a) {
                    ok = v[a].is_object() && v[a].contains("do") && v[a]["do"].is_string() &&
                         !InputRecorder::IsInputAction(v[a]["do"].get<std::string>());
                    if (ok) cur.actions.push_back({0, v[a]["do"].get<std::string>(), v[a]});
                }
            } else {
                // An unknown key makes the frame invalid, so a new key in Frame needs a branch
                // here too.
                ok = false;
            }
        }
        // The first frame has no earlier one to take its step from, so it must state it.
        if (!ok || (i == 2 && !f.contains("dt"))) {
            err = where + ": not a frame";
            return false;
        }
        frames_.push_back(cur);
    }
    header_ = h;
    return true;
}

// Reports the first difference only. Screen size is not compared, since Play scales touches to the
// current screen.
bool InputReplay::Matches(const RecordingHeader& run, std::string& err) const {
    const std::string name = Quoted(path_);
    if (run.playMode != header_.playMode || run.playLevel != header_.playLevel) {
        err = name + " was recorded for " + Level(header_.playMode, header_.playLevel) + ", not " +
              Level(run.playMode, run.playLevel) + " (give the same --play)";
        return false;
    }
    if (run.vehicle != header_.vehicle) {
        err = name + " was recorded with --vehicle " + std::to_string(header_.vehicle) + ", not " +
              std::to_string(run.vehicle);
        return false;
    }
    if (run.seed != header_.seed) {
        err = name + " was recorded with seed " + std::to_string(header_.seed) + ", not " +
              std::to_string(run.seed) + " (give the same --seed)";
        return false;
    }
    // A window run's frames carry their own steps; a headless one wants its own.
    if (header_.step && run.step && *header_.step != *run.step) {
        err = name + " was recorded with a frame step of " + Seconds(*header_.step) + ", not " +
              Seconds(*run.step) + " (give the same --dt)";
        return false;
    }
    return true;
}

// Only looks at the coming frame; Play is what moves on. Called after Play, it gives the step of
// the following frame.
bool InputReplay::NextStep(float& dt) const {
    if (next_ >= frames_.size()) return false;
    dt = frames_[next_].dt;
    return true;
}

void InputReplay::Play(Script& runner, Vec2 screen) {
    if (next_ >= frames_.size()) return;
    const RecordedFrame& f = frames_[next_++];
    // At the same size the positions are restored untouched, since multiplying and dividing could
    // round them.
    if (screen.x == header_.screen.x && screen.y == header_.screen.y) {
        Input::Restore(f.input);
    } else {
        InputState s = f.input;
        for (Touch& t : s.touches) {
            // Recorded on a screen 1280 wide and played on one 1920 wide, x = 640 becomes 640 *
            // 1920 / 1280 = 960.
            t.position.x = t.position.x * screen.x / header_.screen.x;
            t.position.y = t.position.y * screen.y / header_.screen.y;
        }
        Input::Restore(s);
    }
    // Actions run after the frame's input is in place. A recorded "quit" is skipped; NextStep
    // reports the end once the frames run out.
    for (const ScriptAction& a : f.actions)
        if (a.kind != "quit") runner.RunOne(a);
}

}  // namespace kb
