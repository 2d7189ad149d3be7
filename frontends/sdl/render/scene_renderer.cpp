/*
 * Sets up and tears down the renderer's GL objects, keeps GL copies of meshes and static batches
 * in step with the frame plan, and runs the frame. RenderWorld gathers the plan, syncs the
 * batches, picks a render target, draws the shadow map and then each camera through RenderView,
 * and finally resolves or stretches the picture into the window. Init must have succeeded first,
 * since ready_ gates both drawing calls. All of it needs the GL context current, Shutdown
 * included.
 */
#include "frontends/sdl/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "frontends/sdl/render/program_locations.h"
#include "frontends/sdl/render/render_math.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

namespace {

// One mesh in the renderer's vertex layout into a vertex array of its own.
void UploadMesh(const meshes::MeshData& mesh, GLuint& vao, GLuint& vbo, GLuint& ibo) {
    // The attribute offsets are fixed here: three floats, three floats, then two, with a stride
    // from kFloatsPerVertex. A change to the mesh layout has to be matched in these pointers.
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it is made while `vao` is bound
    // and must not be undone before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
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
}

}  // namespace

// Adds a second buffer with four floats per vertex as attribute 3. Without colours that attribute
// stays disabled and out.cbo stays 0, which ReleaseMesh skips.
void SceneRenderer::UploadBatchMesh(const meshes::MeshData& mesh, const std::vector<float>* colors,
                                    GpuMesh& out) {
    UploadMesh(mesh, out.vao, out.vbo, out.ibo);
    out.indexCount = static_cast<int>(mesh.indices.size());
    if (!colors) return;
    glBindVertexArray(out.vao);
    glGenBuffers(1, &out.cbo);
    glBindBuffer(GL_ARRAY_BUFFER, out.cbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors->size() * sizeof(float)),
                 colors->data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

// Resetting the struct clears the names, so releasing the same mesh twice does no harm.
void SceneRenderer::ReleaseMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    for (GLuint* b : {&m.vbo, &m.ibo, &m.cbo})
        if (*b) glDeleteBuffers(1, b);
    m = GpuMesh();
}

// Constructor and destructor are defined here because SurfaceLocs is incomplete in the header, and
// the unique_ptr holding it needs the full type to delete it.
SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

Mat4 SceneRenderer::ViewFromPose(Vec3 position, Quat rotation) {
    return rmath::ViewFromPose(position, rotation);
}

// Begins with Shutdown, so it can be called again to rebuild everything. ready_ stays false on
// each failing path, which turns RenderView and RenderWorld into no-ops.
bool SceneRenderer::Init(std::string& err) {
    Shutdown();
    // Surface programs are built per feature set; the plain ones now.
    if (!programs_.Init(err)) return false;
    depth_ = gl::BuildProgram(shaders::kDepthVS, shaders::kDepthFS, err);
    if (!depth_) return false;
    // The same sky source is built twice, with KB_SUN_DISC defined as 0 and then 1, so sky_[1] is
    // the variant with the disc.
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
    // A sampler's unit is kept in the program, so setting it once is enough; it matches the
    // GL_TEXTURE0 that RenderWorld binds the picture to.
    glUniform1i(glGetUniformLocation(blit_, "uTex"), 0);
    glUseProgram(0);

    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    glUseProgram(0);
    // A uniform that the linker dropped gets location -1, which the glUniform calls ignore, so no
    // lookup here needs checking.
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

    // llvmpipe and softpipe are Mesa's CPU rasterisers. The flag turns multisampling off in
    // RenderWorld and is passed on to the textures; a missing renderer name counts as hardware.
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string gpuName = gpu ? gpu : "";
    software_ = gpuName.find("llvmpipe") != std::string::npos ||
                gpuName.find("softpipe") != std::string::npos ||
                gpuName.find("Software") != std::string::npos;
    textures_.SetSoftware(software_);
    if (software_)
        Debug::Log("Renderer: software rasteriser (" + gpuName +
                   "): no multisampling, bilinear texture filtering");

    // A core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes. This one serves the weather and the final stretch.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    // The layout is recorded once against lineVbo_. DrawLines later replaces that buffer's
    // contents but keeps its name, so the pointers stay valid.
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
        // depth_ is set by now, so the next Shutdown still frees what was made although ready_ is
        // false.
        err = "while setting up the renderer: " + glErr;
        ready_ = false;
        return false;
    }
    return true;
}

void SceneRenderer::Shutdown() {
    // depth_ is tested as well as ready_, because an Init that failed after building that program
    // has left objects to free.
    if (!ready_ && !depth_) return;
    programs_.Release();
    prog_ = nullptr;
    for (GLuint* p : {&depth_, &sky_[0], &sky_[1], &weather_, &color_, &blit_})
        if (*p) {
            glDeleteProgram(*p);
            *p = 0;
        }
    for (GpuModel& m : gpuModels_)
        for (Part& p : m.parts) {
            glDeleteVertexArrays(1, &p.vao);
            glDeleteBuffers(1, &p.vbo);
            glDeleteBuffers(1, &p.ibo);
            // Parts of one model can share an image and so a texture name. Deleting it again is
            // harmless, since GL ignores names no longer in use.
            if (p.texture) glDeleteTextures(1, &p.texture);
        }
    gpuModels_.clear();
    ReleaseBatches();
    // The plan's batches and items point into the mesh library.
    plan_.Clear();
    meshes_.Clear();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
    if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
    emptyVao_ = lineVao_ = lineVbo_ = 0;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
    // The old schedule described a map that has just been deleted, so it starts afresh.
    shadowSchedule_ = ShadowSchedule();
    msaa_.Release();
    resolve_.Release();
    textures_.Release();
    ready_ = false;
}

// ---- meshes and batches --------------------------------------------------------

const SceneRenderer::GpuModel& SceneRenderer::Gpu(const MeshEntry& e) {
    // Growing the vector moves its elements, so a reference returned by an earlier call may dangle
    // once a new slot is asked for.
    if (static_cast<size_t>(e.slot) >= gpuModels_.size())
        gpuModels_.resize(static_cast<size_t>(meshes_.count()));
    GpuModel& g = gpuModels_[static_cast<size_t>(e.slot)];
    if (g.uploaded) return g;
    // Marked before the work, so a model without parts is not tried again on each draw.
    g.uploaded = true;
    const meshes::Model& m = e.model;
    std::vector<GLuint> imageTex;
    for (const auto& img : m.images)
        imageTex.push_back(textures_.Upload(img.rgba.data(), img.width, img.height, true, true));
    for (const auto& src : m.parts) {
        Part p;
        UploadMesh(src.mesh, p.vao, p.vbo, p.ibo);
        p.indexCount = static_cast<int>(src.mesh.indices.size());
        p.baseColor = src.baseColor;
        // An image index outside the list, such as a negative one, leaves the texture at 0,
        // meaning none.
        if (src.image >= 0 && src.image < static_cast<int>(imageTex.size()))
            p.texture = imageTex[static_cast<size_t>(src.image)];
        g.parts.push_back(p);
    }
    return g;
}

// Slots of dropped batches are freed first, so batches uploaded below can reuse them. This happens
// even when the revision has not changed.
void SceneRenderer::SyncBatches() {
    StaticBatches& b = plan_.batches();
    for (int slot : b.TakeReleasedGpuSlots()) {
        GpuBatch& g = gpuBatches_[static_cast<size_t>(slot)];
        for (GpuMesh& m : g.mesh) ReleaseMesh(m);
        freeGpuBatches_.push_back(slot);
    }
    // syncedBatches_ starts as the largest unsigned value, so that a first real revision differs
    // from it and triggers the upload.
    if (b.revision() == syncedBatches_) return;
    syncedBatches_ = b.revision();
    for (size_t i = 0; i < b.batches().size(); ++i) {
        StaticBatch& sb = b.batch(i);
        // A slot of 0 or more means the batch was uploaded in an earlier sync; its vertex data has
        // been dropped since, so it must not be uploaded again.
        if (sb.gpu >= 0) continue;
        // With no free slot the vector grows by one: at size 3 the new slot is 3, and it is pushed
        // and popped at once so that both cases share the code below.
        if (freeGpuBatches_.empty()) {
            freeGpuBatches_.push_back(static_cast<int>(gpuBatches_.size()));
            gpuBatches_.emplace_back();
        }
        sb.gpu = freeGpuBatches_.back();
        freeGpuBatches_.pop_back();
        GpuBatch& g = gpuBatches_[static_cast<size_t>(sb.gpu)];
        UploadBatchMesh(sb.mesh, sb.merged ? &sb.colors : nullptr, g.mesh[0]);
        if (sb.curvedRadius > 0)
            UploadBatchMesh(sb.coarse, sb.merged ? &sb.coarseColors : nullptr, g.mesh[1]);
        // The driver holds its own copy now.
        sb.mesh = sb.coarse = meshes::MeshData();
        sb.colors = sb.coarseColors = std::vector<float>();
    }
}

// Batches still in the plan keep slot numbers that no longer exist after this, so Shutdown clears
// the plan straight afterwards.
void SceneRenderer::ReleaseBatches() {
    for (GpuBatch& g : gpuBatches_)
        for (GpuMesh& m : g.mesh) ReleaseMesh(m);
    gpuBatches_.clear();
    freeGpuBatches_.clear();
    syncedBatches_ = ~0u;
}

// ---- the frame -----------------------------------------------------------------

void SceneRenderer::RenderView(const ViewSetup& v) {
    if (!ready_) return;
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    // The viewport does not limit glClear but the scissor does, so a view inside a larger picture
    // clears only its own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, 1);
    // Needed before the clear, which skips depth while the mask is off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a sky drawn exactly at the far plane pass against the cleared depth of 1;
    // a strict less would reject it.
    glDepthFunc(GL_LEQUAL);
    // The view flips +Z into GL's -Z, which mirrors the picture: outward faces
    // arrive clockwise.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawSurfaces(v, false);
    // The sky goes behind everything drawn so far: only pixels still at the
    // far plane are shaded.
    DrawSky(v);
    // Blended layers come after the opaque surfaces and the sky, because they mix with whatever
    // colour is already there and write no depth that would hold back a later sky.
    DrawLines(v);
    DrawSurfaces(v, true);
    DrawWeather(v);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// The plan and batches are brought up to date before the check for `hidden`, so uploads and
// releases go on while the world is covered. After that the steps are: choose size and samples,
// draw shadows, draw views, present.
void SceneRenderer::RenderWorld(int windowW, int windowH, bool hidden) {
    stats_ = Stats();
    if (!ready_ || windowW <= 0 || windowH <= 0) return;
    textures_.ApplyQuality();
    Materials::CollectUnused();
    plan_.Gather(meshes_);
    shadowOn_ = plan_.sunShadows();
    SyncBatches();
    if (hidden) {
        // A software rasteriser would shade every pixel of it for nothing. The
        // shadow map, not drawn this frame, is drawn afresh when the world
        // shows again.
        shadowSchedule_.valid = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowW, windowH);
        return;
    }

    // The render size is at least 1 and never above the window's: a request for 2560 in a window
    // 1920 wide renders at 1920.
    int rw = std::clamp(Screen::width(), 1, windowW);
    int rh = std::clamp(Screen::height(), 1, windowH);
    int samples = QualitySettings::antiAliasing();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where the driver allows 4 gives 4. A result of 1 is turned into 0
    // below, as one sample smooths nothing.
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
        // Without samples a target is needed only for scaling. If that one is refused too, the
        // views go straight to the window at its full size.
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

    // Waits until rw and rh are final, since the fallback above can change them and the views are
    // laid out in that size.
    std::vector<ViewSetup> views = FramePlan::CameraViews(rw, rh);
    stats_.cameras = static_cast<int>(views.size());

    // The shadow map is drawn once, for the first view, and used by all of them; views.front()
    // requires at least one view. It runs before the picture's framebuffer is bound, so any
    // binding it makes cannot redirect the views.
    if (shadowOn_)
        ShadowPass(views.front());
    else
        shadowSchedule_.valid = false;
    stats_.shadows = shadowOn_;

    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? msaa_.fbo : 0);
    if (offscreen) {
        glViewport(0, 0, rw, rh);
        glClearColor(0, 0, 0, 1);
        // Each view clears just its own rectangle, so this blackens the parts of the target that
        // no camera covers.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const ViewSetup& v : views) RenderView(v);

    if (offscreen) {
        // A nonzero `texture` means a picture still waits to be stretched. At 1280 x 720 with 4
        // samples in a 1920 x 1080 window, the target is resolved into resolve_ at 1280 x 720 and
        // the triangle below enlarges it. Without samples the target's own colour texture is used
        // directly.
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
            // The window's depth buffer was not cleared on this path, so a depth test could reject
            // the picture. Blending and culling are off so that the triangle replaces every pixel,
            // whatever its winding.
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glUseProgram(blit_);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            glBindVertexArray(emptyVao_);
            // Three vertices without any buffer: the empty vertex array supplies no attributes, so
            // the shader has to place them itself.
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
