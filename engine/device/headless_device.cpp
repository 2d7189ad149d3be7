/*
 * Turns a JSON object into DeviceFacts, the fixed answers a headless device gives.
 * ParseDeviceFacts picks a checker by member name, for whole numbers, texts or enumeration names,
 * and the checker either writes one field of a working copy or fills err. The first failure ends
 * the parse, so err describes a single problem.
 */
#include "engine/device/headless_device.h"

#include <limits>

#include "platform/json_text.h"

namespace kb {

namespace {

// The value must be a JSON integer, so 4.0 is refused. The range is checked on long long before
// narrowing: 3000000000 gives an error, not a wrapped int.
bool Int(const json& v, const std::string& key, int lo, int& out, std::string& err) {
    if (!v.is_number_integer() || v.get<long long>() < lo ||
        v.get<long long>() > std::numeric_limits<int>::max()) {
        err = key + ": expected a whole number of at least " + std::to_string(lo);
        return false;
    }
    out = static_cast<int>(v.get<long long>());
    return true;
}

bool Text(const json& v, const std::string& key, std::string& out, std::string& err) {
    if (!v.is_string()) {
        err = key + ": expected a text";
        return false;
    }
    out = v.get<std::string>();
    return true;
}

// The index of the matching name is cast to the enumerator, so names must follow the enumerators'
// numeric order from 0: "Console" at index 2 gives E(2). Case matters.
template <class E, size_t N>
bool Enum(const json& v, const std::string& key, const char* const (&names)[N], E& out,
          std::string& err) {
    if (v.is_string())
        for (size_t i = 0; i < N; ++i)
            if (v.get<std::string>() == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
    err = key + ": expected one of";
    for (const char* n : names) err += std::string(" \"") + n + "\"";
    return false;
}

}  // namespace

bool ParseDeviceFacts(const std::string& text, DeviceFacts& facts, std::string& err) {
    static const char* const types[] = {"Unknown", "Handheld", "Console", "Desktop"};
    static const char* const reach[] = {"NotReachable", "ReachableViaCarrierDataNetwork",
                                        "ReachableViaLocalAreaNetwork"};
    json j;
    if (!ParseJsonText(text, j, err, JsonLimits{64 * 1024, 8})) return false;
    if (!j.is_object()) {
        err = "expected a JSON object";
        return false;
    }
    // Members are written to this copy. With deviceType "Handheld" and processorCount 0, the 0
    // fails its minimum of 1 and the caller's deviceType stays unchanged too.
    DeviceFacts f = facts;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        bool ok;
        if (k == "systemMemorySize")
            ok = Int(v, k, -1, f.systemMemorySize, err);
        else if (k == "graphicsMemorySize")
            ok = Int(v, k, -1, f.graphicsMemorySize, err);
        else if (k == "processorCount")
            ok = Int(v, k, 1, f.processorCount, err);
        else if (k == "processorFrequency")
            ok = Int(v, k, -1, f.processorFrequency, err);
        else if (k == "deviceType")
            ok = Enum(v, k, types, f.deviceType, err);
        else if (k == "deviceModel")
            ok = Text(v, k, f.deviceModel, err);
        else if (k == "graphicsDeviceName")
            ok = Text(v, k, f.graphicsDeviceName, err);
        else if (k == "internetReachability")
            ok = Enum(v, k, reach, f.internetReachability, err);
        else if (k == "identifier")
            ok = Text(v, k, f.identifier, err);
        else if (k == "version")
            ok = Text(v, k, f.version, err);
        else {
            err = "unknown member \"" + k + "\"";
            ok = false;
        }
        if (!ok) return false;
    }
    facts = std::move(f);
    return true;
}

}  // namespace kb
