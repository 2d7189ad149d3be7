// The cross-promotion links and their icons, on the registry object
// (Toolbox::AdIconHandler). It holds data only.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class AdIconHandler : public Component {
    KB_TYPE(AdIconHandler, kb::Component)
  public:
    std::vector<std::string> GameLinks;
    std::vector<std::string> GameIcon;  // sprite names, one per link
};

}  // namespace kb
