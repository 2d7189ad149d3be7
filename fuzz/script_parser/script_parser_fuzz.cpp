// Any script text: parsing never throws; a refused script holds no action; an
// accepted one runs every action it reaches without a JSON type error (each
// argument was checked when it was parsed).
#include <algorithm>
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
        // Time must pass for a wait whose condition never holds to run out
        // (at one fixed moment it holds the script for ever): each call is
        // later than the one before, doubling, so the longest wait a script
        // can name is over within a bounded number of calls.
        double t = 1;
        for (int call = 0; call < 2100 && !script.finished() && script.RunDue(t); ++call)
            t = std::min(t * 2 + 61, 1e300);
    } catch (const std::exception&) {
        KB_FUZZ_CHECK(false);
    }
    (void)engine;
    return 0;
}
