// Gives scenery a random turn, size and colour when it appears, so a few
// templates make a varied roadside.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb::Zigzag {

class WENRandomizeTransform : public Component {
    KB_TYPE(WENRandomizeTransform, kb::Component)
  public:
    Vec2 rotationRangeX{0, 360}, rotationRangeY{0, 360}, rotationRangeZ{0, 360};
    Vec2 scaleRangeX{1, 1.3f}, scaleRangeY{1, 1.3f}, scaleRangeZ{1, 1.3f};
    bool uniformScale = true;
    std::vector<Color> colorList;

    void Start() override;
};

}  // namespace kb::Zigzag
