// Shader sources of the scene renderer and the interface drawer, in the subset
// shared by GLSL 3.30 core and GLSL ES 3.00 (the prelude adds the version).
#pragma once

namespace kb::shaders {

constexpr int kMaxLights = 8;

// Lit and unlit surfaces: sun with shadow map, hemispheric ambient, point and
// spot lights, emission, light-map tint, exponential-squared fog.
extern const char* kSurfaceVS;
extern const char* kSurfaceFS;
// Depth only, for the sun's shadow map.
extern const char* kDepthVS;
extern const char* kDepthFS;
// Gradient sky on a full-screen triangle, with the sun's disc and glow when
// KB_SUN_DISC is 1.
extern const char* kSkyVS;
extern const char* kSkyFS;
// Rain streaks (lines) and snow flakes (points), positions made from the vertex id.
extern const char* kWeatherVS;
extern const char* kWeatherFS;
// Coloured ribbons (line strips) and other unlit vertex-coloured geometry.
extern const char* kColorVS;
extern const char* kColorFS;
// A texture stretched over the window (the 3D view at a lower render size).
extern const char* kBlitVS;
extern const char* kBlitFS;
// Interface quads: colour times texture, or signed-distance text when KB_TEXT is 1.
extern const char* kUiVS;
extern const char* kUiFS;

}  // namespace kb::shaders
