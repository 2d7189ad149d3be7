// Keeps the music object playing across scene loads (a restart of the run
// does not restart the tune).
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENGlobalMusic : public Component {
    KB_TYPE(WENGlobalMusic, kb::Component)
  public:
    std::string musicTag = "Music";
    float instanceTime = 0;

    void Start() override;
};

}  // namespace kb::Zigzag
