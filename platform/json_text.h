// JSON text from outside the program (saved state, content files, scripts):
// parsed defensively, so a hostile or broken text is a clear error and never a
// crash, a stack overflow or an unbounded allocation.
#pragma once

#include <cstddef>
#include <string>

#include "platform/reflect.h"

namespace kb {

struct JsonLimits {
    size_t maxBytes = 4u << 20;  // larger texts are refused before parsing
    int maxDepth = 64;           // nesting of arrays and objects
    // Members of any one object: objects keep their members in order, so each
    // new member is looked up among the ones before it and a text with a huge
    // object would take quadratic time to read.
    size_t maxMembers = 4096;
};

// Parses `text` into `out`; false with `err` saying why (size, NUL, depth,
// members, syntax).
bool ParseJsonText(const std::string& text, json& out, std::string& err, JsonLimits limits = {});

// A plain record (KB_RECORD + KB_REFLECT) from and to JSON text. Reading fills
// only the members present; missing members keep their values; on any error the
// record is left exactly as it was.
template <class R>
bool RecordFromJson(const std::string& text, R& rec, std::string& err, JsonLimits limits = {}) {
    json j;
    if (!ParseJsonText(text, j, err, limits)) return false;
    if (!j.is_object()) {
        err = "expected a JSON object";
        return false;
    }
    R copy = rec;
    if (!FromJsonValue(copy, j, err)) return false;
    rec = std::move(copy);
    return true;
}

template <class R>
std::string RecordToJson(const R& rec) {
    return ToJsonValue(rec).dump();
}

}  // namespace kb
