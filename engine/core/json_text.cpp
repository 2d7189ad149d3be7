#include "platform/json_text.h"

#include <cstdint>
#include <vector>

namespace kb {

namespace {
// The shape is measured before parsing because the parser itself recurses per
// level and looks every new member up among the earlier ones.
bool ShapeWithin(const std::string& text, const JsonLimits& limits, std::string& err) {
    // One entry per open array (-1) or object (its member count so far).
    std::vector<int64_t> open;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (static_cast<int64_t>(open.size()) >= limits.maxDepth) {
                err = "JSON nesting deeper than " + std::to_string(limits.maxDepth);
                return false;
            }
            open.push_back(c == '{' ? 0 : -1);
        } else if (c == ']' || c == '}') {
            if (!open.empty()) open.pop_back();
        } else if (c == ':' && !open.empty() && open.back() >= 0) {
            if (static_cast<size_t>(++open.back()) > limits.maxMembers) {
                err = "a JSON object with more than " + std::to_string(limits.maxMembers) +
                      " members";
                return false;
            }
        }
    }
    return true;
}
}  // namespace

bool ParseJsonText(const std::string& text, json& out, std::string& err, JsonLimits limits) {
    if (text.size() > limits.maxBytes) {
        err = "JSON text of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
              std::to_string(limits.maxBytes);
        return false;
    }
    // A NUL byte is never valid JSON; the parser would stop reading at it and
    // accept what came before.
    if (text.find('\0') != std::string::npos) {
        err = "JSON text holds a NUL byte";
        return false;
    }
    if (!ShapeWithin(text, limits, err)) return false;
    json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        err = "not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace kb
