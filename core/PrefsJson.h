// The saved state's JSON document: writing it in the record's member order, and
// reading a stored text defensively.
//
// What must stay true:
// - Writing gives one JSON object with the members in the record's order,
//   booleans as booleans, floats in their shortest form, the control scheme as
//   its number, and never throws.
// - Reading treats the text as outside input. A text that is too large, nested
//   too deeply, not JSON or not an object yields the defaults. Otherwise every
//   member that is present and valid is taken, in any order; a member that is
//   missing, of the wrong type or unsafe keeps its default, and unknown members
//   are ignored. Unsafe means it would make a later operation index outside the
//   record: no modes, a mode without levels, an index naming no mode or vehicle.
#pragma once

#include <cstddef>
#include <string>

#include "core/Prefs_Data.h"

namespace kb {

struct PrefsReadLimits {
    size_t maxBytes = 1u << 20;
    int maxDepth = 16;
};

std::string PrefsToJson(const Prefs_Data& prefs);

// Parses a stored text within the limits; false with `err` saying why. A raw
// NUL byte is never valid JSON and is refused here (the parser would take it
// for the end of the text and accept what came before).
bool ParsePrefsText(const std::string& text, json& out, std::string& err,
                    PrefsReadLimits limits = {});

// Returns true when the text was a usable document (some members may still
// have kept their defaults; `problems` then names them), false when it was
// unusable as a whole (`out` is then exactly `defaults`). `problems` is empty
// when everything was taken.
bool PrefsFromJson(const std::string& text, const Prefs_Data& defaults, Prefs_Data& out,
                   std::string& problems, PrefsReadLimits limits = {});

// Makes a record safe to use, resetting unsafe members to those of `fallback`
// (and clamping indices that have a safe nearest value). Returns the names of
// the members changed, comma-separated, or "" when nothing was.
std::string MakePrefsSafe(Prefs_Data& prefs, const Prefs_Data& fallback);

}  // namespace kb
