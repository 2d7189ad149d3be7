// Draws the render model (platform/render.h) from the engine's cameras: sky,
// lit meshes with the sun's shadow at high quality, point and spot lights, fog,
// weather particles and line strips; at a render size that may be below the
// window's, scaled up to fill it.
//
// What must stay true:
// - It only reads game state; drawing twice changes nothing in the game.
// - With no camera in the scene it still draws, from a fixed overview, so a
//   scene without one is visibly empty rather than black.
// - A mesh or texture that cannot be loaded is logged once and drawn as a
//   plain stand-in (a box, white), never skipped silently and never fatal.
// - What is drawn is worked out by FramePlan without GL; the passes here
//   (scene_renderer.cpp: set-up and the frame; sky_pass, shadow_pass,
//   surface_pass, overlay_pass: one GL pass each) only carry it out.
#pragma once

#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frontends/sdl/render/frame_plan.h"
#include "frontends/sdl/render/gl.h"
#include "frontends/sdl/render/mesh_library.h"
#include "frontends/sdl/render/shaders.h"
#include "frontends/sdl/render/surface_programs.h"
#include "frontends/sdl/render/textures.h"
#include "frontends/sdl/render/view_setup.h"
#include "platform/math.h"

namespace kb {

class Material;
class Renderer;
class MeshRenderer;
class Light;
class ParticleEmitter;
class GameObject;
class Component;

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current GL 3.3 (or ES 3.0) context. False with `err` when a
    // shader does not build.
    bool Init(std::string& err);
    void Shutdown();

    // Draws every camera into the default framebuffer of the window's size
    // (render size from Screen). Leaves the default framebuffer bound with the
    // whole window as viewport. `hidden`: what is drawn over it covers the
    // whole window, so the frame is planned (batches kept up to date) but
    // nothing is drawn.
    void RenderWorld(int windowW, int windowH, bool hidden = false);
    // Draws one view straight into the bound framebuffer (minimaps).
    void RenderView(const ViewSetup& v);

    TextureCache& textures() { return textures_; }

    struct Stats {
        int cameras = 0, drawCalls = 0, triangles = 0, lights = 0;
        // Of the draw calls, those of merged static scenery.
        int batchDraws = 0;
        bool shadows = false;
        int renderWidth = 0, renderHeight = 0, samples = 0;
    };
    const Stats& stats() const { return stats_; }
    // What the last RenderWorld drew from (items, batches, lamps).
    const FramePlan& plan() const { return plan_; }

    // The view matrix for an object pose (+Z forward, +Y up) as GL wants it.
    static Mat4 ViewFromPose(Vec3 position, Quat rotation);

  private:
    struct Part {
        GLuint vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        Color baseColor = Color::white();
        GLuint texture = 0;  // from the model file; 0: none
    };
    struct GpuModel {
        bool uploaded = false;
        std::vector<Part> parts;  // as the entry's parts
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0, cbo = 0;  // cbo: colours of a merged batch
        int indexCount = 0;
    };
    struct GpuBatch {
        GpuMesh mesh[2];  // as planned, and coarse (empty without curved pieces)
    };
    // What a surface draws with besides its material.
    struct SurfaceSource {
        Color partColor;
        GLuint partTexture;
        int lightmapIndex;
        const ScaleOffset* lightmapScaleOffset;
        bool receiveShadows;
        // Colours per vertex and tiling in the coordinates (a merged batch).
        bool merged;
    };
    struct SurfaceLocs;

    // The GL copy of a mesh, uploaded on first use.
    const GpuModel& Gpu(const MeshEntry& e);
    // Uploads new batches and frees the buffers of dropped ones.
    void SyncBatches();
    void ReleaseBatches();
    static void UploadBatchMesh(const meshes::MeshData& mesh, const std::vector<float>* colors,
                                GpuMesh& out);
    static void ReleaseMesh(GpuMesh& m);
    void ShadowPass(const ViewSetup& v);
    void DrawSky(const ViewSetup& v);
    void DrawSurfaces(const ViewSetup& v, bool transparent);
    void DrawWeather(const ViewSetup& v);
    void DrawLines(const ViewSetup& v);
    // What every surface program of a view's pass shares.
    void BeginSurfaces(const ViewSetup& v);
    // Switches to the surface variant the material needs and sets its
    // uniforms, with the lamps in slots_.
    void BindSurface(const Material* m, const SurfaceSource& s, int lightSlots);
    void UseSurface(unsigned key);
    // Hands a software rasteriser the draws so far, now and then.
    void FeedRasteriser();

    bool ready_ = false;
    bool software_ = false;  // a CPU rasteriser: the costly filters stay off
    std::chrono::steady_clock::time_point lastFeed_;
    int drawsSinceFeed_ = 0;
    SurfacePrograms programs_;
    SurfaceProgram* prog_ = nullptr;  // in use, or null after another program
    // What the surface programs of the current pass share.
    struct SurfaceView {
        Mat4 viewProj;
        Vec3 camPos;
        unsigned features = 0;    // shadow and fog, when on
        Color ambient, sunColor;  // the scene's, or a map's floor of them
        bool specular = true;
        bool vertexLighting = false;
        float fog[4] = {};
    } view_;
    unsigned viewStamp_ = 0;
    std::vector<ViewLamp> viewLamps_;
    LampSlots slots_;
    std::vector<DrawEntry> visible_;
    GLuint depth_ = 0, sky_[2] = {}, weather_ = 0, color_ = 0, blit_ = 0;
    std::unique_ptr<SurfaceLocs> loc_;  // the other programs' locations
    GLuint emptyVao_ = 0, lineVao_ = 0, lineVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Mat4 shadowMat_;  // world to the drawn map's texture coordinates
    ShadowSchedule shadowSchedule_;
    bool shadowOn_ = false;
    gl::RenderTarget msaa_, resolve_;
    TextureCache textures_;
    MeshLibrary meshes_;
    std::vector<GpuModel> gpuModels_;   // by MeshEntry::slot
    std::vector<GpuBatch> gpuBatches_;  // by StaticBatch::gpu
    std::vector<int> freeGpuBatches_;
    unsigned syncedBatches_ = ~0u;  // the batches' revision last uploaded
    FramePlan plan_;
    Stats stats_;
};

}  // namespace kb
