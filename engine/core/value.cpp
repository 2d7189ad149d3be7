/*
 * Converts a Value to a plain type by visiting whichever alternative it holds. No conversion
 * reports failure: what has no sensible counterpart becomes false, zero, an empty string or null.
 */
#include "platform/value.h"

#include <charconv>
#include <cstdlib>

namespace kb {

namespace {
template <class... F>
struct Visitor : F... {
    using F::operator()...;
};
// Lets Visitor{...} deduce its base classes from the lambdas passed in.
template <class... F>
Visitor(F...) -> Visitor<F...>;
}  // namespace

// Text is true only in these three spellings, so "2" is false although the int 2 is true.
bool ValueToBool(const Value& v) {
    return std::visit(
        Visitor{[](std::monostate) { return false; }, [](bool b) { return b; },
                [](int i) { return i != 0; }, [](float f) { return f != 0; },
                [](const std::string& s) { return s == "true" || s == "True" || s == "1"; },
                [](Object* o) { return o != nullptr; }},
        v);
}

int ValueToInt(const Value& v) {
    return std::visit(Visitor{[](std::monostate) { return 0; }, [](bool b) { return b ? 1 : 0; },
                              [](int i) { return i; },
                              [](float f) {
                                  // Saturate instead of overflowing on huge values.
                                  if (!(f == f)) return 0;
                                  // As a float this limit rounds to 2147483648; the next float
                                  // below, 2147483520, fits an int, so the cast further down stays
                                  // in range.
                                  if (f >= 2147483647.f) return 2147483647;
                                  if (f <= -2147483648.f) return -2147483647 - 1;
                                  return static_cast<int>(f);
                              },
                              [](const std::string& s) {
                                  // Parsing stops at the first character that does not fit, so
                                  // "12px" gives 12 and "3.9" gives 3. With no leading number, or
                                  // one too large for an int, out stays 0.
                                  int out = 0;
                                  std::from_chars(s.data(), s.data() + s.size(), out);
                                  return out;
                              },
                              [](Object*) { return 0; }},
                      v);
}

float ValueToFloat(const Value& v) {
    return std::visit(
        Visitor{[](std::monostate) { return 0.f; }, [](bool b) { return b ? 1.f : 0.f; },
                [](int i) { return static_cast<float>(i); }, [](float f) { return f; },
                [](const std::string& s) {
                    float out = 0;
                    std::from_chars(s.data(), s.data() + s.size(), out);
                    return out;
                },
                [](Object*) { return 0.f; }},
        v);
}

std::string ValueToString(const Value& v) {
    return std::visit(
        Visitor{[](std::monostate) { return std::string(); },
                [](bool b) { return std::string(b ? "true" : "false"); },
                [](int i) { return std::to_string(i); },
                [](float f) {
                    char buf[32];
                    // Writes the shortest text that reads back as the same float, such as "0.1",
                    // with no terminator, hence the end pointer.
                    auto r = std::to_chars(buf, buf + sizeof buf, f);
                    return std::string(buf, r.ptr);
                },
                [](const std::string& s) { return s; }, [](Object*) { return std::string(); }},
        v);
}

// Nothing is converted here: any alternative other than an object pointer gives null.
Object* ValueToObject(const Value& v) {
    if (auto* o = std::get_if<Object*>(&v)) return *o;
    return nullptr;
}

}  // namespace kb
