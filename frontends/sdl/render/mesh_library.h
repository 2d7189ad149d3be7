// The meshes a frame names, on the CPU: primitives built for their object (a
// rounded box per size), model files read once, each with its box and its
// coarser copies. The GL side uploads an entry the first time it draws it;
// static batches read the vertices from here. No GL here.
//
// What must stay true:
// - An entry, once made, stays at its address until Clear, so items and
//   batches may point at it across frames.
// - A mesh that cannot be made is logged once and stands in as a unit box.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "frontends/sdl/render/meshes.h"

namespace kb {

struct MeshEntry {
    meshes::Model model;
    Vec3 center;
    float radius = 0.87f;
    Vec3 halfSize{0.5f, 0.5f, 0.5f};  // of the box around it, about `center`
    // Of a full-detail primitive: its coarser copies; itself when it has none.
    const MeshEntry* detail[meshes::kDetailLevels] = {};
    int slot = 0;  // 0, 1, 2... in the order made: where the GL side keeps its copy
};

class MeshLibrary {
  public:
    // The mesh a MeshFilter names, built or read on first use. `scale` is the
    // object's (only a rounded box is built for it); `detail` 0 is the full one.
    const MeshEntry& Get(const std::string& mesh, float roundness, Vec3 scale, int detail = 0);
    int count() const { return next_; }
    void Clear();

  private:
    std::map<std::string, std::unique_ptr<MeshEntry>> entries_;
    int next_ = 0;
};

}  // namespace kb
