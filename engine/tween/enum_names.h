// Enums written by name in content files ("OutBack", "PingPong"), with the
// integer accepted as well so hand-written files and old files both load.
// Matching ignores letter case; an unknown name is an error naming it.
#pragma once

#include <cctype>
#include <string>
#include <utility>

#include "platform/reflect.h"

namespace kb::detail {

inline std::string LowerAscii(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <class E, size_t N>
bool EnumFromName(const std::pair<E, const char*> (&names)[N], const std::string& name, E& out) {
    const std::string want = LowerAscii(name);
    for (const auto& [value, text] : names) {
        if (LowerAscii(text) == want) {
            out = value;
            return true;
        }
    }
    return false;
}

template <class E, size_t N>
const char* EnumName(const std::pair<E, const char*> (&names)[N], E v) {
    for (const auto& [value, text] : names)
        if (value == v) return text;
    return "";
}

template <class E, size_t N>
bool ReadNamedEnum(const std::pair<E, const char*> (&names)[N], E& v, const json& j,
                   std::string& err) {
    if (j.is_string()) {
        if (EnumFromName(names, j.get<std::string>(), v)) return true;
        err = "unknown value '" + j.get<std::string>() + "'";
        return false;
    }
    if (j.is_number_integer()) {
        long long n = j.get<long long>();
        for (const auto& entry : names) {
            if (static_cast<long long>(entry.first) == n) {
                v = entry.first;
                return true;
            }
        }
        err = "value " + std::to_string(n) + " out of range";
        return false;
    }
    err = "expected a name or an integer";
    return false;
}

}  // namespace kb::detail
