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
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontends/sdl/render/gl.h"
#include "frontends/sdl/render/meshes.h"
#include "frontends/sdl/render/shaders.h"
#include "frontends/sdl/render/surface_programs.h"
#include "frontends/sdl/render/textures.h"
#include "platform/math.h"

namespace kb {

class Material;
class Renderer;
class MeshRenderer;
class Light;
class ParticleEmitter;
class GameObject;
class Component;

// A view to draw: matrices, where it lands in the render target, what it clears to.
struct ViewSetup {
    Mat4 view, proj;
    Vec3 position, forward{0, 0, 1};
    float fovY = 60;  // degrees, 0 for orthographic
    float farPlane = 1000;
    int x = 0, y = 0, width = 1, height = 1;  // pixels in the target
    Color clearColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;
    bool drawSky = true;
    bool drawWeather = true;
};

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
    // whole window as viewport.
    void RenderWorld(int windowW, int windowH);
    // Draws one view straight into the bound framebuffer (minimaps).
    void RenderView(const ViewSetup& v);

    TextureCache& textures() { return textures_; }

    struct Stats {
        int cameras = 0, drawCalls = 0, triangles = 0, lights = 0;
        bool shadows = false;
        int renderWidth = 0, renderHeight = 0, samples = 0;
    };
    const Stats& stats() const { return stats_; }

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
        std::vector<Part> parts;
        Vec3 center;
        float radius = 0.87f;
        Vec3 halfSize{0.5f, 0.5f, 0.5f};  // of the box around it, about `center`
        // Of a full-detail primitive: its coarser copies (made with it, kept in
        // models_, so the pointers stay valid); null when it has none.
        const GpuModel* coarser[meshes::kDetailLevels - 1] = {};
    };
    struct Item {
        const MeshRenderer* renderer;
        const GpuModel* model;  // full detail
        // Coarser copies for when it is seen small (all `model` when it has none).
        const GpuModel* detail[meshes::kDetailLevels];
        Mat4 world;
        Vec3 center;
        float radius;
        Vec3 halfSize;  // of its box in the world, about `center`
        int layer;
    };
    struct SurfaceLocs;

    void Gather();
    const GpuModel& ModelFor(const std::string& mesh, float roundness, Vec3 scale, int detail = 0);
    // The detail level for an item in a view, from its size on screen.
    static const GpuModel* ModelInView(const Item& it, const ViewSetup& v, float distance);
    GpuModel Upload(const meshes::Model& m);
    void ShadowPass(const ViewSetup& v);
    void DrawSky(const ViewSetup& v);
    void DrawItems(const ViewSetup& v, bool transparent);
    void DrawWeather(const ViewSetup& v);
    void DrawLines(const ViewSetup& v);
    // The point and spot lights that may reach anything in the view.
    void GatherViewLights(const ViewSetup& v);
    // Fills the light slots with the lamps that reach this object (most
    // important first, up to the quality level's count); returns the slot
    // count of the variant to use (0 when none reaches it).
    int PickLights(const Item& it, const ViewSetup& v);
    // Switches to the surface variant the material needs and sets its
    // uniforms, with the lamps PickLights chose.
    void BindMaterial(const Material* m, const Part& part, const Renderer* r, int lightSlots);
    void UseSurface(unsigned key);

    bool ready_ = false;
    bool software_ = false;  // a CPU rasteriser: the costly filters stay off
    SurfacePrograms programs_;
    SurfaceProgram* prog_ = nullptr;  // in use, or null after another program
    // What the surface programs of the current pass share.
    struct SurfaceView {
        Mat4 viewProj;
        Vec3 camPos;
        float lightPos[shaders::kMaxLights * 4] = {}, lightColor[shaders::kMaxLights * 4] = {},
                                             lightDir[shaders::kMaxLights * 4] = {};
        struct ViewLight {
            // Position and 1 / range^2; colour; direction and cone cosine.
            float pos[4], col[3], dir[4];
            float range;
        };
        std::vector<ViewLight> lights;
        unsigned features = 0;  // shadow and fog, when on
        bool specular = true;
        bool vertexLighting = false;
        float fog[4] = {};
    } view_;
    unsigned viewStamp_ = 0;
    struct LampChoice {
        int index;  // into view_.lights
        float score;
    };
    std::vector<LampChoice> lampChoices_;  // PickLights' scratch, kept to spare allocations
    GLuint depth_ = 0, sky_[2] = {}, weather_ = 0, color_ = 0, blit_ = 0;
    std::unique_ptr<SurfaceLocs> loc_;  // the other programs' locations
    GLuint emptyVao_ = 0, lineVao_ = 0, lineVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Mat4 shadowMat_;
    // What the map in shadowTex_ was drawn for (see ShadowPass).
    bool shadowValid_ = false;
    int shadowSkipped_ = 0;
    size_t shadowCasters_ = 0;
    Vec3 shadowSun_, shadowFocus_;
    bool shadowOn_ = false;
    gl::RenderTarget msaa_, resolve_;
    TextureCache textures_;
    std::map<std::string, GpuModel> models_;
    Stats stats_;

    // Gathered each frame.
    std::vector<Item> items_;
    std::vector<const Light*> lights_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<Component*> lines_;
    Vec3 sunDir_{0.3f, 0.8f, -0.5f};
    Color sunColor_{0, 0, 0, 1};
};

}  // namespace kb
