// The gradient sky with the sun's disc, behind everything drawn before it.
#include <algorithm>
#include <cmath>

#include "frontends/sdl/render/program_locations.h"
#include "frontends/sdl/render/render_math.h"
#include "frontends/sdl/render/scene_renderer.h"
#include "platform/render.h"

namespace kb {

// Fills the pixels nothing has covered yet, so it belongs after the opaque surfaces. Without a
// skybox, or with a view matrix that cannot be inverted, it draws nothing and the background
// stays.
void SceneRenderer::DrawSky(const ViewSetup& v) {
    const Material* sky = RenderSettings::skybox.get();
    if (!sky || !v.drawSky) return;
    Mat4 vp = v.proj * v.view;
    Mat4 inv;
    if (!rmath::Invert(vp, inv)) return;
    const Vec3 sunDir = plan_.sunDir();
    const Color sunColor = plan_.sunColor();
    // A black sun counts as size zero, which selects the program built without disc and glow.
    float sunSize = sunColor.r + sunColor.g + sunColor.b > 0
                        ? std::max(0.f, FloatOr(sky, "_SunSize", 0.04f))
                        : 0.f;
    bool disc = sunSize > 0;
    const SurfaceLocs::Sky& k = loc_->sky[disc ? 1 : 0];
    glUseProgram(sky_[disc ? 1 : 0]);
    glUniformMatrix4fv(k.invVP, 1, GL_FALSE, inv.m);
    Color top = ColorOr(sky, "_SkyTint", ColorOr(sky, "_Tint", {0.25f, 0.45f, 0.8f, 1}));
    Color hor = ColorOr(sky, "_HorizonColor", Lerp(top, Color::white(), 0.55f));
    Color gnd = ColorOr(sky, "_GroundColor", {0.35f, 0.33f, 0.3f, 1});
    glUniform3f(k.top, top.r, top.g, top.b);
    glUniform3f(k.horizon, hor.r, hor.g, hor.b);
    glUniform3f(k.ground, gnd.r, gnd.g, gnd.b);
    // 0.5 is the sky's resting exposure: the colours as authored.
    float exposure = std::max(0.f, FloatOr(sky, "_Exposure", 0.5f));
    glUniform1f(k.exposure, exposure);
    glUniform3f(k.sunDir, sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(k.sunColor, sunColor.r, sunColor.g, sunColor.b);
    bool fog = RenderSettings::fog && RenderSettings::fogDensity > 0;
    if (fog)
        glUniform4f(k.fog, RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                    RenderSettings::fogColor.b, RenderSettings::fogDensity);
    else
        glUniform4f(k.fog, 0, 0, 0, 0);
    if (disc) {
        // Cosines grow towards the disc's centre, so the full edge is the larger one: size 0.04
        // gives about 0.99920 for the rim and 0.99944 for full brightness.
        float cosSize = std::cos(sunSize);
        glUniform2f(k.sunEdge, cosSize, cosSize + (1 - cosSize) * 0.3f);
    }
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    // The triangle lies exactly on the far plane, at depth 1; a strict less-than would reject it
    // against a depth buffer cleared to 1.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // the full-screen triangle winds either way
    // The vertices come from gl_VertexID, but a core profile still wants a vertex array bound to
    // draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Depth writes must come back on, or later draws and even depth clears would leave the buffer
    // unchanged.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

}  // namespace kb
