// Cycles a colour through `colorList` with smooth blends over `changeTime`
// seconds, in order or at random, looping or once: the police lights, a
// glowing pickup. It colours the object's own material copy, or its text or
// image when it has one.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Tramond {

class QRVAnimateColors : public Component {
    KB_TYPE(QRVAnimateColors, kb::Component)
  public:
    std::vector<Color> colorList;
    float changeTime = 1;
    bool randomColor = false;
    bool isLooping = true;
    // Also drive the emission, so a lamp glows in its colour.
    bool emission = false;

    void Start() override;
    void Update() override;
    Color current() const { return current_; }

  private:
    void Apply(Color c);
    int index_ = 0, next_ = 0;
    float clock_ = 0;
    bool done_ = false;
    Color current_;
};

}  // namespace kb::Tramond
