// Decorative tweens on an interface element, started each time it is shown:
// a move of its anchored position, per-axis rotations, a scale and an endless
// back-and-forth of its image's alpha, each after its own delay (named
// scheduled calls, so showing the element again schedules them again).
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/tween.h"

namespace kb {

struct Positions {
    KB_RECORD(Positions)
    bool setLoopClamp = false;
    Vec3 EndPos;
    float time = 1;
    float delay = 0;
    std::string easeType = "Linear";
};
struct Rotations {
    KB_RECORD(Rotations)
    Vec3 EndRotation;
    float time = 1;
    float delay = 0;
    std::string easeType = "Linear";
};
struct Scaling {
    KB_RECORD(Scaling)
    Vec3 EndScale = Vec3::one();
    float time = 1;
    float delay = 0;
    std::string easeType = "Linear";
};
struct Alpha {
    KB_RECORD(Alpha)
    float Start = 0;
    float End = 1;
    float time = 1;
    float delay = 0;
    std::string easeType = "Linear";
};

class UITweenAnimationHandler : public Component {
    KB_TYPE(UITweenAnimationHandler, kb::Component)
  public:
    bool EnableMove = false;
    bool EnableRotation = false;
    bool EnableScale = false;
    bool EnableAlpha = false;
    Positions _positions;
    Rotations _rotations;
    Scaling _scaling;
    Alpha _alpha;

    void OnEnable() override;
    void OnDisable() override;
    void MoveTween();
    void RotateTween();
    void ScaleTween();
    void AlphaTween();
};

}  // namespace kb
