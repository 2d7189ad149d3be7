#include "core/PrefsJson.h"

#include <algorithm>
#include <exception>

#include "platform/json_text.h"

namespace kb {

namespace {
void Note(std::string& list, const std::string& item) {
    if (!list.empty()) list += ", ";
    list += item;
}

bool GameDataUsable(const std::vector<GameData>& modes) {
    if (modes.empty()) return false;
    for (const GameData& m : modes)
        if (m.levelUnlocked.empty()) return false;
    return true;
}
}  // namespace

std::string PrefsToJson(const Prefs_Data& prefs) {
    try {
        return ToJsonValue(prefs).dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception&) {
        // Only a broken allocator gets here; an empty text reads back as defaults.
        return std::string();
    }
}

std::string MakePrefsSafe(Prefs_Data& p, const Prefs_Data& fallback) {
    std::string changed;
    if (!GameDataUsable(p.gamedata)) {
        p.gamedata = fallback.gamedata;
        Note(changed, "gamedata");
    }
    for (size_t i = 0; i < p.gamedata.size(); ++i) {
        GameData& m = p.gamedata[i];
        const int count = static_cast<int>(m.levelUnlocked.size());
        if (m.levelstar.size() < m.levelUnlocked.size()) {
            m.levelstar.resize(m.levelUnlocked.size(), 0);
            Note(changed, "gamedata[" + std::to_string(i) + "].levelstar");
        }
        // count itself is legal: it is where going home from the last level leaves it.
        int clamped = std::clamp(m.lastselectedlevelofchapter, 0, count);
        if (clamped != m.lastselectedlevelofchapter) {
            m.lastselectedlevelofchapter = clamped;
            Note(changed, "gamedata[" + std::to_string(i) + "].lastselectedlevelofchapter");
        }
    }
    const int modes = static_cast<int>(p.gamedata.size());
    if (p.lastSelectedGameMode < 0 || p.lastSelectedGameMode >= modes) {
        p.lastSelectedGameMode = 0;
        Note(changed, "lastSelectedGameMode");
    }
    if (p.lastSelectedchapter_of_gamemode >= modes) {
        p.lastSelectedchapter_of_gamemode = 0;
        Note(changed, "lastSelectedchapter_of_gamemode");
    }
    if (p.vehiclesUnlocked.empty()) {
        p.vehiclesUnlocked = fallback.vehiclesUnlocked;
        Note(changed, "vehiclesUnlocked");
    }
    const int vehicles = static_cast<int>(p.vehiclesUnlocked.size());
    if (p.lastSelectedVehicle < 0 || p.lastSelectedVehicle >= vehicles) {
        p.lastSelectedVehicle = 0;
        Note(changed, "lastSelectedVehicle");
    }
    const int scheme = static_cast<int>(p.SelectedControltype);
    if (scheme < static_cast<int>(Controls::Touch) || scheme > static_cast<int>(Controls::Gyro)) {
        p.SelectedControltype = Controls::Touch;
        Note(changed, "SelectedControltype");
    }
    for (auto [volume, name] :
         {std::pair{&p.soundVolume, "soundVolume"}, std::pair{&p.musicVolume, "musicVolume"}}) {
        float v = std::clamp(*volume, 0.0f, 1.0f);
        if (v != *volume) {
            *volume = v;
            Note(changed, name);
        }
    }
    return changed;
}

bool ParsePrefsText(const std::string& text, json& out, std::string& err, PrefsReadLimits limits) {
    if (text.find('\0') != std::string::npos && text.size() <= limits.maxBytes) {
        err = "a NUL byte in the text";
        return false;
    }
    return ParseJsonText(text, out, err, JsonLimits{limits.maxBytes, limits.maxDepth});
}

bool PrefsFromJson(const std::string& text, const Prefs_Data& defaults, Prefs_Data& out,
                   std::string& problems, PrefsReadLimits limits) {
    problems.clear();
    try {
        json j;
        std::string err;
        if (!ParsePrefsText(text, j, err, limits)) {
            out = defaults;
            problems = err;
            return false;
        }
        if (!j.is_object()) {
            out = defaults;
            problems = "not a JSON object";
            return false;
        }
        Prefs_Data rec = defaults;
        const TypeInfo& type = Prefs_Data::StaticType();
        // Member by member, so one bad member costs only itself.
        for (const FieldInfo* f : type.AllFields()) {
            auto it = j.find(f->name);
            if (it == j.end()) continue;
            std::string why;
            if (!f->read(&rec, *it, nullptr, why)) Note(problems, f->name + " (" + why + ")");
        }
        std::string unsafe = MakePrefsSafe(rec, defaults);
        if (!unsafe.empty()) Note(problems, unsafe + " (out of range)");
        out = std::move(rec);
        return true;
    } catch (const std::exception& e) {
        out = defaults;
        problems = e.what();
        return false;
    }
}

}  // namespace kb
