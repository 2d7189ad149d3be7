/*
 * Keeps one built mesh per key and hands out references to it. Get makes a key from the name and
 * whatever shapes the mesh, returns the entry if there is one, and otherwise builds a primitive or
 * loads a model, measures it and gives it the next slot. A full-detail curved primitive then calls
 * Get again for its coarser copies.
 */
#include "frontends/sdl/render/mesh_library.h"

#include <algorithm>
#include <cmath>

#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

namespace {

// Joins the boxes of the parts that have triangles. The radius is half the box's diagonal, so the
// sphere about `center` holds the whole box: for a unit box, about 0.87. With no such part the
// entry keeps its default values.
void Bound(MeshEntry& e) {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool any = false;
    for (const meshes::ModelPart& p : e.model.parts) {
        if (p.mesh.indices.empty()) continue;
        any = true;
        lo = {std::min(lo.x, p.mesh.boundsMin.x), std::min(lo.y, p.mesh.boundsMin.y),
              std::min(lo.z, p.mesh.boundsMin.z)};
        hi = {std::max(hi.x, p.mesh.boundsMax.x), std::max(hi.y, p.mesh.boundsMax.y),
              std::max(hi.z, p.mesh.boundsMax.z)};
    }
    if (!any) return;
    e.center = (lo + hi) * 0.5f;
    e.radius = (hi - lo).length() * 0.5f;
    e.halfSize = (hi - lo) * 0.5f;
}

}  // namespace

const MeshEntry& MeshLibrary::Get(const std::string& mesh, float roundness, Vec3 scale,
                                  int detail) {
    std::string key;
    const bool primitive = MeshFilter::IsPrimitiveName(mesh);
    if (mesh == "rounded_box") {
        // The rounded box is built for its object's size (see meshes.h);
        // sizes are rounded to centimetres so near-equal objects share one.
        auto q = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 100))); };
        // Roundness 0.1 and scale (2, 1, 4) give "p:rounded_box:10:200,100,400". The first object
        // to ask fixes the exact shape for all that share the key.
        key = "p:rounded_box:" + q(roundness) + ":" + q(scale.x) + "," + q(scale.y) + "," +
              q(scale.z);
    } else {
        key = (primitive ? "p:" : "m:") + mesh;
        if (detail > 0) key += ":" + std::to_string(detail);
    }
    if (auto it = entries_.find(key); it != entries_.end()) return *it->second;

    auto made = std::make_unique<MeshEntry>();
    std::string err;
    bool ok = false;
    if (primitive) {
        meshes::ModelPart part;
        ok = meshes::BuildPrimitive(mesh, roundness, scale, part.mesh, detail);
        made->model.parts.push_back(std::move(part));
    } else {
        Engine* e = Engine::current();
        std::string dir = e ? e->contentDir() : "content";
        auto path = ContentPath(dir, mesh);
        if (!path)
            err = "not a content name";
        else
            ok = meshes::LoadGltf(*path, dir, made->model, err);
    }
    if (!ok) {
        Debug::Log("Mesh '" + mesh + "' not loaded (" + (err.empty() ? "unknown mesh" : err) +
                   "): drawn as a box");
        // Drops whatever a failed load left behind. The box is stored under the failed name's key,
        // so later calls find it and neither retry nor log again.
        made->model = meshes::Model();
        meshes::ModelPart part;
        meshes::BuildPrimitive("box", 0, Vec3::one(), part.mesh);
        made->model.parts.push_back(std::move(part));
    }
    // Parts without triangles are never drawn; dropping them here keeps part
    // indices the same on the CPU and the GL side.
    auto& parts = made->model.parts;
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const meshes::ModelPart& p) { return p.mesh.indices.empty(); }),
                parts.end());
    Bound(*made);
    made->slot = next_++;
    // The map owns entries through pointers, so this reference stays valid while the nested Get
    // calls below insert more.
    MeshEntry& entry = *(entries_[key] = std::move(made));
    for (const MeshEntry*& d : entry.detail) d = &entry;
    if (ok && detail == 0 && meshes::HasDetailLevels(mesh))
        for (int d = 1; d < meshes::kDetailLevels; ++d)
            entry.detail[d] = &Get(mesh, roundness, scale, d);
    return entry;
}

// Ends the life of every entry handed out, and slots start at 0 again, so anything kept by pointer
// or by slot must be dropped too.
void MeshLibrary::Clear() {
    entries_.clear();
    next_ = 0;
}

}  // namespace kb
