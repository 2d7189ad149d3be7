// Words the start hint for the platform it runs on: a click on the desktop,
// a tap on a phone, a button on a console.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENTextByPlatform : public Component {
    KB_TYPE(WENTextByPlatform, kb::Component)
  public:
    std::string computerText = "CLICK TO START";
    std::string mobileText = "TAP TO START";
    std::string consoleText = "PRESS 'A' TO START";

    void Start() override;
};

}  // namespace kb::Zigzag
