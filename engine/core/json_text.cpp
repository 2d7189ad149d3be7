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
// " at line L, column C" of the byte the parser stopped at (counted from 1,
// as an editor counts them); nothing when it points past the text.
std::string Place(const std::string& text, size_t byte) {
    if (byte == 0 || byte > text.size() + 1) return {};
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return " at line " + std::to_string(line) + ", column " + std::to_string(column);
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
    // The parser's own message is not used: it quotes the bytes it read, and
    // those are outside input (any bytes at all) going into the log.
    json parsed;
    try {
        parsed = json::parse(text);
    } catch (const json::parse_error& e) {
        err = "not valid JSON" + Place(text, e.byte);
        return false;
    } catch (const json::exception&) {
        err = "not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace kb
