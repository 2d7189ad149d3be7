// What a frame draws, worked out from the scene without GL: the views the
// cameras ask for, the renderers to draw one by one (items) and the static
// batches, which of them each view shows and in what order, the lamps each
// draw is lit by and the area the sun's shadow map covers. The GL passes only
// carry it out; tests call it without a window.
//
// What must stay true:
// - It only reads game state.
// - Static renderers (opaque ones) are drawn from batches only; every other
//   renderer is an item, gathered afresh each frame, drawn as it stands.
// - A draw's lamps are those whose range reaches its box (for a batch, one of
//   its pieces' boxes), the brightest at the box's point nearest the camera
//   first, up to the quality's count.
#pragma once

#include <vector>

#include "frontends/sdl/render/mesh_library.h"
#include "frontends/sdl/render/render_math.h"
#include "frontends/sdl/render/shaders.h"
#include "frontends/sdl/render/static_batches.h"
#include "frontends/sdl/render/view_setup.h"

namespace kb {

class Component;
class Light;
class MeshRenderer;
class ParticleEmitter;
struct TypeInfo;

// A renderer drawn by itself this frame.
struct DrawItem {
    const MeshRenderer* renderer;
    const MeshEntry* model;  // full detail; model->detail[d] the coarser ones
    Mat4 world;
    Vec3 center;
    float radius;
    Vec3 halfSize;  // of its box in the world, about `center`
    int layer;
    bool transparent;
};

// A point or spot lamp as the surface shader takes it.
struct ViewLamp {
    // Position and 1 / range^2; colour; direction and cone cosine (-2: a point).
    float pos[4], col[3], dir[4];
    float range;
};

// The lamps one draw is lit by, in the shader's slots.
struct LampSlots {
    static constexpr int kMax = shaders::kMaxLights;
    int chosen = 0;  // lamps that reach it, up to the quality's count
    int slots = 0;   // the shader variant's slot count (0: none)
    float pos[kMax * 4] = {}, col[kMax * 4] = {}, dir[kMax * 4] = {};
};

// One draw in a view's order: an item or a static batch.
struct DrawEntry {
    float distance;
    const DrawItem* item;
    const StaticBatch* batch;
    bool coarse = false;  // a batch drawn from its coarse copy (seen small)
};

// The box the sun's shadow map covers for a view.
struct ShadowArea {
    Mat4 lightViewProj;  // world to the map's clip space
    Mat4 lookup;         // world to the map's texture coordinates and depth
    Vec3 focus;
    float radius;
};

// When the shadow map is redrawn. A software rasteriser redraws it every
// other frame; the map keeps the matrix it was drawn with, so the world's
// shadows stay in place and a moving object's shadow is at most one frame
// behind. Whatever would make the old map plainly wrong redraws it at once:
// another set of casters (a new scene), another sun, another size or a jump of
// the camera.
struct ShadowSchedule {
    bool valid = false;
    int skipped = 0;
    size_t casters = 0;
    Vec3 sun, focus;
    // True when the map must be drawn this frame; then remembers it as drawn.
    bool Due(bool everyOtherFrame, size_t casterSignature, Vec3 sunDir, const ShadowArea& a);
};

class FramePlan {
  public:
    // Reads the scene: every enabled renderer of an active object, the lamps,
    // the playing weather, the line strips and the sun; brings the static
    // batches up to date.
    void Gather(MeshLibrary& meshes);
    // Forgets the batches and the frame (before the meshes they point at go).
    void Clear();

    // The views of the engine's cameras in render order, in a target of
    // width x height; a fixed overview of the origin when there is no camera.
    static std::vector<ViewSetup> CameraViews(int width, int height);
    // What a view draws of the opaque or the transparent surfaces, in drawing
    // order: opaque front to back (the depth test then spares hidden pixels),
    // transparent back to front (for blending). Batches are opaque only.
    void Visible(const ViewSetup& v, bool transparent, std::vector<DrawEntry>& out) const;
    // The lamps that may reach anything in the view.
    void ViewLamps(const ViewSetup& v, std::vector<ViewLamp>& out) const;
    // The lamps of `lamps` that reach the box about `center` (and, given
    // `parts`, one of those boxes within it); see LampSlots.
    void PickLamps(const std::vector<ViewLamp>& lamps, Vec3 center, Vec3 half, Vec3 eye,
                   LampSlots& out, const std::vector<StaticBatch::Box>* parts = nullptr);
    // The detail level to draw an item at, from its size on screen.
    static const MeshEntry* DetailInView(const DrawItem& it, const ViewSetup& v, float distance);
    static ShadowArea ShadowAreaFor(const ViewSetup& v, Vec3 sunDir, float shadowDistance,
                                    int mapSize);
    // Changes when the set of shadow casters does.
    size_t ShadowCasters() const;

    const std::vector<DrawItem>& items() const { return items_; }
    const StaticBatches& batches() const { return batches_; }
    StaticBatches& batches() { return batches_; }
    const std::vector<const Light*>& lights() const { return lights_; }
    const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }
    const std::vector<Component*>& lines() const { return lines_; }
    Vec3 sunDir() const { return sunDir_; }
    Color sunColor() const { return sunColor_; }
    // The sun casts shadows and the quality level draws them.
    bool sunShadows() const { return sunShadows_; }

  private:
    enum class Kind { None, Mesh, Lamp, Weather, Line };
    Kind KindOf(const Component* c);

    struct LampChoice {
        int index;
        float score;
    };
    std::vector<std::pair<const TypeInfo*, Kind>> kinds_;
    std::vector<std::pair<MeshRenderer*, MeshFilter*>> renderers_;
    std::vector<DrawItem> items_;
    StaticBatches batches_;
    std::vector<StaticBatches::Source> statics_;
    std::vector<StaticBatches::Lamp> planLamps_;
    std::vector<const Light*> lights_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<Component*> lines_;
    std::vector<LampChoice> choices_;  // PickLamps' scratch, kept to spare allocations
    Vec3 sunDir_{0.3f, 0.8f, -0.5f};
    Color sunColor_{0, 0, 0, 1};
    bool sunShadows_ = false;
};

}  // namespace kb
