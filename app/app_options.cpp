#include "app/app_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace kb {

namespace {
// The whole text must be a finite number: "1.5" passes, "1.5s" fails because end stops at the s,
// "1e400" fails through errno and "inf" through isfinite.
bool ToDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod leaves errno alone on success, so an older error would make a good number fail.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}
// Base 10 is fixed, so "010" is ten and "0x10" fails at the x. Only the 64-bit range is enforced
// here; callers apply their own limits.
bool ToLong(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}
// The smallest frame step: a smaller one is no step once it is a float (and
// the engine's fixed step stops there too).
constexpr double kMinStep = 1e-4;
// A stored text from a file: the largest a setting takes.
constexpr off_t kMaxSettingFileBytes = 16 << 20;

// Reads a regular file whole; a named pipe, a device or a folder is refused
// before anything is read from it, so it can neither block nor run for ever.
bool ReadSettingFile(const std::string& path, std::string& out, std::string& why) {
    // O_NONBLOCK matters at the open itself: a named pipe with no writer would otherwise hold the
    // call before the type check below is reached.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = "cannot read";
        return false;
    }
    struct stat st {};
    // fstat asks about the open descriptor, not the path, so the file checked is the file read
    // even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) why = "is not a regular file";
    if (ok && st.st_size > kMaxSettingFileBytes) {
        why = "is larger than " + std::to_string(kMaxSettingFileBytes) + " bytes";
        ok = false;
    }
    std::string data;
    // A failed check skips or ends this loop through ok instead of returning, so the descriptor
    // still gets closed below.
    for (char buf[65536]; ok;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) why = "cannot read";
            // Zero bytes means the end of the file, the one good way out of the loop.
            ok = n == 0;
            break;
        }
        data.append(buf, static_cast<size_t>(n));
        // Counted again because a file can grow while it is read, or report a size of 0 as many
        // under /proc do. Exactly 16777216 bytes still pass.
        if (static_cast<off_t>(data.size()) > kMaxSettingFileBytes) {
            why = "is larger than " + std::to_string(kMaxSettingFileBytes) + " bytes";
            ok = false;
        }
    }
    ::close(fd);
    if (ok) out = std::move(data);
    return ok;
}

bool ParseSet(const std::string& arg, SettingOverride& o, std::string& err) {
    auto eq = arg.find('=');
    // The search starts at the equals sign, so a key may hold colons and a text value may hold
    // both signs. With "volume=float:0.5" eq is 6 and colon 12, giving the key "volume", the
    // five-letter type "float" and the value "0.5".
    auto colon = eq == std::string::npos ? std::string::npos : arg.find(':', eq);
    if (eq == std::string::npos || eq == 0 || colon == std::string::npos) {
        err = "--set wants KEY=int:N, KEY=float:X, KEY=string:TEXT or KEY=string:@FILE, not \"" +
              arg + "\"";
        return false;
    }
    o.key = arg.substr(0, eq);
    std::string type = arg.substr(eq + 1, colon - eq - 1), value = arg.substr(colon + 1);
    if (type == "int") {
        long long v;
        // ToLong must come first: on an empty value it returns without setting v.
        if (!ToLong(value, v) || v < INT32_MIN || v > INT32_MAX) {
            err = "--set " + o.key + ": \"" + value + "\" is not a 32-bit integer";
            return false;
        }
        o.type = SettingOverride::Type::Int;
        o.i = static_cast<int>(v);
    } else if (type == "float") {
        double v;
        // The range is tested while the number is still a double: 1e39 is finite there but above
        // the largest float, about 3.4e38, and casting it would be undefined.
        if (!ToDouble(value, v) || std::abs(v) > FLT_MAX) {
            err = "--set " + o.key + ": \"" + value + "\" is not a number a float holds";
            return false;
        }
        o.type = SettingOverride::Type::Float;
        o.f = static_cast<float>(v);
    } else if (type == "string") {
        o.type = SettingOverride::Type::String;
        // A leading @ is taken as a path, so a text that itself starts with @ has to come from a
        // file. An empty text is allowed.
        if (!value.empty() && value[0] == '@') {
            std::string why;
            if (!ReadSettingFile(value.substr(1), o.s, why)) {
                err = "--set " + o.key + ": \"" + value.substr(1) + "\" " + why;
                return false;
            }
        } else {
            o.s = value;
        }
    } else {
        err = "--set " + o.key + ": unknown type \"" + type + "\" (int, float or string)";
        return false;
    }
    return true;
}
}  // namespace

const char* AppUsage() {
    // Nothing ties this text to the parser, so a new option needs its line here as well.
    return "usage: kerbside [options]\n"
           "  --headless            no window, no sound: fixed frame step, scripted input\n"
           "  --demo                play the built-in demo script (content/scripts/demo.json);\n"
           "                        the autopilot drives its level\n"
           "  --autopilot           the autopilot plays the level (with --play, or once the\n"
           "                        menus start one); headless, the run ends with the level\n"
           "  --record FILE         write every frame's input to FILE\n"
           "  --replay FILE         play a recording back in place of all input (with the\n"
           "                        same --play, --vehicle, --seed and --dt it was made with)\n"
           "  --script FILE         play a script of timed actions (JSON)\n"
           "  --seconds S           stop after S seconds of unscaled time\n"
           "  --dt S                headless frame step in seconds (default 1/30)\n"
           "  --seed N              random seed (default 1)\n"
           "  --scene NAME          start in this scene of the build list instead of the first\n"
           "  --play MODE:LEVEL     start that level (0-based) as if chosen in the menus\n"
           "  --vehicle N           with --play: drive bus N (0-based) instead of the saved one\n"
           "  --data-dir DIR        where the stored settings live (default: XDG data folder)\n"
           "  --content DIR         the content folder (default: ./content)\n"
           "  --set KEY=TYPE:VALUE  store a setting before start (int:N, float:X, string:TEXT, "
           "string:@FILE)\n"
           "  --dump-settings       print every stored setting as JSON at exit\n"
           "  --trace               prefix each log line with frame number and game time\n"
           "  --log FILE            also write the log to FILE\n"
           "  --screenshot T FILE   (window) write a PNG of the frame at game time T\n"
           "  --fps                 (window) show the frame time in a corner; log a summary at "
           "exit\n"
           "  --quality N           start at quality level N (0 low, 1 medium, 2 high)\n"
           "  --ads PRESET          how the simulated ad network answers: a preset of\n"
           "                        content/data/ad_network.json (fill, nofill, slow, ...)\n"
           "  --help                this text\n";
}

// The first error discards the partly filled options, so --help counts only when the other words
// are valid too. A repeated option replaces its earlier value, except --set and --screenshot,
// which add to their lists.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& err) {
    AppOptions o;
    std::string secondsText;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the value and moves i onto it, so the loop's own step lands on
        // the following option. The reference a is bound to the word, not to i, and still names
        // the option afterwards.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                err = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--trace")
            o.trace = true;
        else if (a == "--dump-settings")
            o.dumpSettings = true;
        else if (a == "--fps")
            o.showFps = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--autopilot")
            o.autopilot = true;
        else if (a == "--script" || a == "--data-dir" || a == "--content" || a == "--scene" ||
                 a == "--log" || a == "--ads" || a == "--record" || a == "--replay") {
            // The chained conditional below picks the field, with --log as its unnamed last case:
            // an option added to the condition above without its own case there would overwrite
            // logFile.
            const std::string* v = value("a value");
            if (!v) return std::nullopt;
            // Empty text in these fields stands for an option that was not given, so an empty
            // value would be ignored without a word.
            if (v->empty()) {
                err = a + " needs a non-empty value";
                return std::nullopt;
            }
            (a == "--script"     ? o.scriptFile
             : a == "--data-dir" ? o.dataDir
             : a == "--content"  ? o.contentDir
             : a == "--scene"    ? o.scene
             : a == "--ads"      ? o.adsPreset
             : a == "--record"   ? o.recordFile
             : a == "--replay"   ? o.replayFile
                                 : o.logFile) = *v;
        } else if (a == "--seconds" || a == "--dt") {
            const std::string* v = value("a number of seconds");
            double d;
            if (!v) return std::nullopt;
            // --seconds may be 0, which differs from its default of -1 for no limit; --dt must lie
            // from 0.0001 to 1.
            if (!ToDouble(*v, d) || d < 0 || (a == "--dt" && (d < kMinStep || d > 1))) {
                err = a + ": \"" + *v + "\" is not a valid number of seconds";
                return std::nullopt;
            }
            if (a == "--dt") {
                o.dt = static_cast<float>(d);
            } else {
                o.seconds = d;
                secondsText = *v;
            }
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            long long n;
            if (!v) return std::nullopt;
            if (!ToLong(*v, n) || n < 0 || n > UINT32_MAX) {
                err = "--seed: \"" + *v + "\" is not a number from 0 to 4294967295";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--play") {
            const std::string* v = value("MODE:LEVEL");
            if (!v) return std::nullopt;
            auto colon = v->find(':');
            long long m = -1, l = -1;
            // "0:3" gives mode 0 and level 3; "3:" fails on its empty half and "0:3:1" on the
            // second colon. Whether the level exists is not checked here.
            if (colon == std::string::npos || !ToLong(v->substr(0, colon), m) ||
                !ToLong(v->substr(colon + 1), l) || m < 0 || l < 0 || m > 1000 || l > 100000) {
                err = "--play: \"" + *v + "\" is not MODE:LEVEL (two numbers from 0, e.g. 0:3)";
                return std::nullopt;
            }
            o.playMode = static_cast<int>(m);
            o.playLevel = static_cast<int>(l);
        } else if (a == "--quality") {
            const std::string* v = value("a quality level");
            long long n;
            if (!v) return std::nullopt;
            if (!ToLong(*v, n) || n < 0 || n > 2) {
                err = "--quality: \"" + *v + "\" is not 0, 1 or 2";
                return std::nullopt;
            }
            o.quality = static_cast<int>(n);
        } else if (a == "--vehicle") {
            const std::string* v = value("a bus number");
            long long n;
            if (!v) return std::nullopt;
            if (!ToLong(*v, n) || n < 0 || n > 1000) {
                err = "--vehicle: \"" + *v + "\" is not a bus number from 0";
                return std::nullopt;
            }
            o.playVehicle = static_cast<int>(n);
        } else if (a == "--set") {
            const std::string* v = value("KEY=TYPE:VALUE");
            if (!v) return std::nullopt;
            SettingOverride s;
            if (!ParseSet(*v, s, err)) return std::nullopt;
            o.sets.push_back(std::move(s));
        } else if (a == "--screenshot") {
            // Two words are needed, so the value helper is not used: i + 2 must still be a valid
            // index.
            if (i + 2 >= args.size()) {
                err = "--screenshot needs a game time and a file";
                return std::nullopt;
            }
            double t;
            if (!ToDouble(args[i + 1], t) || t < 0) {
                err = "--screenshot: \"" + args[i + 1] + "\" is not a game time";
                return std::nullopt;
            }
            o.screenshots.emplace_back(t, args[i + 2]);
            i += 2;
        } else {
            // Options match as whole words, so "--seed=5" or a stray file name ends up here too.
            err = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // The run counts its frames: a time limit must be a count of frames it can hold.
    if (o.seconds >= 0 && o.seconds / o.dt > static_cast<double>(INT_MAX - 1)) {
        // Tested after the loop because --dt may follow --seconds. At the default step of 1/30 the
        // limit is about 71.6 million seconds.
        err = "--seconds: \"" + secondsText +
              "\" is more frames than a run can count at a step of " + std::to_string(o.dt) + " s";
        return std::nullopt;
    }
    // Bus 0 and mode 0 are real choices, so presence is tested against the default of -1.
    if (o.playVehicle >= 0 && o.playMode < 0) {
        err = "--vehicle goes with --play MODE:LEVEL";
        return std::nullopt;
    }
    if (o.playMode >= 0 && !o.scene.empty()) {
        err = "--play starts its own scene; leave out --scene";
        return std::nullopt;
    }
    if (!o.replayFile.empty()) {
        // Only the first clash in this order is named, even when there are several.
        const char* clash = o.autopilot             ? "--autopilot"
                            : o.demo                ? "--demo"
                            : !o.scriptFile.empty() ? "--script"
                            : !o.recordFile.empty() ? "--record"
                                                    : nullptr;
        if (clash) {
            err = std::string("--replay plays every input from its recording; leave out ") + clash;
            return std::nullopt;
        }
    }
    // A run plays one script, so the two cannot be combined; --autopilot may still accompany
    // either.
    if (o.demo && !o.scriptFile.empty()) {
        err = "--demo plays its own script; leave out --script";
        return std::nullopt;
    }
    return o;
}

}  // namespace kb
