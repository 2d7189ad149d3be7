// Static scenery merged into few draws: renderers marked static (see
// StaticBatching in platform/render.h) are grouped per spatial cell and per
// everything a draw binds (material, model texture, shadow flags, light map,
// layer), and each group's triangles are copied into one world-space mesh.
// No GL here: the GL side uploads what this makes.
//
// What must stay true:
// - A batch is rebuilt only when its cell's static set changes: a renderer
//   appears, goes (deactivated, disabled, destroyed, no longer static) or
//   swaps a material, flag or layer; or when a merged material is written to
//   (below), or the quality level changes how many lamps a draw shades (every
//   cell then). Frames that change none of that cost one pass over the static
//   renderers and copy nothing.
// - A batch is lit as its pieces would be one by one: within a cell, pieces
//   are gathered by the lamps that reach them (see Cluster), so each lamp's
//   pool of light still falls where it should and no draw is shaded with
//   more lamp slots than its pieces need. The lamps are those of the frame
//   that plans the cell; when drawn, a batch takes the lamps that reach one
//   of its pieces' boxes (`boxes`), lamps that came later included.
// - Materials that differ only in colour and texture tiling (the generator
//   makes one per size of facade or road piece) share a batch: each vertex
//   carries its material's colour and tiled texture coordinates. Should one
//   of those materials change after all, its cells are replanned and it is
//   never merged again, so writes to it show at once from then on (a write
//   of the value it already had changes nothing). A batch of one material
//   binds it when drawn, as a lone renderer would.
// - Curved primitives are merged at their middle detail level, and again at
//   their coarsest for the batch seen small.
// - A batch id is never reused, so the GL side can tell new batches from old.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontends/sdl/render/mesh_library.h"
#include "platform/object.h"
#include "platform/render.h"

namespace kb {

struct StaticBatch {
    unsigned long long id = 0;
    // What the draw binds, shared by every piece in it.
    Ref<Material> material;  // empty: the model parts' own colour
    // Of several materials (`material` is one of them): colours per vertex and
    // texture tiling in the coordinates; bound with white and no tiling.
    bool merged = false;
    std::vector<float> colors;                // 4 per vertex when merged; taken with the mesh
    Color baseColor = Color::white();         // the model part's colour
    const MeshEntry* textureModel = nullptr;  // lends its part's texture, when it has one
    int texturePart = -1;
    bool castShadows = true, receiveShadows = true;
    int lightmapIndex = -1;
    ScaleOffset lightmapScaleOffset;
    int layer = 0;
    // The world box of its triangles.
    Vec3 center, halfSize;
    // World-space triangles in the renderer's vertex layout; the GL side takes
    // them on upload (then empty).
    meshes::MeshData mesh;
    int triangles = 0;
    // With curved primitives in it: the same at their coarsest, drawn when
    // the largest of them (`curvedRadius`, metres) is seen small.
    meshes::MeshData coarse;
    std::vector<float> coarseColors;
    float curvedRadius = 0;
    std::vector<unsigned long long> members;  // renderer ids, each once
    struct Box {
        Vec3 center, half;
    };
    std::vector<Box> boxes;  // the members' world boxes, in the same order
    long long cell = 0;
    int gpu = -1;  // the GL side's slot for its buffers, -1 until uploaded
    // The merged materials as they were planned.
    struct Watch {
        Ref<Material> ref;
        const Material* material;
        unsigned revision;
        unsigned long long value;  // what was taken from it (see ValueOf)
    };
    std::vector<Watch> watched;
};

class StaticBatches {
  public:
    struct Source {
        const MeshRenderer* renderer;
        const MeshFilter* filter;
    };
    struct Lamp {
        Vec3 position;
        float range;
    };
    static constexpr float kCellSize = 64;  // metres, on the ground plane

    // Brings the batches up to date with this frame's static renderers (active,
    // enabled, opaque; in a stable order), the frame's lamps and the number a
    // draw shades (a change of that number replans every cell).
    void Update(const std::vector<Source>& statics, const std::vector<Lamp>& lamps,
                int lampsPerDraw, MeshLibrary& meshes);
    // Forgets every batch (the GL side frees its buffers itself).
    void Clear();

    const std::vector<std::unique_ptr<StaticBatch>>& batches() const { return batches_; }
    StaticBatch& batch(size_t i) { return *batches_[i]; }
    // Changes whenever a batch was made or dropped.
    unsigned revision() const { return revision_; }
    // Cells replanned by the last Update.
    int cellsRebuilt() const { return cellsRebuilt_; }
    // GL slots of the batches dropped since the last call, for the GL side to free.
    std::vector<int> TakeReleasedGpuSlots();
    // The batches holding a renderer (one per material of a model with several).
    std::vector<const StaticBatch*> BatchesOf(unsigned long long rendererId) const;

    static long long CellOf(Vec3 p);

    // One part of one renderer's mesh placed in the world, as planned.
    struct Piece;

  private:
    struct Entry {
        long long cell = 0;
        unsigned long long signature = 0;
        unsigned seen = 0;
    };
    struct Group;
    // The look of a material: everything the shader reads but its colour and
    // its texture tiling; 0 when it is never merged.
    size_t LookOf(const Material* m);
    bool Volatile(const Material* m);
    void PlanCell(long long cell, const std::vector<const Source*>& sources,
                  const std::vector<Lamp>& lamps, MeshLibrary& meshes);
    void Cluster(const std::vector<const Piece*>& pieces, const Group& g);
    void Emit(const std::vector<const Piece*>& pieces, const Group& g);

    std::vector<std::unique_ptr<StaticBatch>> batches_;
    std::unordered_map<unsigned long long, Entry> entries_;  // by renderer id
    std::vector<int> released_;
    std::unordered_map<std::string, size_t> lookIds_;
    std::unordered_map<const Material*, size_t> lookOf_;  // within one Update
    std::unordered_map<const Material*, Ref<Material>> volatile_;
    unsigned long long sum_ = 0, nextId_ = 1;
    size_t count_ = 0;
    int lampsPerDraw_ = -1;
    unsigned frame_ = 0, revision_ = 0;
    int cellsRebuilt_ = 0;
    bool planned_ = false;
};

}  // namespace kb
