// Loads the named scene at once after a delay.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Sceneload : public Component {
    KB_TYPE(Sceneload, kb::Component)
  public:
    std::string Scenename;
    float Delay = 3;

    void Start() override;
    void LoadScene();
};

}  // namespace kb
