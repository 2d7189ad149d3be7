// The lit (and unlit) surfaces of a view: items and static batches in the
// order FramePlan gives, each with its material's shader variant and lamps.
#include <algorithm>
#include <chrono>

#include "frontends/sdl/render/render_math.h"
#include "frontends/sdl/render/scene_renderer.h"
#include "platform/render.h"

namespace kb {

namespace {
// The least light a map view gets (see BeginSurfaces).
constexpr Color kMapAmbient{0.5f, 0.52f, 0.56f, 1};
constexpr float kMapSun = 0.55f;
}  // namespace

void SceneRenderer::UseSurface(unsigned key) {
    SurfaceProgram* p = programs_.Get(key);
    if (p != prog_) {
        glUseProgram(p->id);
        prog_ = p;
    }
    if (p->viewStamp == viewStamp_) return;
    p->viewStamp = viewStamp_;
    const SurfaceView& sv = view_;
    const Vec3 sunDir = plan_.sunDir();
    const Color sunColor = sv.sunColor;
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, sv.viewProj.m);
    glUniformMatrix4fv(p->shadowMat, 1, GL_FALSE, shadowMat_.m);
    glUniform3f(p->sunDir, sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(p->sunColor, sunColor.r, sunColor.g, sunColor.b);
    const Color amb = sv.ambient;
    glUniform3f(p->ambient, amb.r, amb.g, amb.b);
    glUniform3f(p->camPos, sv.camPos.x, sv.camPos.y, sv.camPos.z);
    glUniform4fv(p->fog, 1, sv.fog);
}

void SceneRenderer::BindSurface(const Material* m, const SurfaceSource& s, int lightSlots) {
    // The variant first: which extras this surface needs decides the program
    // the uniforms below go to.
    unsigned features = view_.features;
    if (!s.receiveShadows) features &= ~surface::kShadow;
    if (IsUnlit(m)) features |= surface::kUnlit;
    // Merged or not, a surface multiplies in a colour per vertex: one program
    // serves both (each costs a software rasteriser megabytes of compiled
    // code), and a mesh without colours reads white from the constant below.
    features |= surface::kVertexColor;
    float gloss = Clamp01(FloatOr(m, "_Glossiness", 0.15f));
    if (gloss > 0 && view_.specular) features |= surface::kSpecular;
    Color e = ColorOr(m, "_EmissionColor", Color::black());
    bool glows = e.r > 0 || e.g > 0 || e.b > 0;
    if (glows) features |= surface::kEmission;
    const LightmapData* lightmap = nullptr;
    if (s.lightmapIndex >= 0 &&
        s.lightmapIndex < static_cast<int>(LightmapSettings::lightmaps.size()))
        lightmap = &LightmapSettings::lightmaps[static_cast<size_t>(s.lightmapIndex)];
    const bool lightmapTex = lightmap && !lightmap->lightmapColor.empty();
    if (lightmapTex) features |= surface::kLightmapTex;
    GLuint tex = s.partTexture;
    if (m && !m->mainTexture().empty()) tex = textures_.Get(m->mainTexture()).id;
    // No texture (or one that did not load and stands in as white): the
    // colour alone, without a texture fetch per pixel.
    if (tex && tex != textures_.White().id) features |= surface::kTexture;
    // Per-vertex light where nothing needs the normal per pixel; a two-sided
    // surface does (its back faces turn the normal round).
    if (view_.vertexLighting && lightSlots == 0 && !IsTwoSided(m) &&
        !(features & (surface::kShadow | surface::kSpecular | surface::kUnlit)))
        features |= surface::kVertexLit;
    UseSurface(surface::Key(features, lightSlots));
    // Set per draw: after a draw from a colour array the constant is undefined.
    if (!s.merged) glVertexAttrib4f(3, 1, 1, 1, 1);
    const SurfaceProgram& l = *prog_;
    if (lightSlots > 0 && !(features & surface::kUnlit)) {
        glUniform4fv(l.lightPos, lightSlots, slots_.pos);
        glUniform4fv(l.lightColor, lightSlots, slots_.col);
        glUniform4fv(l.lightDir, lightSlots, slots_.dir);
    }

    Color c = s.merged ? Color::white() : m ? m->mainColor() : s.partColor;
    glUniform4f(l.color, c.r, c.g, c.b, c.a);
    Vec2 scale{1, 1}, offset{0, 0};
    if (m && !s.merged) {
        scale = m->mainTextureScale();
        offset = m->mainTextureOffset();
    }
    if (!tex) tex = textures_.White().id;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform4f(l.uv, scale.x, scale.y, offset.x, offset.y);
    if (glows) {
        glUniform3f(l.emission, e.r, e.g, e.b);
        glActiveTexture(GL_TEXTURE1);
        std::string emap = m->GetTexture("_EmissionMap");
        glBindTexture(GL_TEXTURE_2D, emap.empty() ? textures_.White().id : textures_.Get(emap).id);
    }
    glUniform1f(l.gloss, gloss);
    // Baked light as a tint, and the light map's texture when it names one.
    Color tint = lightmap ? lightmap->tint : Color::white();
    glUniform4f(l.lightmapTint, tint.r, tint.g, tint.b, 1);
    if (lightmapTex) {
        const ScaleOffset& so = *s.lightmapScaleOffset;
        glUniform4f(l.lmuv, so.scaleX, so.scaleY, so.offsetX, so.offsetY);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, textures_.Get(lightmap->lightmapColor).id);
    }
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::FeedRasteriser() {
    // A software rasteriser's threads start shading only when handed what was
    // submitted so far (at a flush); left alone they would wait for the whole
    // frame and shade it while this thread waits at the swap. Handing them
    // the draws about every millisecond lets them shade while this thread
    // goes on submitting. Each hand-over costs the rasteriser a reload of the
    // picture's tiles, so there are a few draws between any two, however
    // slowly this thread goes. It changes nothing in the picture.
    if (!software_) return;
    if (++drawsSinceFeed_ < 16) return;
    auto now = std::chrono::steady_clock::now();
    if (now - lastFeed_ < std::chrono::milliseconds(1)) return;
    glFlush();
    lastFeed_ = now;
    drawsSinceFeed_ = 0;
}

void SceneRenderer::BeginSurfaces(const ViewSetup& v) {
    SurfaceView& sv = view_;
    plan_.ViewLamps(v, viewLamps_);
    sv.viewProj = v.proj * v.view;
    sv.camPos = v.position;
    sv.features = 0;
    if (shadowOn_) sv.features |= surface::kShadow;
    // A map (a straight-down orthographic view) is read rather than seen: it
    // is lit at least as a dull day would light it and has no fog, which from
    // its height would bury a night or snow map in the fog's colour.
    const bool map = v.fovY == 0;
    sv.ambient = RenderSettings::ambientLight;
    sv.sunColor = plan_.sunColor();
    if (map) {
        const Color floor = kMapAmbient;
        sv.ambient = {std::max(sv.ambient.r, floor.r), std::max(sv.ambient.g, floor.g),
                      std::max(sv.ambient.b, floor.b), 1};
        sv.sunColor = {std::max(sv.sunColor.r, kMapSun), std::max(sv.sunColor.g, kMapSun),
                       std::max(sv.sunColor.b, kMapSun), 1};
    }
    // The map keeps the scene's fog variants with no density: a second set
    // of programs for it alone would cost a software rasteriser megabytes
    // of compiled code each.
    const bool sceneFog = RenderSettings::fog && RenderSettings::fogDensity > 0;
    const bool fog = !map && sceneFog;
    if (sceneFog) sv.features |= surface::kFog;
    sv.fog[0] = RenderSettings::fogColor.r;
    sv.fog[1] = RenderSettings::fogColor.g;
    sv.fog[2] = RenderSettings::fogColor.b;
    sv.fog[3] = fog ? RenderSettings::fogDensity : 0;
    sv.specular = QualitySettings::current().specular;
    sv.vertexLighting = QualitySettings::current().vertexLighting;
    ++viewStamp_;
    prog_ = nullptr;
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowOn_ ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::DrawSurfaces(const ViewSetup& v, bool transparent) {
    plan_.Visible(v, transparent, visible_);
    if (visible_.empty()) return;
    BeginSurfaces(v);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    const Mat4 identity;
    const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    auto draw = [&](const Material* m, GLuint vao, int indexCount) {
        bool twoSided = IsTwoSided(m);
        if (twoSided) glDisable(GL_CULL_FACE);
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        if (twoSided) glEnable(GL_CULL_FACE);
        ++stats_.drawCalls;
        stats_.triangles += indexCount / 3;
        FeedRasteriser();
    };
    for (const DrawEntry& d : visible_) {
        if (const StaticBatch* b = d.batch) {
            if (b->gpu < 0) continue;
            plan_.PickLamps(viewLamps_, b->center, b->halfSize, v.position, slots_, &b->boxes);
            const Material* m = b->material.get();
            GLuint partTex = 0;
            if (b->textureModel)
                partTex = Gpu(*b->textureModel).parts[static_cast<size_t>(b->texturePart)].texture;
            BindSurface(m,
                        {b->baseColor, partTex, b->lightmapIndex, &b->lightmapScaleOffset,
                         b->receiveShadows, b->merged},
                        slots_.slots);
            glUniformMatrix4fv(prog_->model, 1, GL_FALSE, identity.m);
            glUniformMatrix3fv(prog_->normalMat, 1, GL_FALSE, identity3);
            const GpuMesh& gm = gpuBatches_[static_cast<size_t>(b->gpu)].mesh[d.coarse ? 1 : 0];
            draw(m, gm.vao, gm.indexCount);
            ++stats_.batchDraws;
            stats_.lights = std::max(stats_.lights, slots_.chosen);
            continue;
        }
        const DrawItem& it = *d.item;
        float nm[9];
        it.world.NormalMatrix(nm);
        const auto& mats = it.renderer->sharedMaterials;
        const GpuModel& model = Gpu(*FramePlan::DetailInView(it, v, d.distance));
        plan_.PickLamps(viewLamps_, it.center, it.halfSize, v.position, slots_);
        stats_.lights = std::max(stats_.lights, slots_.chosen);
        for (size_t i = 0; i < model.parts.size(); ++i) {
            const Part& p = model.parts[i];
            const Material* m = nullptr;
            if (!mats.empty()) m = mats[std::min(i, mats.size() - 1)].get();
            BindSurface(m,
                        {p.baseColor, p.texture, it.renderer->lightmapIndex,
                         &it.renderer->lightmapScaleOffset, it.renderer->receiveShadows, false},
                        slots_.slots);
            // Per part: a part's material may have switched the program.
            glUniformMatrix4fv(prog_->model, 1, GL_FALSE, it.world.m);
            glUniformMatrix3fv(prog_->normalMat, 1, GL_FALSE, nm);
            draw(m, p.vao, p.indexCount);
        }
    }
    glBindVertexArray(0);
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

}  // namespace kb
