// The one-line logger behind every tagged line of the ad service.
#pragma once

#include <sstream>
#include <string>

#include "platform/log.h"

namespace kb {

class Logging {
  public:
    static void Log(const std::string& text) { Debug::Log(text); }
    static void Log(const char* text) { Debug::Log(text ? text : ""); }
    // Any other value, as its text.
    template <class T>
    static void Log(const T& value) {
        std::ostringstream s;
        s << value;
        Debug::Log(s.str());
    }
};

}  // namespace kb
