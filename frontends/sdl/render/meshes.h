// Mesh data on the CPU: the procedural primitives and glTF 2.0 models.
//
// What must stay true: every triangle winds so that cross(b - a, c - a) points
// out of the solid in world space (+Z forward, +Y up, +X right); the renderer
// culls on that. glTF models (right-handed) are mirrored across X on load, so
// a model that faces +Z in its file faces +Z in the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace kb::meshes {

// Position (3), normal (3), texture coordinate (2) per vertex.
constexpr int kFloatsPerVertex = 8;

struct MeshData {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};

    int vertexCount() const { return static_cast<int>(vertices.size()) / kFloatsPerVertex; }
    // Adds a vertex, returns its index.
    uint32_t Add(Vec3 p, Vec3 n, Vec2 uv);
    // Adds a triangle, turning it round when it faces against `outward`.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward);
    // Adds a triangle whose vertex normals tell which way is out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    void ComputeBounds();
    Vec3 position(uint32_t i) const;
    Vec3 normal(uint32_t i) const;
};

// A primitive by name (see MeshFilter). `scale` is the object's scale; only the
// rounded box uses it, so that its edges stay round on a long bus body (its
// positions come out divided by the scale, for the transform to scale back).
// `detail` 0 is the full tessellation; 1 and 2 are coarser, for the curved
// primitives (sphere, capsule, cylinder) seen small on screen.
constexpr int kDetailLevels = 3;
bool BuildPrimitive(const std::string& name, float roundness, Vec3 scale, MeshData& out,
                    int detail = 0);
// Whether the primitive comes in coarser detail levels.
bool HasDetailLevels(const std::string& name);

// One drawable piece of a model: its triangles and what its file says about
// its material.
struct ModelPart {
    MeshData mesh;
    Color baseColor = Color::white();
    int image = -1;  // index into Model::images, -1 without a texture
};

struct ModelImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

struct Model {
    std::vector<ModelPart> parts;
    std::vector<ModelImage> images;
};

// Reads a .gltf or .glb file (a path on disk) with every node of its default
// scene flattened into model space. The file and whatever it refers to (buffers,
// images) must lie inside `allowedRoot`; a reference leading out of it fails the
// load. False with `err` on any failure.
bool LoadGltf(const std::string& path, const std::string& allowedRoot, Model& out,
              std::string& err);

}  // namespace kb::meshes
