// The command line of `kerbside`. Parsing is strict: an unknown option or a bad
// value is an error with a message, so a typo in a test script never silently
// runs something else.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kb {

struct SettingOverride {
    enum class Type { Int, Float, String } type = Type::Int;
    std::string key;
    int i = 0;
    float f = 0;
    std::string s;
};

struct AppOptions {
    bool headless = false;
    bool demo = false;
    bool trace = false;
    bool dumpSettings = false;
    bool showFps = false;
    bool help = false;
    bool autopilot = false;  // the autopilot plays the level (--demo turns it on too)
    std::string recordFile;  // --record: every frame's input written here
    std::string replayFile;  // --replay: a recording played back in place of all input
    std::string dataDir;     // "" -> the default data folder
    std::string contentDir;  // "" -> ./content next to the source tree or $KB_CONTENT_DIR
    std::string scriptFile;
    std::string scene;  // first scene by name; "" -> build index 0
    int playMode = -1;  // --play MODE:LEVEL; -1 -> the menus as usual
    int playLevel = -1;
    int playVehicle = -1;  // --vehicle N; -1 -> the saved choice
    int quality = -1;      // --quality N; -1 -> the renderer's default
    std::string logFile;
    std::string adsPreset;  // --ads PRESET: an entry of content/data/ad_network.json's presets
    unsigned seed = 1;
    float dt = 1.f / 30.f;
    double seconds = -1;
    std::vector<SettingOverride> sets;
    std::vector<std::pair<double, std::string>> screenshots;
};

// Returns the options, or nothing with `err` set. `readFile` is used for
// "string:@FILE" values.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& err);

const char* AppUsage();

}  // namespace kb
