// One view to draw: what a camera (or a minimap) asks of the scene renderer.
#pragma once

#include "platform/math.h"

namespace kb {

// A view to draw: matrices, where it lands in the render target, what it clears to.
struct ViewSetup {
    Mat4 view, proj;
    Vec3 position, forward{0, 0, 1};
    float fovY = 60;  // degrees, 0 for orthographic
    float farPlane = 1000;
    int x = 0, y = 0, width = 1, height = 1;  // pixels in the target
    Color clearColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;
    bool drawSky = true;
    bool drawWeather = true;
};

}  // namespace kb
