// The one argument a named operation may take, as passed by messages, scheduled
// calls, UI bindings and scripts. Conversion to the parameter type is lenient in
// the way a designer expects ("1" -> 1 -> true) and never throws.
#pragma once

#include <string>
#include <variant>

namespace kb {

class Object;

using Value = std::variant<std::monostate, bool, int, float, std::string, Object*>;

bool ValueToBool(const Value& v);
int ValueToInt(const Value& v);
float ValueToFloat(const Value& v);
std::string ValueToString(const Value& v);
Object* ValueToObject(const Value& v);

template <class T>
T ValueTo(const Value& v);
template <>
inline bool ValueTo<bool>(const Value& v) {
    return ValueToBool(v);
}
template <>
inline int ValueTo<int>(const Value& v) {
    return ValueToInt(v);
}
template <>
inline float ValueTo<float>(const Value& v) {
    return ValueToFloat(v);
}
template <>
inline std::string ValueTo<std::string>(const Value& v) {
    return ValueToString(v);
}

}  // namespace kb
