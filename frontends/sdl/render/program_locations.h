// Uniform locations of the scene renderer's programs other than the surface
// ones, shared by the files of its passes (not part of its interface).
#pragma once

#include <epoxy/gl.h>

#include "frontends/sdl/render/scene_renderer.h"

namespace kb {

struct SceneRenderer::SurfaceLocs {
    GLint dModel, dViewProj;
    struct Sky {
        GLint invVP, top, horizon, ground, exposure, sunDir, sunColor, fog, sunEdge;
    } sky[2];  // without and with the sun's disc
    GLint wViewProj, wOrigin, wArea, wTime, wVelocity, wStreak, wSnow, wSize, wPixelScale, wColor,
        wSnowFS;
    GLint cViewProj, cCamPos, cFog;
};

}  // namespace kb
