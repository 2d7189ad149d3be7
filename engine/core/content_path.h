// Maps resource names to files under the content folder. Names come from data
// and from saved state, so they are outside input: a name that is absolute,
// climbs with "..", holds a backslash or a NUL, or resolves (through links)
// outside the content folder is refused.
//
// Every reader of content goes through ReadContentFile and, for JSON, parses
// with ContentJsonLimits(): one set of limits for all of them. A file larger
// than the limit is refused from its size, before any of it is read; only
// regular files are opened (a named pipe would block the game for ever).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/json_text.h"

namespace kb {

// The largest JSON content file (scenes, prefabs, data, the catalog).
inline constexpr size_t kMaxContentTextBytes = 8u << 20;
// The largest binary content file (images, sounds, models).
inline constexpr size_t kMaxContentBinaryBytes = 64u << 20;

// The limits every JSON content text is parsed within.
JsonLimits ContentJsonLimits();

std::optional<std::string> ContentPath(const std::string& contentDir, const std::string& resource);
// Reads a content file whole; false with `err` naming the resource on failure
// (refused name, missing, not a regular file, larger than `maxBytes`).
bool ReadContentFile(const std::string& resource, std::string& out, std::string& err,
                     size_t maxBytes = kMaxContentTextBytes);
// The same for a file named by its path (a model's buffers, found beside it).
bool ReadRegularFile(const std::string& path, const std::string& shownName, std::string& out,
                     std::string& err, size_t maxBytes);
// Parses a JSON content text within the content limits; `err` names the file.
bool ParseContentJson(const std::string& resource, const std::string& text, json& out,
                      std::string& err);

}  // namespace kb
