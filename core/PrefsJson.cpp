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

// A list whose every element is read on its own: a bad one keeps the value
// `base` has in its place (or T{} past its end), the good ones are taken.
template <class T>
bool ReadEachElement(std::vector<T>& out, const json& j, const std::vector<T>& base,
                     std::string& why) {
    if (!j.is_array()) {
        why = "expected a list";
        return false;
    }
    std::vector<T> list(j.size());
    bool whole = true;
    for (size_t i = 0; i < j.size(); ++i) {
        T item = i < base.size() ? T(base[i]) : T{};
        T read = item;
        std::string err;
        if (FieldCodec<T>::Read(read, j[i], nullptr, err)) {
            item = read;
        } else if (whole) {
            why = "element " + std::to_string(i) + ": " + err;
            whole = false;
        }
        list[i] = item;
    }
    out = std::move(list);
    return whole;
}

// One mode read member by member, each list element by element, starting from
// `base` (the default record's mode in its place).
void ReadMode(GameData& mode, const json& j, const std::string& where, std::string& problems) {
    if (!j.is_object()) {
        Note(problems, where + " (expected an object)");
        return;
    }
    for (const FieldInfo* f : GameData::StaticType().AllFields()) {
        auto it = j.find(f->name);
        if (it == j.end()) continue;
        std::string why;
        bool ok;
        if (f->name == "levelUnlocked")
            ok = ReadEachElement(mode.levelUnlocked, *it, std::vector<bool>(mode.levelUnlocked),
                                 why);
        else if (f->name == "levelstar")
            ok = ReadEachElement(mode.levelstar, *it, std::vector<int>(mode.levelstar), why);
        else
            ok = f->read(&mode, *it, nullptr, why);
        if (!ok) Note(problems, where + "." + f->name + " (" + why + ")");
    }
}

// The modes of a stored "gamedata" that is not valid as a whole: every mode,
// and every element of a mode, that is valid is kept.
void ReadModes(std::vector<GameData>& modes, const json& j, const std::vector<GameData>& base,
               std::string& problems) {
    if (!j.is_array()) {
        Note(problems, "gamedata (expected a list)");
        return;
    }
    std::vector<GameData> out;
    for (size_t i = 0; i < j.size(); ++i) {
        GameData mode = i < base.size() ? base[i] : GameData{};
        ReadMode(mode, j[i], "gamedata[" + std::to_string(i) + "]", problems);
        out.push_back(std::move(mode));
    }
    modes = std::move(out);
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
    // A mode without levels takes the level list of the fallback's mode in its
    // place (keeping its own name, stars and flags), or is dropped past the
    // fallback's end; the other modes are kept as they are.
    std::vector<GameData> kept;
    for (size_t i = 0; i < p.gamedata.size(); ++i) {
        GameData& m = p.gamedata[i];
        if (m.levelUnlocked.empty()) {
            Note(changed, "gamedata[" + std::to_string(i) + "].levelUnlocked");
            if (i >= fallback.gamedata.size() || fallback.gamedata[i].levelUnlocked.empty())
                continue;
            m.levelUnlocked = fallback.gamedata[i].levelUnlocked;
        }
        kept.push_back(std::move(m));
    }
    p.gamedata = std::move(kept);
    if (p.gamedata.empty()) {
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
        // Member by member, so one bad member costs only itself; the lists of
        // earned progress (modes, their levels and stars, owned buses) element
        // by element, so one bad element costs only itself.
        for (const FieldInfo* f : type.AllFields()) {
            auto it = j.find(f->name);
            if (it == j.end()) continue;
            std::string why;
            if (f->read(&rec, *it, nullptr, why)) continue;
            if (f->name == "gamedata") {
                ReadModes(rec.gamedata, *it, defaults.gamedata, problems);
            } else if (f->name == "vehiclesUnlocked") {
                ReadEachElement(rec.vehiclesUnlocked, *it, defaults.vehiclesUnlocked, why);
                Note(problems, f->name + " (" + why + ")");
            } else {
                Note(problems, f->name + " (" + why + ")");
            }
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
