// The lit surface shader in the feature sets a frame asks for, built on first
// use and kept. A feature left out costs nothing per pixel, which matters most
// on a software rasteriser where every pixel runs every instruction.
//
// What must stay true:
// - The plain variants (no feature, each light count) are built by Init, so a
//   driver that cannot build the shader at all is known at start; only the
//   one without lamps is kept, the others are built again when asked for.
// - A variant that fails to build is logged once and stands in with the plain
//   variant of its light count: the surface is still drawn, only simpler.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <set>
#include <string>

namespace kb {

namespace surface {
// Bits of a variant's key; the point-light count sits above them.
enum Feature : unsigned {
    kUnlit = 1u << 0,        // base colour (and emission, fog) only
    kShadow = 1u << 1,       // the sun's shadow map
    kFog = 1u << 2,          // exponential-squared fog
    kSpecular = 1u << 3,     // highlights from the sun and the lamps
    kEmission = 1u << 4,     // emission colour times its map
    kLightmapTex = 1u << 5,  // a baked light map's texture
    kTexture = 1u << 6,      // a main texture (without one the colour alone)
    kVertexLit = 1u << 7,    // sun and sky light per vertex (only without lamps,
                             // shadow or highlights, and on one-sided surfaces)
    kVertexColor = 1u << 8,  // a colour per vertex times the material's (merged
                             // static scenery of several materials)
};
constexpr unsigned kLightShift = 9;
constexpr unsigned kFeatureMask = (1u << kLightShift) - 1;
constexpr int kLightCounts[] = {0, 2, 4, 8};

// The smallest variant count that holds `lights` lamps (the largest if none does).
int LightSlots(int lights);
inline unsigned Key(unsigned features, int lightSlots) {
    return (features & kFeatureMask) | (static_cast<unsigned>(lightSlots) << kLightShift);
}
inline int SlotsOf(unsigned key) {
    return static_cast<int>(key >> kLightShift);
}
// The #define lines that select a variant.
std::string Defines(unsigned key);
}  // namespace surface

struct SurfaceProgram {
    GLuint id = 0;
    unsigned key = 0;
    // Which view's uniforms the program holds: a program switched to within a
    // view gets them once.
    unsigned viewStamp = 0;
    GLint model = -1, viewProj = -1, normalMat = -1, shadowMat = -1, uv = -1, lmuv = -1, color = -1,
          emission = -1, sunDir = -1, sunColor = -1, ambient = -1, lightPos = -1, lightColor = -1,
          lightDir = -1, camPos = -1, fog = -1, gloss = -1, lightmapTint = -1;
};

class SurfacePrograms {
  public:
    SurfacePrograms() = default;
    ~SurfacePrograms() = default;
    SurfacePrograms(const SurfacePrograms&) = delete;
    SurfacePrograms& operator=(const SurfacePrograms&) = delete;

    // Needs a current context. False with `err` when the plain shader does not build.
    bool Init(std::string& err);
    // Deletes every program (the context must still be current).
    void Release();
    // The program of `key`; never null after a successful Init.
    SurfaceProgram* Get(unsigned key);

  private:
    SurfaceProgram* Build(unsigned key, std::string& err);

    std::map<unsigned, SurfaceProgram> programs_;
    std::map<unsigned, unsigned> standIns_;  // failed key -> the plain key used instead
};

}  // namespace kb
