/*
 * Turns a variant key into a linked GL program and remembers it, so a surface costs a compile only
 * the first time its mix of features and lamp count is drawn. A key becomes a block of #define
 * lines put before the shared shader sources, and the program is stored under that key with its
 * uniform locations. Init has to succeed before Get is called, because Get's last resort is the
 * plain program without lamps that Init leaves behind. All of it needs the GL context current.
 */
#include "frontends/sdl/render/surface_programs.h"

#include <iterator>

#include "frontends/sdl/render/gl.h"
#include "frontends/sdl/render/shaders.h"
#include "platform/log.h"

namespace kb {

namespace surface {

// Relies on kLightCounts rising: 3 lamps give 4 slots, 5 give 8, and 12 also give 8.
int LightSlots(int lights) {
    for (int n : kLightCounts)
        if (n >= lights) return n;
    return kLightCounts[std::size(kLightCounts) - 1];
}

std::string Defines(unsigned key) {
    auto on = [&](Feature f) { return (key & f) ? "1" : "0"; };
    bool unlit = key & kUnlit;
    int lights = unlit ? 0 : SlotsOf(key);
    bool specular = !unlit && (key & kSpecular);
    bool shadow = !unlit && (key & kShadow);
    // Per-vertex light gives way to anything that needs per-pixel work, so a key with kVertexLit
    // and 2 lamps still yields KB_VERTEX_LIT 0.
    bool vertexLit = !unlit && (key & kVertexLit) && lights == 0 && !shadow && !specular;
    // The world position feeds the lamps, the highlights and the fog.
    bool world = lights > 0 || specular || (key & kFog);
    std::string d;
    d += "#define KB_UNLIT " + std::string(on(kUnlit)) + "\n";
    d += "#define KB_SHADOW " + std::string(unlit ? "0" : on(kShadow)) + "\n";
    d += "#define KB_FOG " + std::string(on(kFog)) + "\n";
    d += "#define KB_SPECULAR " + std::string(specular ? "1" : "0") + "\n";
    d += "#define KB_EMISSION " + std::string(on(kEmission)) + "\n";
    d += "#define KB_LIGHTMAP_TEX " + std::string(unlit ? "0" : on(kLightmapTex)) + "\n";
    d += "#define KB_TEXTURE " + std::string(on(kTexture)) + "\n";
    d += "#define KB_LIGHTS " + std::to_string(lights) + "\n";
    d += "#define KB_NEEDS_WORLD " + std::string(world ? "1" : "0") + "\n";
    d += "#define KB_VERTEX_LIT " + std::string(vertexLit ? "1" : "0") + "\n";
    d += "#define KB_VERTEX_COLOR " + std::string(on(kVertexColor)) + "\n";
    return d;
}

}  // namespace surface

bool SurfacePrograms::Init(std::string& err) {
    Release();
    for (int n : surface::kLightCounts)
        if (!Build(surface::Key(0, n), err)) return false;
    // Known to build; only the last stand-in is kept. A frame rarely draws a
    // plain variant with lamps, and each kept program costs a software
    // rasteriser megabytes of compiled code.
    for (int n : surface::kLightCounts) {
        // Key 0 must survive, since Get falls back to it without checking that it exists.
        if (n == 0) continue;
        auto it = programs_.find(surface::Key(0, n));
        glDeleteProgram(it->second.id);
        programs_.erase(it);
    }
    return true;
}

void SurfacePrograms::Release() {
    for (auto& [k, p] : programs_)
        if (p.id) glDeleteProgram(p.id);
    programs_.clear();
    standIns_.clear();
}

SurfaceProgram* SurfacePrograms::Get(unsigned key) {
    // Map nodes don't move, so a pointer handed out earlier stays valid while other variants are
    // added, until Release.
    if (auto it = programs_.find(key); it != programs_.end()) return &it->second;
    if (auto s = standIns_.find(key); s != standIns_.end()) return &programs_.at(s->second);
    std::string err;
    if (SurfaceProgram* p = Build(key, err)) return p;
    // With fog and 4 lamps the key is 2052 and its plain key 2048; if that fails too, 0 is used.
    unsigned plain = surface::Key(0, surface::SlotsOf(key));
    std::string plainErr;
    if (!programs_.count(plain) && !Build(plain, plainErr)) plain = surface::Key(0, 0);
    Debug::Log("Renderer: surface variant " + std::to_string(key) + " not built (" + err +
               "): drawn without its extras");
    // Remembered so that a failing variant is not compiled again at every draw.
    standIns_[key] = plain;
    return &programs_.at(plain);
}

SurfaceProgram* SurfacePrograms::Build(unsigned key, std::string& err) {
    std::string defines = surface::Defines(key);
    std::string vs = defines + shaders::kSurfaceVS;
    std::string fs = defines + shaders::kSurfaceFS;
    GLuint id = gl::BuildProgram(vs.c_str(), fs.c_str(), err);
    if (!id) return nullptr;
    SurfaceProgram p;
    p.id = id;
    p.key = key;
    // A uniform the variant compiles out gives -1, which glUniform calls silently ignore, so
    // callers can set it regardless.
    auto u = [id](const char* n) { return glGetUniformLocation(id, n); };
    p.model = u("uModel");
    p.viewProj = u("uViewProj");
    p.normalMat = u("uNormalMat");
    p.shadowMat = u("uShadowMat");
    p.uv = u("uUV");
    p.lmuv = u("uLMUV");
    p.color = u("uColor");
    p.emission = u("uEmission");
    p.sunDir = u("uSunDir");
    p.sunColor = u("uSunColor");
    p.ambient = u("uAmbient");
    p.lightPos = u("uLightPos");
    p.lightColor = u("uLightColor");
    p.lightDir = u("uLightDir");
    p.camPos = u("uCamPos");
    p.fog = u("uFog");
    p.gloss = u("uGloss");
    p.lightmapTint = u("uLightmapTint");
    // Sampler units are set once here, as they stay with the program; they must match the texture
    // units the surface pass binds.
    glUseProgram(id);
    glUniform1i(u("uTex"), 0);
    glUniform1i(u("uEmissionTex"), 1);
    glUniform1i(u("uLightmap"), 2);
    glUniform1i(u("uShadowMap"), 3);
    glUseProgram(0);
    return &(programs_[key] = p);
}

}  // namespace kb
