// Leak checking is off for this program: the system libraries behind a GL
// window (D-Bus through SDL's video, the software GL driver's threads) keep
// allocations for the life of the process that they never free and whose
// stacks the leak checker cannot unwind, so every run would fail on them. The
// render model's own tests (tests/render) keep leak checking on.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
