/*
 * Picks the sink for settings messages at compile time, not per call.
 */
#include "engine/settings/settings_log.h"

#if KB_SETTINGS_HAVE_DEBUG_LOG
#include "platform/log.h"
#else
#include <cstdio>
#endif

namespace kb::settings {

void LogLine(const std::string& line) {
#if KB_SETTINGS_HAVE_DEBUG_LOG
    Debug::Log(line);
#else
    // The fixed format keeps percent signs in a key literal.
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

}  // namespace kb::settings
