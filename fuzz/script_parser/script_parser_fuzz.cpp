// Any script text: parsing never throws; a refused script holds no action; an
// accepted one runs every action to its end without a JSON type error (each
// argument was checked when it was parsed).
#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/core/engine.h"
#include "frontends/headless/script.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kb::Engine* engine = [] {
        auto* e = new kb::Engine();
        e->ResetActiveScene("Fuzz");
        return e;
    }();
    kb::Script script;
    std::string err;
    bool parsed = false;
    try {
        parsed = script.Parse(kbfuzz::Text(data, size), err);
    } catch (const std::exception&) {
        KB_FUZZ_CHECK(false);
    }
    if (!parsed) {
        KB_FUZZ_CHECK(script.size() == 0 && !err.empty());
        return 0;
    }
    try {
        // Far past the last action's time, so every action runs.
        while (!script.finished() && script.RunDue(1e300)) {
        }
    } catch (const std::exception&) {
        KB_FUZZ_CHECK(false);
    }
    (void)engine;
    return 0;
}
