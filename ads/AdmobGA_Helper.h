// The ad-event sink: each ad event becomes a short name written as one line to
// the debug log. No ad event goes to the analytics SDK; the names exist for
// reading logs.
//
// What must stay true: a name is "Admob_" + format code + "_" + step + "_" + tier
// (H_Ecpm, M_Ecpm, L_Ecpm), apart from the fixed names and the members that have
// no name, which write nothing. InterstialOffline writes its own tagged line.
#pragma once

#include <string>

#include "ads/AdmobGAEvents.h"

namespace kb {

class AdmobGA_Helper {
  public:
    // Writes the event's name through LogGAEvent; nothing for unnamed events.
    static void GA_Log(AdmobGAEvents event);
    // Writes the text as one line to the debug log.
    static void LogGAEvent(const std::string& text);
    // The event's name; "" for events without one (and for InterstialOffline,
    // whose line is written directly).
    static const char* NameOf(AdmobGAEvents event);
};

}  // namespace kb
