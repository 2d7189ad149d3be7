#include "frontends/sdl/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "frontends/sdl/render/line_strips.h"
#include "frontends/sdl/render/shaders.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

namespace {

// ---- matrix helpers ------------------------------------------------------------

void NormalMatrix(const Mat4& m, float out[9]) {
    const float* a = m.m;
    // Cofactors of the upper 3x3 = determinant x inverse transpose; the shader
    // normalises, so the determinant's size does not matter, only its sign.
    float c[9] = {
        a[5] * a[10] - a[6] * a[9], a[6] * a[8] - a[4] * a[10], a[4] * a[9] - a[5] * a[8],
        a[2] * a[9] - a[1] * a[10], a[0] * a[10] - a[2] * a[8], a[1] * a[8] - a[0] * a[9],
        a[1] * a[6] - a[2] * a[5],  a[2] * a[4] - a[0] * a[6],  a[0] * a[5] - a[1] * a[4]};
    float det = a[0] * c[0] + a[1] * c[1] + a[2] * c[2];
    float s = det < 0 ? -1.f : 1.f;
    // c[col*3+row] of the cofactor matrix is what we want in column-major order.
    for (int i = 0; i < 9; ++i) out[i] = c[i] * s;
}

bool Invert(const Mat4& mat, Mat4& out) {
    const float* m = mat.m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (std::fabs(det) < 1e-30f) return false;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return true;
}

struct Plane {
    float a, b, c, d;
};

void FrustumPlanes(const Mat4& vp, Plane out[6]) {
    const float* m = vp.m;
    auto row = [&](int i) { return Plane{m[i], m[4 + i], m[8 + i], m[12 + i]}; };
    Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Plane p, Plane q, float s) {
        return Plane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
    };
    out[0] = add(r3, r0, 1);
    out[1] = add(r3, r0, -1);
    out[2] = add(r3, r1, 1);
    out[3] = add(r3, r1, -1);
    out[4] = add(r3, r2, 1);
    out[5] = add(r3, r2, -1);
    for (int i = 0; i < 6; ++i) {
        float l = std::sqrt(out[i].a * out[i].a + out[i].b * out[i].b + out[i].c * out[i].c);
        if (l > 0) out[i] = {out[i].a / l, out[i].b / l, out[i].c / l, out[i].d / l};
    }
}

bool SphereVisible(const Plane planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r)
            return false;
    return true;
}

bool IsTransparent(const Material* m) {
    return m && (m->shader == "Transparent" || m->shader == "Unlit/Transparent");
}

bool IsUnlit(const Material* m) {
    return m && (m->shader == "Unlit" || m->shader == "Unlit/Transparent" || m->shader == "Sky");
}

Color ColorOr(const Material* m, const std::string& p, Color dflt) {
    return m && m->colors().count(p) ? m->GetColor(p) : dflt;
}

float FloatOr(const Material* m, const std::string& p, float dflt) {
    return m && m->floats().count(p) ? m->GetFloat(p) : dflt;
}

}  // namespace

// ---- uniform locations ---------------------------------------------------------

struct SceneRenderer::SurfaceLocs {
    GLint dModel, dViewProj;
    struct Sky {
        GLint invVP, top, horizon, ground, exposure, sunDir, sunColor, fog, sunEdge;
    } sky[2];  // without and with the sun's disc
    GLint wViewProj, wOrigin, wArea, wTime, wVelocity, wStreak, wSnow, wSize, wPixelScale, wColor,
        wSnowFS;
    GLint cViewProj, cCamPos, cFog;
};

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

Mat4 SceneRenderer::ViewFromPose(Vec3 position, Quat rotation) {
    // The inverse of the pose, then +Z (our forward) turned into GL's -Z.
    Mat4 world = Mat4::TRS(position, rotation, Vec3::one());
    Mat4 inv = world.inverseAffine();
    Mat4 flip;
    flip.m[10] = -1;
    return flip * inv;
}

bool SceneRenderer::Init(std::string& err) {
    Shutdown();
    // Surface programs are built per feature set; the plain ones now.
    if (!programs_.Init(err)) return false;
    depth_ = gl::BuildProgram(shaders::kDepthVS, shaders::kDepthFS, err);
    if (!depth_) return false;
    for (int disc = 0; disc < 2; ++disc) {
        std::string defines = "#define KB_SUN_DISC " + std::to_string(disc) + "\n";
        std::string vs = defines + shaders::kSkyVS, fs = defines + shaders::kSkyFS;
        sky_[disc] = gl::BuildProgram(vs.c_str(), fs.c_str(), err);
        if (!sky_[disc]) return false;
    }
    weather_ = gl::BuildProgram(shaders::kWeatherVS, shaders::kWeatherFS, err);
    if (!weather_) return false;
    color_ = gl::BuildProgram(shaders::kColorVS, shaders::kColorFS, err);
    if (!color_) return false;
    blit_ = gl::BuildProgram(shaders::kBlitVS, shaders::kBlitFS, err);
    if (!blit_) return false;
    glUseProgram(blit_);
    glUniform1i(glGetUniformLocation(blit_, "uTex"), 0);
    glUseProgram(0);

    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    glUseProgram(0);
    loc_ = std::make_unique<SurfaceLocs>();
    SurfaceLocs& l = *loc_;
    l.dModel = u(depth_, "uModel");
    l.dViewProj = u(depth_, "uViewProj");
    for (int disc = 0; disc < 2; ++disc) {
        const GLuint p = sky_[disc];
        SurfaceLocs::Sky& k = l.sky[disc];
        k.invVP = u(p, "uInvViewProj");
        k.top = u(p, "uTop");
        k.horizon = u(p, "uHorizon");
        k.ground = u(p, "uGround");
        k.exposure = u(p, "uExposure");
        k.sunDir = u(p, "uSunDir");
        k.sunColor = u(p, "uSunColor");
        k.fog = u(p, "uFog");
        k.sunEdge = u(p, "uSunEdge");
    }
    l.wViewProj = u(weather_, "uViewProj");
    l.wOrigin = u(weather_, "uOrigin");
    l.wArea = u(weather_, "uArea");
    l.wTime = u(weather_, "uTime");
    l.wVelocity = u(weather_, "uVelocity");
    l.wStreak = u(weather_, "uStreak");
    l.wSnow = u(weather_, "uSnow");
    l.wSize = u(weather_, "uSize");
    l.wPixelScale = u(weather_, "uPixelScale");
    l.wColor = u(weather_, "uColor");
    l.cViewProj = u(color_, "uViewProj");
    l.cCamPos = u(color_, "uCamPos");
    l.cFog = u(color_, "uFog");

    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string gpuName = gpu ? gpu : "";
    software_ = gpuName.find("llvmpipe") != std::string::npos ||
                gpuName.find("softpipe") != std::string::npos ||
                gpuName.find("Software") != std::string::npos;
    textures_.SetSoftware(software_);
    if (software_)
        Debug::Log("Renderer: software rasteriser (" + gpuName +
                   "): no multisampling, bilinear texture filtering");

    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    ready_ = true;
    std::string glErr = gl::TakeError();
    if (!glErr.empty()) {
        err = "while setting up the renderer: " + glErr;
        ready_ = false;
        return false;
    }
    return true;
}

void SceneRenderer::Shutdown() {
    if (!ready_ && !depth_) return;
    programs_.Release();
    prog_ = nullptr;
    for (GLuint* p : {&depth_, &sky_[0], &sky_[1], &weather_, &color_, &blit_})
        if (*p) {
            glDeleteProgram(*p);
            *p = 0;
        }
    for (auto& [k, m] : models_)
        for (Part& p : m.parts) {
            glDeleteVertexArrays(1, &p.vao);
            glDeleteBuffers(1, &p.vbo);
            glDeleteBuffers(1, &p.ibo);
            if (p.texture) glDeleteTextures(1, &p.texture);
        }
    models_.clear();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
    if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
    emptyVao_ = lineVao_ = lineVbo_ = 0;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
    msaa_.Release();
    resolve_.Release();
    textures_.Release();
    ready_ = false;
}

// ---- meshes --------------------------------------------------------------------

SceneRenderer::GpuModel SceneRenderer::Upload(const meshes::Model& m) {
    GpuModel g;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    std::vector<GLuint> imageTex;
    for (const auto& img : m.images)
        imageTex.push_back(textures_.Upload(img.rgba.data(), img.width, img.height, true, true));
    for (const auto& src : m.parts) {
        if (src.mesh.indices.empty()) continue;
        Part p;
        glGenVertexArrays(1, &p.vao);
        glGenBuffers(1, &p.vbo);
        glGenBuffers(1, &p.ibo);
        glBindVertexArray(p.vao);
        glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(src.mesh.vertices.size() * sizeof(float)),
                     src.mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(src.mesh.indices.size() * sizeof(uint32_t)),
                     src.mesh.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = meshes::kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        p.indexCount = static_cast<int>(src.mesh.indices.size());
        p.baseColor = src.baseColor;
        if (src.image >= 0 && src.image < static_cast<int>(imageTex.size()))
            p.texture = imageTex[static_cast<size_t>(src.image)];
        g.parts.push_back(p);
        lo = {std::min(lo.x, src.mesh.boundsMin.x), std::min(lo.y, src.mesh.boundsMin.y),
              std::min(lo.z, src.mesh.boundsMin.z)};
        hi = {std::max(hi.x, src.mesh.boundsMax.x), std::max(hi.y, src.mesh.boundsMax.y),
              std::max(hi.z, src.mesh.boundsMax.z)};
    }
    if (!g.parts.empty()) {
        g.center = (lo + hi) * 0.5f;
        g.radius = (hi - lo).length() * 0.5f;
        g.halfSize = (hi - lo) * 0.5f;
    }
    return g;
}

const SceneRenderer::GpuModel& SceneRenderer::ModelFor(const std::string& mesh, float roundness,
                                                       Vec3 scale, int detail) {
    std::string key;
    bool rounded = mesh == "rounded_box";
    if (rounded) {
        // The rounded box is built for its object's size (see meshes.h);
        // sizes are rounded to centimetres so near-equal objects share one.
        auto q = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 100))); };
        key = "p:rounded_box:" + q(roundness) + ":" + q(scale.x) + "," + q(scale.y) + "," +
              q(scale.z);
    } else {
        key = (MeshFilter::IsPrimitiveName(mesh) ? "p:" : "m:") + mesh;
        if (detail > 0) key += ":" + std::to_string(detail);
    }
    if (auto it = models_.find(key); it != models_.end()) return it->second;
    meshes::Model model;
    std::string err;
    bool ok = false;
    if (MeshFilter::IsPrimitiveName(mesh)) {
        meshes::ModelPart part;
        ok = meshes::BuildPrimitive(mesh, roundness, scale, part.mesh, detail);
        model.parts.push_back(std::move(part));
    } else {
        Engine* e = Engine::current();
        std::string dir = e ? e->contentDir() : "content";
        auto path = ContentPath(dir, mesh);
        if (!path)
            err = "not a content name";
        else
            ok = meshes::LoadGltf(*path, dir, model, err);
    }
    if (!ok) {
        Debug::Log("Mesh '" + mesh + "' not loaded (" + (err.empty() ? "unknown mesh" : err) +
                   "): drawn as a box");
        model = meshes::Model();
        meshes::ModelPart part;
        meshes::BuildPrimitive("box", 0, Vec3::one(), part.mesh);
        model.parts.push_back(std::move(part));
    }
    GpuModel& made = models_[key] = Upload(model);
    if (ok && detail == 0 && meshes::HasDetailLevels(mesh))
        for (int d = 1; d < meshes::kDetailLevels; ++d)
            made.coarser[d - 1] = &ModelFor(mesh, roundness, scale, d);
    return made;
}

// ---- gathering -----------------------------------------------------------------

void SceneRenderer::Gather() {
    items_.clear();
    lights_.clear();
    emitters_.clear();
    lines_.clear();
    std::vector<std::pair<MeshRenderer*, MeshFilter*>> meshes;
    FindAllComponents(
        [&](Component* c) {
            if (!c->enabled()) return false;
            if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
                if (auto* f = c->GetComponent<MeshFilter>()) meshes.push_back({r, f});
            } else if (auto* l = dynamic_cast<Light*>(c)) {
                lights_.push_back(l);
            } else if (auto* p = dynamic_cast<ParticleEmitter*>(c)) {
                if (p->isPlaying()) emitters_.push_back(p);
            } else if (IsLineStrip(c)) {
                lines_.push_back(c);
            }
            return false;
        },
        false);
    for (auto [r, f] : meshes) {
        Transform* t = r->transform();
        Vec3 scale = t->lossyScale();
        const GpuModel& m = ModelFor(f->mesh, f->roundness, scale);
        if (m.parts.empty()) continue;
        Item it{r, &m, {}, t->localToWorld(), {}, 0, {}, r->gameObject()->layer};
        it.detail[0] = &m;
        for (int d = 1; d < meshes::kDetailLevels; ++d)
            it.detail[d] = m.coarser[d - 1] ? m.coarser[d - 1] : &m;
        it.center = it.world.MultiplyPoint(m.center);
        float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        it.radius = m.radius * s;
        // The world box: each axis gathers the model box's extents through
        // the absolute values of the transform's columns.
        const float* w = it.world.m;
        Vec3 e = m.halfSize;
        it.halfSize = {std::fabs(w[0]) * e.x + std::fabs(w[4]) * e.y + std::fabs(w[8]) * e.z,
                       std::fabs(w[1]) * e.x + std::fabs(w[5]) * e.y + std::fabs(w[9]) * e.z,
                       std::fabs(w[2]) * e.x + std::fabs(w[6]) * e.y + std::fabs(w[10]) * e.z};
        items_.push_back(it);
    }
    // The sun: the one named in RenderSettings, else the brightest directional light.
    const Light* sun = RenderSettings::sun.get();
    if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
    if (!sun)
        for (const Light* l : lights_)
            if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity))
                sun = l;
    if (sun) {
        sunDir_ = -(sun->transform()->forward().normalized());
        sunColor_ = {sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                     sun->color.b * sun->intensity, 1};
        shadowOn_ = sun->shadows && QualitySettings::current().shadows;
    } else {
        sunDir_ = Vec3{0.3f, 0.8f, -0.5f}.normalized();
        sunColor_ = {0, 0, 0, 1};
        shadowOn_ = false;
    }
}

// ---- passes --------------------------------------------------------------------

const SceneRenderer::GpuModel* SceneRenderer::ModelInView(const Item& it, const ViewSetup& v,
                                                          float distance) {
    if (it.detail[meshes::kDetailLevels - 1] == it.model) return it.model;
    // Radius on screen in pixels: proj[1][1] is 1 / tan(half the view angle)
    // for a perspective view and 1 / half-height for an orthographic one.
    float scale = v.proj.m[5] * static_cast<float>(v.height) * 0.5f;
    float px = it.radius * scale / (v.fovY > 0 ? std::max(distance, 0.01f) : 1.f);
    // Past these sizes the coarser outlines would show.
    if (px > 48) return it.detail[0];
    if (px > 14) return it.detail[1];
    return it.detail[2];
}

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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::Log("Renderer: no shadow map on this driver; shadows off");
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTex_);
            shadowFbo_ = shadowTex_ = 0;
        }
        shadowSize_ = size;
        shadowValid_ = false;
    }
    if (!shadowFbo_) {
        shadowOn_ = false;
        return;
    }
    // An overhead box around the part of the view nearest the camera, snapped
    // to whole shadow texels so the edges do not crawl as the camera moves.
    float radius = q.shadowDistance * 0.5f;
    Vec3 focus = v.position + v.forward * radius;
    Vec3 up = std::fabs(sunDir_.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Mat4 lightView = Mat4::LookAt({0, 0, 0}, -sunDir_, up);
    Vec3 ls = lightView.MultiplyPoint(focus);
    float texel = 2 * radius / static_cast<float>(size);
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    float depthRange = radius * 2 + 200;
    Mat4 proj = Mat4::Ortho(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius,
                            -ls.z - depthRange * 0.5f, -ls.z + depthRange * 0.5f);
    Mat4 lightVP = proj * lightView;
    Mat4 bias;
    bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
    bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;

    // A software rasteriser redraws the map every other frame. The map keeps
    // the matrix it was drawn with, so the world's shadows stay in place and a
    // moving object's shadow is at most one frame behind. Whatever would make
    // the old map plainly wrong redraws it at once: another set of casters (a
    // new scene), another sun, another size or a jump of the camera.
    size_t casters = 0;
    for (const Item& it : items_)
        if (it.renderer->castShadows)
            casters = casters * 1000003u + reinterpret_cast<uintptr_t>(it.renderer);
    bool redraw = !software_ || !shadowValid_ || shadowSkipped_ >= 1 || casters != shadowCasters_ ||
                  Distance(sunDir_, shadowSun_) > 1e-5f ||
                  Distance(focus, shadowFocus_) > radius * 0.25f;
    if (!redraw) {
        ++shadowSkipped_;
        return;
    }
    shadowSkipped_ = 0;
    shadowValid_ = true;
    shadowCasters_ = casters;
    shadowSun_ = sunDir_;
    shadowFocus_ = focus;
    shadowMat_ = bias * lightVP;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    glUseProgram(depth_);
    glUniformMatrix4fv(loc_->dViewProj, 1, GL_FALSE, lightVP.m);
    Plane planes[6];
    FrustumPlanes(lightVP, planes);
    for (const Item& it : items_) {
        if (!it.renderer->castShadows || IsTransparent(it.renderer->sharedMaterial())) continue;
        if (!SphereVisible(planes, it.center, it.radius)) continue;
        glUniformMatrix4fv(loc_->dModel, 1, GL_FALSE, it.world.m);
        // Shadows are soft at the map's resolution: the middle detail is plenty.
        for (const Part& p : it.detail[1]->parts) {
            glBindVertexArray(p.vao);
            glDrawElements(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

void SceneRenderer::DrawSky(const ViewSetup& v) {
    const Material* sky = RenderSettings::skybox.get();
    if (!sky || !v.drawSky) return;
    Mat4 vp = v.proj * v.view;
    Mat4 inv;
    if (!Invert(vp, inv)) return;
    float sunSize = sunColor_.r + sunColor_.g + sunColor_.b > 0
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
    glUniform3f(k.sunDir, sunDir_.x, sunDir_.y, sunDir_.z);
    glUniform3f(k.sunColor, sunColor_.r, sunColor_.g, sunColor_.b);
    bool fog = RenderSettings::fog && RenderSettings::fogDensity > 0;
    if (fog)
        glUniform4f(k.fog, RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                    RenderSettings::fogColor.b, RenderSettings::fogDensity);
    else
        glUniform4f(k.fog, 0, 0, 0, 0);
    if (disc) {
        float cosSize = std::cos(sunSize);
        glUniform2f(k.sunEdge, cosSize, cosSize + (1 - cosSize) * 0.3f);
    }
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // the full-screen triangle winds either way
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::GatherViewLights(const ViewSetup& v) {
    std::vector<SurfaceView::ViewLight>& out = view_.lights;
    out.clear();
    float far = std::min(v.farPlane, QualitySettings::current().drawDistance);
    for (const Light* li : lights_) {
        if (li->type == LightType::Directional || li->intensity <= 0 || li->range <= 0) continue;
        Vec3 p = li->transform()->position();
        if (Distance(p, v.position) - li->range > far) continue;
        SurfaceView::ViewLight l;
        l.pos[0] = p.x;
        l.pos[1] = p.y;
        l.pos[2] = p.z;
        l.pos[3] = 1.f / (li->range * li->range);
        l.range = li->range;
        l.col[0] = li->color.r * li->intensity;
        l.col[1] = li->color.g * li->intensity;
        l.col[2] = li->color.b * li->intensity;
        Vec3 f = li->transform()->forward().normalized();
        l.dir[0] = f.x;
        l.dir[1] = f.y;
        l.dir[2] = f.z;
        l.dir[3] = li->type == LightType::Spot
                       ? std::cos(Clamp(li->spotAngle, 1.f, 179.f) * 0.5f * kDeg2Rad)
                       : -2.f;
        out.push_back(l);
    }
}

int SceneRenderer::PickLights(const Item& it, const ViewSetup& v) {
    SurfaceView& sv = view_;
    if (sv.lights.empty()) return 0;
    int maxLights = std::min(QualitySettings::current().pixelLightCount, shaders::kMaxLights);
    if (maxLights <= 0) return 0;
    // The lamps that reach the object, most important first: the brightest
    // at the point of it nearest the camera (for a long road, the road under
    // the camera), as the lamp's own fall-off and cone give it there. A lamp
    // that reaches the object but not that point comes after, nearest first.
    Vec3 lo = it.center - it.halfSize, hi = it.center + it.halfSize;
    Vec3 focus{Clamp(v.position.x, lo.x, hi.x), Clamp(v.position.y, lo.y, hi.y),
               Clamp(v.position.z, lo.z, hi.z)};
    std::vector<LampChoice>& cands = lampChoices_;
    cands.clear();
    for (size_t i = 0; i < sv.lights.size(); ++i) {
        const SurfaceView::ViewLight& l = sv.lights[i];
        Vec3 p{l.pos[0], l.pos[1], l.pos[2]};
        // Reaches the object's box at all?
        Vec3 off = p - it.center;
        Vec3 out{std::max(std::fabs(off.x) - it.halfSize.x, 0.f),
                 std::max(std::fabs(off.y) - it.halfSize.y, 0.f),
                 std::max(std::fabs(off.z) - it.halfSize.z, 0.f)};
        float gap2 = out.sqrLength();
        if (gap2 > l.range * l.range) continue;
        Vec3 d = focus - p;
        float dist2 = d.sqrLength();
        float x = Clamp01(1 - dist2 * l.pos[3]);
        float cone = 1;
        if (l.dir[3] > -1.5f && dist2 > 1e-8f) {
            float c = Dot(d, Vec3{l.dir[0], l.dir[1], l.dir[2]}) / std::sqrt(dist2);
            cone = Clamp01((c - l.dir[3]) / 0.08f);
        }
        float bright = (l.col[0] * 0.3f + l.col[1] * 0.6f + l.col[2] * 0.1f) * x * x * cone;
        // Higher is better: brightness at the focus, then closeness to the object.
        cands.push_back({static_cast<int>(i), bright - std::sqrt(gap2) * 1e-4f});
    }
    int n = std::min(static_cast<int>(cands.size()), maxLights);
    // Only the first n need to be in order.
    std::partial_sort(cands.begin(), cands.begin() + n, cands.end(),
                      [](const LampChoice& a, const LampChoice& b) { return a.score > b.score; });
    int slots = n > 0 ? surface::LightSlots(n) : 0;
    for (int i = 0; i < slots; ++i) {
        float* pos = &sv.lightPos[i * 4];
        float* col = &sv.lightColor[i * 4];
        float* dir = &sv.lightDir[i * 4];
        if (i < n) {
            const SurfaceView::ViewLight& l =
                sv.lights[static_cast<size_t>(cands[static_cast<size_t>(i)].index)];
            std::copy(l.pos, l.pos + 4, pos);
            std::copy(l.col, l.col + 3, col);
            col[3] = 0;
            std::copy(l.dir, l.dir + 4, dir);
        } else {
            // Unused slots: black, far away, with a range that divides safely.
            pos[0] = pos[2] = 0;
            pos[1] = -1e6f;
            pos[3] = 1;
            col[0] = col[1] = col[2] = col[3] = 0;
            dir[0] = dir[1] = dir[2] = 0;
            dir[3] = -2;
        }
    }
    stats_.lights = std::max(stats_.lights, n);
    return slots;
}

void SceneRenderer::UseSurface(unsigned key) {
    SurfaceProgram* p = programs_.Get(key);
    if (p != prog_) {
        glUseProgram(p->id);
        prog_ = p;
    }
    if (p->viewStamp == viewStamp_) return;
    p->viewStamp = viewStamp_;
    const SurfaceView& sv = view_;
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, sv.viewProj.m);
    glUniformMatrix4fv(p->shadowMat, 1, GL_FALSE, shadowMat_.m);
    glUniform3f(p->sunDir, sunDir_.x, sunDir_.y, sunDir_.z);
    glUniform3f(p->sunColor, sunColor_.r, sunColor_.g, sunColor_.b);
    Color amb = RenderSettings::ambientLight;
    glUniform3f(p->ambient, amb.r, amb.g, amb.b);
    glUniform3f(p->camPos, sv.camPos.x, sv.camPos.y, sv.camPos.z);
    glUniform4fv(p->fog, 1, sv.fog);
}

void SceneRenderer::BindMaterial(const Material* m, const Part& part, const Renderer* r,
                                 int lightSlots) {
    // The variant first: which extras this surface needs decides the program
    // the uniforms below go to.
    unsigned features = view_.features;
    if (IsUnlit(m)) features |= surface::kUnlit;
    float gloss = Clamp01(FloatOr(m, "_Glossiness", 0.15f));
    if (gloss > 0 && view_.specular) features |= surface::kSpecular;
    Color e = ColorOr(m, "_EmissionColor", Color::black());
    bool glows = e.r > 0 || e.g > 0 || e.b > 0;
    if (glows) features |= surface::kEmission;
    std::string lightmapTex;
    if (r->lightmapIndex >= 0 &&
        r->lightmapIndex < static_cast<int>(LightmapSettings::lightmaps.size()))
        lightmapTex =
            LightmapSettings::lightmaps[static_cast<size_t>(r->lightmapIndex)].lightmapColor;
    if (!lightmapTex.empty()) features |= surface::kLightmapTex;
    GLuint tex = part.texture;
    if (m && !m->mainTexture().empty()) tex = textures_.Get(m->mainTexture()).id;
    // No texture (or one that did not load and stands in as white): the
    // colour alone, without a texture fetch per pixel.
    if (tex && tex != textures_.White().id) features |= surface::kTexture;
    // Per-vertex light where nothing needs the normal per pixel; a two-sided
    // surface does (its back faces turn the normal round).
    bool twoSided = m && m->floats().count("_Cull") && m->GetFloat("_Cull") == 0;
    if (view_.vertexLighting && lightSlots == 0 && !twoSided &&
        !(features & (surface::kShadow | surface::kSpecular | surface::kUnlit)))
        features |= surface::kVertexLit;
    UseSurface(surface::Key(features, lightSlots));
    const SurfaceProgram& l = *prog_;
    if (lightSlots > 0 && !(features & surface::kUnlit)) {
        glUniform4fv(l.lightPos, lightSlots, view_.lightPos);
        glUniform4fv(l.lightColor, lightSlots, view_.lightColor);
        glUniform4fv(l.lightDir, lightSlots, view_.lightDir);
    }

    Color c = m ? m->mainColor() : part.baseColor;
    if (!m && !part.texture) c = part.baseColor;
    glUniform4f(l.color, c.r, c.g, c.b, c.a);
    Vec2 scale{1, 1}, offset{0, 0};
    if (m) {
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
    Color tint = r->lightmapTint();
    glUniform4f(l.lightmapTint, tint.r, tint.g, tint.b, 1);
    if (!lightmapTex.empty()) {
        const ScaleOffset& so = r->lightmapScaleOffset;
        glUniform4f(l.lmuv, so.scaleX, so.scaleY, so.offsetX, so.offsetY);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, textures_.Get(lightmapTex).id);
    }
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::DrawItems(const ViewSetup& v, bool transparent) {
    Mat4 vp = v.proj * v.view;
    Plane planes[6];
    FrustumPlanes(vp, planes);
    float drawDistance = std::min(v.farPlane, QualitySettings::current().drawDistance);

    std::vector<std::pair<float, const Item*>> list;
    for (const Item& it : items_) {
        if (it.layer >= 0 && it.layer < 32 && !((v.cullingMask >> it.layer) & 1)) continue;
        bool trans = IsTransparent(it.renderer->sharedMaterial());
        if (trans != transparent) continue;
        float dist = Distance(it.center, v.position);
        if (dist - it.radius > drawDistance) continue;
        if (!SphereVisible(planes, it.center, it.radius)) continue;
        list.push_back({dist, &it});
    }
    if (list.empty()) return;
    // Transparent back to front for blending; opaque front to back, so the
    // depth test rejects hidden surfaces before they are shaded.
    if (transparent)
        std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first > b.first; });
    else
        std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });

    // What every program used in this pass shares; each gets it when first used.
    SurfaceView& sv = view_;
    GatherViewLights(v);
    sv.viewProj = vp;
    sv.camPos = v.position;
    sv.features = 0;
    if (shadowOn_) sv.features |= surface::kShadow;
    bool fog = RenderSettings::fog && RenderSettings::fogDensity > 0;
    if (fog) sv.features |= surface::kFog;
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

    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    for (auto& [d, it] : list) {
        float nm[9];
        NormalMatrix(it->world, nm);
        const auto& mats = it->renderer->sharedMaterials;
        const GpuModel* model = ModelInView(*it, v, d);
        int slots = PickLights(*it, v);
        for (size_t i = 0; i < model->parts.size(); ++i) {
            const Part& p = model->parts[i];
            const Material* m = nullptr;
            if (!mats.empty()) m = mats[std::min(i, mats.size() - 1)].get();
            BindMaterial(m, p, it->renderer, slots);
            // Per part: a part's material may have switched the program.
            glUniformMatrix4fv(prog_->model, 1, GL_FALSE, it->world.m);
            glUniformMatrix3fv(prog_->normalMat, 1, GL_FALSE, nm);
            bool twoSided = m && m->floats().count("_Cull") && m->GetFloat("_Cull") == 0;
            if (twoSided) glDisable(GL_CULL_FACE);
            glBindVertexArray(p.vao);
            glDrawElements(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr);
            if (twoSided) glEnable(GL_CULL_FACE);
            ++stats_.drawCalls;
            stats_.triangles += p.indexCount / 3;
        }
    }
    glBindVertexArray(0);
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void SceneRenderer::DrawWeather(const ViewSetup& v) {
    if (emitters_.empty() || !v.drawWeather || v.fovY <= 0) return;
    const SurfaceLocs& l = *loc_;
    Mat4 vp = v.proj * v.view;
    glUseProgram(weather_);
    glUniformMatrix4fv(l.wViewProj, 1, GL_FALSE, vp.m);
    float pixelScale = static_cast<float>(v.height) / (2 * std::tan(v.fovY * 0.5f * kDeg2Rad));
    glUniform1f(l.wPixelScale, pixelScale);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
#ifndef KB_GLES
    glEnable(GL_PROGRAM_POINT_SIZE);  // flakes size themselves (always so on ES)
#endif
    glBindVertexArray(emptyVao_);
    for (ParticleEmitter* e : emitters_) {
        int n = e->visibleParticleCount();
        if (n <= 0) continue;
        Vec3 area{std::max(e->area.x, 1.f), std::max(e->area.y, 1.f), std::max(e->area.z, 1.f)};
        Vec3 centre =
            e->followCamera ? v.position + Vec3{0, area.y * 0.25f, 0} : e->transform()->position();
        Vec3 origin = centre - area * 0.5f;
        bool snow = e->kind == ParticleKind::Snow;
        Vec3 vel = e->wind + Vec3{0, -std::max(e->fallSpeed, 0.05f), 0};
        glUniform3f(l.wOrigin, origin.x, origin.y, origin.z);
        glUniform3f(l.wArea, area.x, area.y, area.z);
        glUniform1f(l.wTime, e->simulationTime());
        glUniform3f(l.wVelocity, vel.x, vel.y, vel.z);
        glUniform1f(l.wStreak, Clamp(e->fallSpeed * 0.035f, 0.05f, 0.9f));
        glUniform1i(l.wSnow, snow ? 1 : 0);
        glUniform1f(l.wSize, std::max(e->size, 0.001f));
        glUniform4f(l.wColor, e->color.r, e->color.g, e->color.b, e->color.a);
        if (snow)
            glDrawArrays(GL_POINTS, 0, n);
        else
            glDrawArrays(GL_LINES, 0, n * 2);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::DrawLines(const ViewSetup& v) {
    if (lines_.empty()) return;
    std::vector<float> verts;
    for (Component* c : lines_) AppendLineStrip(c, v.position, verts);
    if (verts.empty()) return;
    const SurfaceLocs& l = *loc_;
    Mat4 vp = v.proj * v.view;
    glUseProgram(color_);
    glUniformMatrix4fv(l.cViewProj, 1, GL_FALSE, vp.m);
    glUniform3f(l.cCamPos, v.position.x, v.position.y, v.position.z);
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
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 7));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void SceneRenderer::RenderView(const ViewSetup& v) {
    if (!ready_) return;
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The view flips +Z into GL's -Z, which mirrors the picture: outward faces
    // arrive clockwise.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawItems(v, false);
    // The sky goes behind everything drawn so far: only pixels still at the
    // far plane are shaded.
    DrawSky(v);
    DrawLines(v);
    DrawItems(v, true);
    DrawWeather(v);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SceneRenderer::RenderWorld(int windowW, int windowH) {
    stats_ = Stats();
    if (!ready_ || windowW <= 0 || windowH <= 0) return;
    textures_.ApplyQuality();
    Materials::CollectUnused();
    Gather();

    int rw = std::clamp(Screen::width(), 1, windowW);
    int rh = std::clamp(Screen::height(), 1, windowH);
    int samples = QualitySettings::antiAliasing();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    // A software rasteriser shades every sample: multisampling would cost more
    // than the whole rest of the frame, so it is left off there.
    if (software_) samples = 0;
    if (samples < 2) samples = 0;
    bool scaled = rw != windowW || rh != windowH;
    bool offscreen = samples > 0 || scaled;
    // Without multisampling the picture is drawn straight into a texture, which
    // is then stretched over the window.
    if (offscreen && !msaa_.Ensure(rw, rh, samples, samples == 0)) {
        // The driver refused the multisampled target: draw without it.
        samples = 0;
        offscreen = scaled;
        if (offscreen && !msaa_.Ensure(rw, rh, 0, true)) {
            offscreen = false;
            rw = windowW;
            rh = windowH;
        }
    }
    stats_.renderWidth = rw;
    stats_.renderHeight = rh;
    stats_.samples = samples;

    std::vector<ViewSetup> views;
    for (Camera* cam : Camera::renderOrder()) {
        ViewSetup v;
        Transform* t = cam->transform();
        v.position = t->position();
        v.forward = t->forward();
        v.view = cam->worldToCameraMatrix();
        Rect r = cam->rect;
        float x0 = Clamp01(r.x), y0 = Clamp01(r.y);
        float x1 = Clamp01(r.x + r.width), y1 = Clamp01(r.y + r.height);
        v.x = static_cast<int>(std::lround(x0 * static_cast<float>(rw)));
        v.y = static_cast<int>(std::lround(y0 * static_cast<float>(rh)));
        v.width = static_cast<int>(std::lround(x1 * static_cast<float>(rw))) - v.x;
        v.height = static_cast<int>(std::lround(y1 * static_cast<float>(rh))) - v.y;
        if (v.width <= 0 || v.height <= 0) continue;
        float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
        float nearP = std::max(cam->nearClipPlane, 0.01f);
        if (cam->orthographic) {
            v.proj = cam->projectionMatrix(aspect);
            v.fovY = 0;
            v.farPlane = cam->farClipPlane;
        } else {
            // Never draw past the quality level's distance.
            v.farPlane = std::max(
                nearP * 2, std::min(cam->farClipPlane, QualitySettings::current().drawDistance));
            v.fovY = Clamp(cam->fieldOfView, 1.f, 179.f);
            v.proj = Mat4::Perspective(v.fovY, aspect, nearP, v.farPlane);
        }
        v.clearColor = cam->clearColor;
        v.cullingMask = cam->cullingMask;
        views.push_back(v);
    }
    if (views.empty()) {
        // No camera: an overview of the origin, so content still shows.
        ViewSetup v;
        v.position = {0, 7, -16};
        Quat rot = Quat::LookRotation(Vec3{0, 1, 0} - v.position);
        v.forward = rot * Vec3::forward();
        v.view = ViewFromPose(v.position, rot);
        v.width = rw;
        v.height = rh;
        v.fovY = 60;
        v.farPlane = std::min(1000.f, QualitySettings::current().drawDistance);
        v.proj = Mat4::Perspective(60, static_cast<float>(rw) / static_cast<float>(rh), 0.3f,
                                   v.farPlane);
        views.push_back(v);
    }
    stats_.cameras = static_cast<int>(views.size());

    if (shadowOn_)
        ShadowPass(views.front());
    else
        shadowValid_ = false;
    stats_.shadows = shadowOn_;

    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? msaa_.fbo : 0);
    if (offscreen) {
        glViewport(0, 0, rw, rh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const ViewSetup& v : views) RenderView(v);

    if (offscreen) {
        GLuint texture = msaa_.colorIsTexture ? msaa_.color : 0;
        if (samples > 0) {
            // A multisampled picture resolves at its own size: into the window
            // when that is its size, else into a texture to stretch.
            if (!scaled) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            } else if (resolve_.Ensure(rw, rh, 0, true)) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
                glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                texture = resolve_.color;
            }
        }
        if (texture) {
            // Stretching with a textured triangle: a scaled framebuffer blit is
            // far slower on software rasterisers.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, windowW, windowH);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glUseProgram(blit_);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            glEnable(GL_DEPTH_TEST);
            ++stats_.drawCalls;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW, windowH);
}

}  // namespace kb
