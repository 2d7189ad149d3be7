// The system's graphics and sound libraries keep allocations for the life of
// the process (driver caches, loader tables). With the leak checker on (the
// developer and CI builds), those are not our leaks; everything of ours is
// still checked. The checker reads this list before main.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGL\n"
           "leak:libGLX\n"
           "leak:libEGL\n"
           "leak:libgallium\n"
           "leak:_dri.so\n"
           "leak:libLLVM\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libpulse\n"
           "leak:libasound\n"
           "leak:libSDL2\n";
}
