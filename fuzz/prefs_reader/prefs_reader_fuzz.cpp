// Any stored "Prefs" text: reading never crashes, always leaves a record that
// every progress operation can use, and what is written next reads back whole
// and unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/DB.h"
#include "core/PrefsJson.h"

namespace {

const kb::Prefs_Data& Defaults() {
    static const kb::Prefs_Data d = [] {
        kb::Prefs_Data p = kb::DB::MinimalRecord();
        p.gamedata.push_back(p.gamedata[0]);
        p.gamedata[1].levelUnlocked = {true, false, false};
        p.gamedata[1].levelstar = {0, 0, 0};
        p.vehiclesUnlocked = {true, false, false};
        return p;
    }();
    return d;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kb::Prefs_Data rec;
    std::string problems;
    kb::PrefsFromJson(text, Defaults(), rec, problems);

    // The record is safe to use.
    Check(!rec.gamedata.empty() && !rec.vehiclesUnlocked.empty());
    Check(rec.Get_LengthOfLevelsOfCurrentGameMode() >= 1);
    const int last = rec.Get_LastSelectedLevelOfCurrentGameMode();
    Check(last >= 0 && last < rec.Get_LengthOfLevelsOfCurrentGameMode());
    Check(rec.lastSelectedVehicle >= 0 &&
          rec.lastSelectedVehicle < static_cast<int>(rec.vehiclesUnlocked.size()));
    rec.Get_LevelStarsOfCurrentGameMode(last);
    rec.Unlock_NextLevelOfCurrentGameMode();
    rec.Change_LastSelectedLevelOfCurrentGameMode(1);

    // The next save reads back whole and writes the same text again.
    const std::string out = kb::PrefsToJson(rec);
    kb::Prefs_Data back;
    std::string again;
    Check(kb::PrefsFromJson(out, Defaults(), back, again));
    Check(again.empty());
    Check(kb::PrefsToJson(back) == out);
    return 0;
}
