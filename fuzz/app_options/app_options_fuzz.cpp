// Any command line (the input's NUL bytes split it into arguments): parsing
// never crashes; a refused line says why; an accepted one holds only values
// the run can use as they are (a step a float keeps, a frame count that fits,
// finite float settings).
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    std::string err;
    auto o = kb::ParseAppOptions(args, err);
    if (!o) {
        KB_FUZZ_CHECK(!err.empty());
        return 0;
    }
    KB_FUZZ_CHECK(o->dt >= 1e-4f && o->dt <= 1.f);
    KB_FUZZ_CHECK(o->seconds < 0 || o->seconds / o->dt <= static_cast<double>(INT_MAX));
    for (const auto& s : o->sets) {
        KB_FUZZ_CHECK(!s.key.empty());
        if (s.type == kb::SettingOverride::Type::Float) KB_FUZZ_CHECK(std::isfinite(s.f));
    }
    KB_FUZZ_CHECK(o->playVehicle < 0 || o->playMode >= 0);
    return 0;
}
