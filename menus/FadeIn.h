// A fill-and-alpha effect on an image: the alpha of Tempcolor is driven by an
// inverse interpolation each frame, and on the first frame the fill grows.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class FadeIn : public Component {
    KB_TYPE(FadeIn, kb::Component)
  public:
    float time = 1;  // a rate
    float delay = 0;
    Ref<Image> img;
    Color Tempcolor = Color::white();
    float delayTemp = 0;
    bool isOnce = false;
    bool tempDone = false;

    void Awake() override;
    void Update() override;
    void ChangeValue(float value);

    // (v - p) / (q - p) clamped to 0..1; 0 when p equals q.
    static float IL(float p, float q, float v);
};

}  // namespace kb
