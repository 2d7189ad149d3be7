// What is drawn over the surfaces: weather particles and line strips.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frontends/sdl/render/line_strips.h"
#include "frontends/sdl/render/program_locations.h"
#include "frontends/sdl/render/scene_renderer.h"
#include "platform/render.h"

namespace kb {

// Draws every emitter's particles without a vertex buffer: the bound vertex array is empty, so the
// shader gets just a vertex count and the uniforms set per emitter. A zero field of view is turned
// away early because its tangent would make the pixel scale divide by zero.
void SceneRenderer::DrawWeather(const ViewSetup& v) {
    if (plan_.emitters().empty() || !v.drawWeather || v.fovY <= 0) return;
    const SurfaceLocs& l = *loc_;
    Mat4 vp = v.proj * v.view;
    glUseProgram(weather_);
    glUniformMatrix4fv(l.wViewProj, 1, GL_FALSE, vp.m);
    // Pixels covered by one world unit at distance one. A view 1080 pixels high with a 90 degree
    // field of view gives 1080 / (2 * tan 45) = 540.
    float pixelScale = static_cast<float>(v.height) / (2 * std::tan(v.fovY * 0.5f * kDeg2Rad));
    glUniform1f(l.wPixelScale, pixelScale);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are still tested against the scene's depth but write none, so they blend with each
    // other instead of cutting each other out.
    glDepthMask(GL_FALSE);
#ifndef KB_GLES
    glEnable(GL_PROGRAM_POINT_SIZE);  // flakes size themselves (always so on ES)
#endif
    glBindVertexArray(emptyVao_);
    for (ParticleEmitter* e : plan_.emitters()) {
        int n = e->visibleParticleCount();
        if (n <= 0) continue;
        Vec3 area{std::max(e->area.x, 1.f), std::max(e->area.y, 1.f), std::max(e->area.z, 1.f)};
        // A box that follows the camera is raised by a quarter of its height: with area.y = 20 it
        // reaches from 5 below the camera to 15 above it.
        Vec3 centre =
            e->followCamera ? v.position + Vec3{0, area.y * 0.25f, 0} : e->transform()->position();
        Vec3 origin = centre - area * 0.5f;
        bool snow = e->kind == ParticleKind::Snow;
        Vec3 vel = e->wind + Vec3{0, -std::max(e->fallSpeed, 0.05f), 0};
        glUniform3f(l.wOrigin, origin.x, origin.y, origin.z);
        glUniform3f(l.wArea, area.x, area.y, area.z);
        glUniform1f(l.wTime, e->simulationTime());
        glUniform3f(l.wVelocity, vel.x, vel.y, vel.z);
        // A fall speed of 10 gives 0.35; from about 25.7 upwards the streak stays at 0.9.
        glUniform1f(l.wStreak, Clamp(e->fallSpeed * 0.035f, 0.05f, 0.9f));
        glUniform1i(l.wSnow, snow ? 1 : 0);
        glUniform1f(l.wSize, std::max(e->size, 0.001f));
        glUniform4f(l.wColor, e->color.r, e->color.g, e->color.b, e->color.a);
        // Snow takes one vertex per flake; any other kind takes two, the ends of a line.
        if (snow)
            glDrawArrays(GL_POINTS, 0, n);
        else
            glDrawArrays(GL_LINES, 0, n * 2);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    // Must come back on: glClear leaves depth untouched while the mask is off, and RenderWorld
    // clears its offscreen target without setting the mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The strips are rebuilt for each view, since their vertices depend on the camera's position, and
// go out as one draw of triangles.
void SceneRenderer::DrawLines(const ViewSetup& v) {
    if (plan_.lines().empty()) return;
    std::vector<float> verts;
    for (Component* c : plan_.lines()) AppendLineStrip(c, v.position, verts);
    if (verts.empty()) return;
    const SurfaceLocs& l = *loc_;
    Mat4 vp = v.proj * v.view;
    glUseProgram(color_);
    glUniformMatrix4fv(l.cViewProj, 1, GL_FALSE, vp.m);
    glUniform3f(l.cCamPos, v.position.x, v.position.y, v.position.z);
    // Uniforms keep their values between draws, so zeros are sent when fog is off; otherwise an
    // earlier frame's fog would remain.
    if (RenderSettings::fog)
        glUniform4f(l.cFog, RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                    RenderSettings::fogColor.b, std::max(0.f, RenderSettings::fogDensity));
    else
        glUniform4f(l.cFog, 0, 0, 0, 0);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)),
                 verts.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Lifted off the road a little in depth so a strip lying on it never flickers.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.f, -4.f);
    // Seven floats make a vertex, three for attribute 0 and four for attribute 1, so 42 floats
    // draw 6 vertices, or two triangles.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 7));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace kb
