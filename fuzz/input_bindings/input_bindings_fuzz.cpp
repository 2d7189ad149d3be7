// Any bindings text: reading never crashes; a refused text leaves the
// bindings exactly as they were and says why; an accepted one holds only
// values in their ranges, names that are not empty, and no binding of nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/device/input_bindings.h"
#include "fuzz/support/fuzz_support.h"

namespace {

std::string Fingerprint(const kb::InputBindings& b) {
    std::string s;
    for (const auto& button : b.buttons) {
        s += button.name + ":";
        for (const auto& k : button.keys) s += k + ",";
        for (const auto& p : button.pad) s += p + ",";
        s += ";";
    }
    for (const auto& a : b.axes) s += a.name + "|" + std::to_string(a.stick.size()) + ";";
    s += std::to_string(b.tilt.amount) + std::to_string(b.axisThreshold);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kb::InputBindings b = kb::InputBindings::Defaults();
    const std::string before = Fingerprint(b);
    std::string err;
    if (!kb::ParseInputBindings(kbfuzz::Text(data, size), b, err)) {
        KB_FUZZ_CHECK(!err.empty());
        KB_FUZZ_CHECK(Fingerprint(b) == before);
        return 0;
    }
    KB_FUZZ_CHECK(std::isfinite(b.tilt.amount) && b.tilt.amount >= 0 && b.tilt.amount <= 1);
    KB_FUZZ_CHECK(std::isfinite(b.axisThreshold) && b.axisThreshold >= 0 && b.axisThreshold <= 1);
    for (const auto& button : b.buttons) {
        KB_FUZZ_CHECK(!button.name.empty());
        KB_FUZZ_CHECK(!button.keys.empty() || !button.pad.empty());
        KB_FUZZ_CHECK(b.Find(button.name) != nullptr);
    }
    for (const auto& a : b.axes) KB_FUZZ_CHECK(b.FindAxis(a.name) != nullptr);
    return 0;
}
