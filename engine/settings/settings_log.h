// Where settings messages go: the game's debug log when the engine has one
// linked in, otherwise standard error. One call is one line.
#pragma once

#include <string>

namespace kb::settings {

void LogLine(const std::string& line);

}  // namespace kb::settings
