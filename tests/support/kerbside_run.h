// Plays the kerbside executable headless on the real content with a script
// of timed actions, and reads back what the run logged, dumped and stored.
// Shared by the end-to-end tests of the menus and of the levels; the test
// target defines KB_KERBSIDE_EXE and KB_CONTENT_SOURCE.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kbtest {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct RunResult {
    int status = -1;
    std::string out;

    // The object of the `nth` successful "dump <key>" line (key: a path or a
    // component type), or null.
    json Dump(const std::string& key, int nth = 0) const {
        std::istringstream in(out);
        std::string line, find = "dump " + key + " {";
        while (std::getline(in, line)) {
            auto at = line.find(find);
            if (at == std::string::npos || nth-- > 0) continue;
            return json::parse(line.substr(at + find.size() - 1), nullptr, false);
        }
        return nullptr;
    }
    // Every successful dump of `key`, in order.
    std::vector<json> Dumps(const std::string& key) const {
        std::vector<json> all;
        for (int i = 0;; ++i) {
            json d = Dump(key, i);
            if (d.is_null()) return all;
            all.push_back(std::move(d));
        }
    }
    // The simulated ad network's state from the nth "ads {...}" line (a
    // script's ads dump), or null.
    json AdsState(int nth) const {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            auto at = line.find("\tads {");
            if (at == std::string::npos || nth-- > 0) continue;
            return json::parse(line.substr(at + 5), nullptr, false);
        }
        return nullptr;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    }
    // The game time (from the --trace prefix) of the first line holding
    // `text`, or -1.
    double TimeOf(const std::string& text) const {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            if (line.find(text) == std::string::npos) continue;
            auto tab = line.find('\t');
            if (tab == std::string::npos) return -1;
            return std::atof(line.c_str() + tab + 1);
        }
        return -1;
    }
    // The saved player record from the settings printed by --dump-settings.
    json Prefs() const {
        std::string all = "\n" + out;  // the settings may be the only line
        auto at = all.rfind("\n{\"");
        if (at == std::string::npos) return nullptr;
        json settings = json::parse(all.substr(at + 1), nullptr, false);
        if (!settings.is_object() || !settings.contains("Prefs")) return nullptr;
        return json::parse(settings["Prefs"].get<std::string>(), nullptr, false);
    }
};

// Runs the executable with `args` (stderr joined to stdout) and keeps what it
// printed and its exit status.
inline RunResult RunKerbside(const std::string& args) {
    std::string cmd = std::string(KB_KERBSIDE_EXE) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A script under construction: taps, presses of buttons, calls, dumps.
class Script {
  public:
    Script& Press(double at, const std::string& path) {
        return Add(at, "call", {{"path", path}, {"op", "Press"}});
    }
    Script& Call(double at, const std::string& path, const std::string& op, json arg) {
        return Add(at, "call", {{"path", path}, {"op", op}, {"arg", arg}});
    }
    // A call on the first active object carrying a component of `type`.
    Script& CallType(double at, const std::string& type, const std::string& op,
                     json arg = nullptr) {
        json a = {{"type", type}, {"op", op}};
        if (!arg.is_null()) a["arg"] = arg;
        return Add(at, "call", a);
    }
    Script& Tap(double at, float x, float y) {
        Add(at, "touch", {{"finger", 0}, {"x", x}, {"y", y}, {"phase", "began"}});
        return Add(at + 0.1, "touch", {{"finger", 0}, {"x", x}, {"y", y}, {"phase", "ended"}});
    }
    Script& Key(double at, const std::string& button, bool down) {
        return Add(at, down ? "press" : "release", {{"button", button}});
    }
    Script& Dump(double at, const std::string& path) { return Add(at, "dump", {{"path", path}}); }
    // A dump that also finds a hidden object by its full path (its "active"
    // then reads false).
    Script& DumpAny(double at, const std::string& path) {
        return Add(at, "dump", {{"path", path}, {"includeInactive", true}});
    }
    Script& DumpType(double at, const std::string& type) {
        return Add(at, "dump", {{"type", type}});
    }
    Script& Quit(double at) { return Add(at, "quit", json::object()); }
    std::string Text() const { return json{{"actions", actions_}}.dump(); }

    Script& Add(double at, const char* kind, json args) {
        args["at"] = at;
        args["do"] = kind;
        actions_.push_back(std::move(args));
        return *this;
    }

  private:
    json actions_ = json::array();
};

// A temporary data folder per test, and runs of the executable in it.
class KerbsideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("kb-run-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    RunResult Kerbside(const Script& s, const std::string& extra = "") {
        fs::path file = dir_ / ("script" + std::to_string(runs_++) + ".json");
        std::ofstream(file) << s.Text();
        return RunKerbside("--headless --trace --dump-settings --content " +
                           std::string(KB_CONTENT_SOURCE) + " --data-dir " +
                           (dir_ / "data").string() + " --script " + file.string() + " " + extra);
    }

    // The default record with the notice answered, changed by `edit`, as the
    // stored "Prefs" setting of the next run.
    template <class Edit>
    std::string SeedPrefs(Edit edit) {
        std::ifstream in(std::string(KB_CONTENT_SOURCE) + "/data/default_prefs.json");
        json prefs = json::parse(in)["prefs"];
        prefs["userConsent"] = true;
        edit(prefs);
        fs::path file = dir_ / ("prefs" + std::to_string(runs_) + ".json");
        std::ofstream(file) << prefs.dump();
        return "--set Prefs=string:@" + file.string();
    }
    std::string SeedPrefs() {
        return SeedPrefs([](json&) {});
    }
    static std::string TextOf(const json& dump) {
        return dump.is_object() ? dump["components"]["Text"]["text"].get<std::string>() : "";
    }

    fs::path dir_;
    int runs_ = 0;
};

}  // namespace kbtest
