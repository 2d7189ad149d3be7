// Runs of the kerbside executable with the autopilot: a level played from a
// given save, what the run logged and stored, and the complete panel and bus
// as they last stood (dumped every second, so the last dump before the run
// ended is the settled outcome).
#pragma once

#include <string>

#include "tests/support/kerbside_run.h"

namespace kbtest {

class AutopilotTest : public KerbsideTest {
  protected:
    static constexpr const char* kBus = "PlayerVehicle0";
    static constexpr const char* kPanel = "HUD/CompletePanel";

    // The dumps the table reads, every second for as long as a level may
    // take; the run ends when the autopilot is done, whatever is left. Both
    // may be hidden when the level ends (the off-road levels put the bus
    // away behind the complete panel), so hidden objects are dumped too.
    static Script Watch(double until = 600) {
        Script s;
        for (double t = 5; t <= until; t += 1) s.DumpAny(t, kPanel).DumpAny(t, kBus);
        return s;
    }
    // A headless autopilot run of `level` ("0:3") in this test's data folder.
    RunResult Autopilot(const std::string& level, const Script& s, const std::string& extra = "") {
        return Kerbside(s, "--autopilot --play " + level + " " + extra);
    }
    static json Component(const json& dump, const std::string& type) {
        return dump.is_object() && dump["components"].contains(type) ? dump["components"][type]
                                                                     : json();
    }
    // The last successful dump of `key` (found from the end: a long run dumps
    // hundreds of times).
    static json Last(const RunResult& r, const std::string& key) {
        const std::string find = "dump " + key + " {";
        auto at = r.out.rfind(find);
        if (at == std::string::npos) return json();
        auto end = r.out.find('\n', at);
        size_t from = at + find.size() - 1;
        return json::parse(r.out.substr(from, end == std::string::npos ? end : end - from), nullptr,
                           false);
    }
};

}  // namespace kbtest
