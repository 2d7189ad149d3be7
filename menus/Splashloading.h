// The first scene's splash texts: dots every 0.5 s and a phase text every 1.5 s,
// both cycling until the object is hidden.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class Splashloading : public Component {
    KB_TYPE(Splashloading, kb::Component)
  public:
    std::string Text1 = "LOADING ASSETS";
    std::string Text2 = "OPTIMIZING ASSETS";
    std::string Text3 = "PREPARING INTERFACE";
    std::string Text4 = "ALMOST DONE";
    Ref<Text> Assetloadingtext;
    Ref<Text> LOADINDOT;
    int dot = 0;
    int index = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Dots();
    void Phase();
};

}  // namespace kb
