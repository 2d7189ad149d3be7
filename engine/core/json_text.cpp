#include "platform/json_text.h"

namespace kb {

namespace {
// Depth is measured before parsing because the parser itself recurses per level.
bool DepthWithin(const std::string& text, int maxDepth) {
    int depth = 0;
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
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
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
    if (!DepthWithin(text, limits.maxDepth)) {
        err = "JSON nesting deeper than " + std::to_string(limits.maxDepth);
        return false;
    }
    json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        err = "not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace kb
