// The sun's shadow map: depth from the sun over the area FramePlan works out,
// drawn by the items and the static batches that cast shadows.
#include <algorithm>

#include "frontends/sdl/render/program_locations.h"
#include "frontends/sdl/render/render_math.h"
#include "frontends/sdl/render/scene_renderer.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

// Makes the map again when its size changes, then redraws it only when the schedule says so;
// otherwise the earlier map stays in use. After drawing, the shadow framebuffer, its viewport and
// disabled culling are left set, so the next pass must set its own.
void SceneRenderer::ShadowPass(const ViewSetup& v) {
    const QualityLevel& q = QualitySettings::current();
    // A software rasteriser fills a quarter of the texels for the same shadow.
    int size = software_ ? std::min(q.shadowResolution, 1024) : q.shadowResolution;
    if (size != shadowSize_) {
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Compare mode is what lets the surface shader read this through a sampler2DShadow: it
        // gets the share of texels that pass, with 1 for lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        // With depth as the only attachment, draw and read buffers are set to none, since desktop
        // GL can otherwise call the framebuffer incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::Log("Renderer: no shadow map on this driver; shadows off");
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTex_);
            shadowFbo_ = shadowTex_ = 0;
        }
        // Stored after a failure too, so an unsupported size is not tried again every frame, only
        // when the size changes.
        shadowSize_ = size;
        shadowSchedule_.valid = false;
    }
    if (!shadowFbo_) {
        shadowOn_ = false;
        return;
    }
    const ShadowArea area = FramePlan::ShadowAreaFor(v, plan_.sunDir(), q.shadowDistance, size);
    if (!shadowSchedule_.Due(software_, plan_.ShadowCasters(), plan_.sunDir(), area)) return;
    // Updated only together with the map: a kept map must be read with the matrix it was drawn
    // with.
    shadowMat_ = area.lookup;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    // A scissor left on would limit the clear as well as the drawing.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both sides cast, so open or single-sided meshes throw a shadow whichever way they face the
    // sun.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the sun, more on steep slopes, so that lit faces do not
    // shadow themselves in stripes.
    glPolygonOffset(2.f, 4.f);
    glUseProgram(depth_);
    glUniformMatrix4fv(loc_->dViewProj, 1, GL_FALSE, area.lightViewProj.m);
    rmath::Plane planes[6];
    rmath::FrustumPlanes(area.lightViewProj, planes);
    for (const DrawItem& it : plan_.items()) {
        // The map stores only depth, so a see-through item would cast a fully dark shadow.
        if (!it.renderer->castShadows || it.transparent) continue;
        if (!rmath::SphereVisible(planes, it.center, it.radius)) continue;
        glUniformMatrix4fv(loc_->dModel, 1, GL_FALSE, it.world.m);
        // Shadows are soft at the map's resolution: the middle detail is plenty.
        for (const Part& p : Gpu(*it.model->detail[1]).parts) {
            glBindVertexArray(p.vao);
            glDrawElements(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
    }
    // Batches are in world space already.
    const Mat4 identity;
    glUniformMatrix4fv(loc_->dModel, 1, GL_FALSE, identity.m);
    for (const auto& b : plan_.batches().batches()) {
        if (!b->castShadows || b->gpu < 0) continue;
        if (!rmath::BoxVisible(planes, b->center, b->halfSize)) continue;
        // As planned: the middle detail, as items cast theirs.
        const GpuMesh& g = gpuBatches_[static_cast<size_t>(b->gpu)].mesh[0];
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        ++stats_.batchDraws;
    }
    // Left on, the offset would shift the depths of later filled triangles too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

}  // namespace kb
