// Maps resource names to files under the content folder. Names come from data
// and from saved state, so they are outside input: a name that is absolute,
// climbs with "..", holds a backslash or a NUL, or resolves (through links)
// outside the content folder is refused.
#pragma once

#include <optional>
#include <string>

namespace kb {

std::optional<std::string> ContentPath(const std::string& contentDir, const std::string& resource);
// Reads a content file whole; false with `err` naming the resource on failure.
bool ReadContentFile(const std::string& resource, std::string& out, std::string& err);

}  // namespace kb
