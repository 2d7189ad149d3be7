/*
 * Builds the primitives as indexed triangles around the origin. BuildPrimitive picks a shape by
 * name, and the shape's function adds vertices with their normals and then triangles by index.
 * MeshData::Triangle settles the winding from an outward direction, so the shape code need not
 * order its corners with care. Bounds are taken last, once all vertices are in.
 */
#include "frontends/sdl/render/meshes.h"

#include <algorithm>
#include <cmath>

namespace kb::meshes {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// The index is the vertex count before the insert, so it is the new vertex's own place.
uint32_t MeshData::Add(Vec3 p, Vec3 n, Vec2 uv) {
    uint32_t i = static_cast<uint32_t>(vertexCount());
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    return i;
}

Vec3 MeshData::position(uint32_t i) const {
    const float* v = &vertices[static_cast<size_t>(i) * kFloatsPerVertex];
    return {v[0], v[1], v[2]};
}

Vec3 MeshData::normal(uint32_t i) const {
    const float* v = &vertices[static_cast<size_t>(i) * kFloatsPerVertex + 3];
    return {v[0], v[1], v[2]};
}

// The cross product's length is twice the triangle's area; near zero it has no usable direction,
// so the triangle is dropped. Otherwise b and c change places when the face points against
// `outward`, which need not be of unit length. The vertices must already have been added.
void MeshData::Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 pa = position(a), pb = position(b), pc = position(c);
    Vec3 n = Cross(pb - pa, pc - pa);
    if (n.sqrLength() < 1e-20f) return;  // degenerate (a pole of a sphere)
    if (Dot(n, outward) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void MeshData::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    Triangle(a, b, c, normal(a) + normal(b) + normal(c));
}

// Counts every vertex, whether or not a triangle uses it. An empty mesh keeps the bounds it had.
void MeshData::ComputeBounds() {
    if (vertices.empty()) return;
    boundsMin = boundsMax = position(0);
    for (int i = 1; i < vertexCount(); ++i) {
        Vec3 p = position(static_cast<uint32_t>(i));
        boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y),
                     std::min(boundsMin.z, p.z)};
        boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y),
                     std::max(boundsMax.z, p.z)};
    }
}

namespace {

// `u` runs to the right and `v` up as seen from the side `n` faces.
void Quad(MeshData& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    // `u` and `v` are whole edges and `c` is the middle, so the corners lie half an edge away each
    // way.
    uint32_t a = m.Add(c - u * 0.5f - v * 0.5f, n, {0, 0});
    uint32_t b = m.Add(c + u * 0.5f - v * 0.5f, n, {1, 0});
    uint32_t d = m.Add(c + u * 0.5f + v * 0.5f, n, {1, 1});
    uint32_t e = m.Add(c - u * 0.5f + v * 0.5f, n, {0, 1});
    m.Triangle(a, b, d, n);
    m.Triangle(a, d, e, n);
}

// Each face has four vertices of its own, 24 in all, because a corner needs a different normal on
// each of its three faces.
void Box(MeshData& m) {
    Quad(m, {0, 0, 0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    Quad(m, {0, 0, -0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    Quad(m, {0.5f, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    Quad(m, {-0.5f, 0, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});
    Quad(m, {0, 0.5f, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    Quad(m, {0, -0.5f, 0}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
}

// A sphere split at the equator, the halves `stretch` apart (0: sphere,
// 1: the capsule's straight middle of height 1).
void Capsule(MeshData& m, float stretch, int segments, int rings) {
    const float r = 0.5f;
    float totalH = 2 * r + stretch;
    // Adds one circle of vertices, from the top pole (i = 0) to the bottom one (i = rings), and
    // returns its first index. The circle has segments + 1 vertices: the last lies on the first
    // but carries texture coordinate 1 instead of 0, so the texture does not run backwards across
    // the seam.
    auto ring = [&](int i, float yShift) {
        float th = kPi * static_cast<float>(i) / static_cast<float>(rings);
        uint32_t first = static_cast<uint32_t>(m.vertexCount());
        for (int j = 0; j <= segments; ++j) {
            float ph = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            Vec3 p = n * r + Vec3{0, yShift, 0};
            m.Add(p, n,
                  {static_cast<float>(j) / static_cast<float>(segments),
                   (p.y + totalH * 0.5f) / totalH});
        }
        return first;
    };
    std::vector<uint32_t> starts;
    // The equator ring is made twice, once for each half; 12 rings give 7 + 7 circles. The band
    // between the two equators is the capsule's straight middle. For a sphere they coincide, and
    // Triangle drops that band's empty triangles.
    for (int i = 0; i <= rings / 2; ++i) starts.push_back(ring(i, stretch * 0.5f));
    for (int i = rings / 2; i <= rings; ++i) starts.push_back(ring(i, -stretch * 0.5f));
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        uint32_t a0 = starts[k], b0 = starts[k + 1];
        for (int j = 0; j < segments; ++j) {
            uint32_t a = a0 + static_cast<uint32_t>(j), b = b0 + static_cast<uint32_t>(j);
            // The shape is convex about the origin, so the sum of two opposite corners points
            // outward.
            Vec3 out = m.position(a) + m.position(b + 1);
            m.Triangle(a, b, b + 1, out);
            m.Triangle(a, b + 1, a + 1, out);
        }
    }
}

// Side vertices carry level normals and cap vertices upright ones, so the rim is shaded as a sharp
// edge. With 32 segments that is 128 vertices for the side and 65 for each cap.
void Cylinder(MeshData& m, int segments) {
    for (int j = 0; j < segments; ++j) {
        float p0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        float p1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
        Vec3 n0{std::cos(p0), 0, std::sin(p0)}, n1{std::cos(p1), 0, std::sin(p1)};
        float u0 = static_cast<float>(j) / static_cast<float>(segments);
        float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
        uint32_t a = m.Add(n0 * 0.5f + Vec3{0, -0.5f, 0}, n0, {u0, 0});
        uint32_t b = m.Add(n1 * 0.5f + Vec3{0, -0.5f, 0}, n1, {u1, 0});
        uint32_t c = m.Add(n1 * 0.5f + Vec3{0, 0.5f, 0}, n1, {u1, 1});
        uint32_t d = m.Add(n0 * 0.5f + Vec3{0, 0.5f, 0}, n0, {u0, 1});
        // The side's normals all point away from the axis, so their sum can tell which way is out.
        m.Triangle(a, b, c);
        m.Triangle(a, c, d);
    }
    for (float side : {1.f, -1.f}) {
        Vec3 n{0, side, 0};
        uint32_t centre = m.Add({0, 0.5f * side, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j < segments; ++j) {
            float p0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            float p1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
            uint32_t a = m.Add({std::cos(p0) * 0.5f, 0.5f * side, std::sin(p0) * 0.5f}, n,
                               {0.5f + std::cos(p0) * 0.5f, 0.5f + std::sin(p0) * 0.5f});
            // The cap's texture coordinates trace a circle of radius 0.5 about the middle of the
            // texture.
            uint32_t b = m.Add({std::cos(p1) * 0.5f, 0.5f * side, std::sin(p1) * 0.5f}, n,
                               {0.5f + std::cos(p1) * 0.5f, 0.5f + std::sin(p1) * 0.5f});
            m.Triangle(centre, a, b, n);
        }
    }
}

// Each face of the box is a grid whose points are pulled onto the rounded
// surface: a point is moved to the inner box (shrunk by the radius) plus the
// radius along the way out. The grid lines are spaced by equal angles on the
// rounded edges, so the curve is smooth with few vertices.
void RoundedBox(MeshData& m, float roundness, Vec3 scale) {
    // The size is taken without sign and kept above zero, because the positions are divided by it
    // below.
    Vec3 s{std::max(std::fabs(scale.x), 1e-4f), std::max(std::fabs(scale.y), 1e-4f),
           std::max(std::fabs(scale.z), 1e-4f)};
    Vec3 h = s * 0.5f;
    // Roundness is a share of the shortest side. For scale (2, 1, 4) and roundness 0.1, r is 0.1
    // and the inner box's half size is (0.9, 0.4, 1.9). The limit of 0.5 keeps the inner box from
    // turning inside out.
    float r = Clamp(roundness, 0.f, 0.5f) * std::min({s.x, s.y, s.z});
    // Gives 8 grid lines along one side: four at each end and one wide flat stretch between.
    // Angles of 45, 30 and 15 degrees are enough, as the neighbouring face covers the other half
    // of the rounded edge. For half 1 and r 0.1 the lines start at -1, -0.958, -0.927 and -0.9.
    auto coords = [&](float half) {
        std::vector<float> c;
        const int steps = 3;
        for (int i = steps; i >= 1; --i) {
            float ang = 0.25f * kPi * static_cast<float>(i) / static_cast<float>(steps);
            c.push_back(-half + r - r * std::tan(ang));
        }
        c.push_back(-half + r);
        c.push_back(half - r);
        for (int i = 1; i <= steps; ++i) {
            float ang = 0.25f * kPi * static_cast<float>(i) / static_cast<float>(steps);
            c.push_back(half - r + r * std::tan(ang));
        }
        return c;
    };
    Vec3 inner{h.x - r, h.y - r, h.z - r};
    auto face = [&](int axis, float sign) {
        // The other two axes follow in cyclic order: for axis 1 (y) they are z and x.
        int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        float hs[3] = {h.x, h.y, h.z};
        std::vector<float> cu = coords(hs[ua]), cv = coords(hs[va]);
        uint32_t first = static_cast<uint32_t>(m.vertexCount());
        for (float v : cv)
            for (float u : cu) {
                float p[3];
                p[axis] = sign * hs[axis];
                p[ua] = u;
                p[va] = v;
                Vec3 pv{p[0], p[1], p[2]};
                Vec3 in{Clamp(pv.x, -inner.x, inner.x), Clamp(pv.y, -inner.y, inner.y),
                        Clamp(pv.z, -inner.z, inner.z)};
                // The way out runs from the nearest point of the inner box. With half sizes (1,
                // 0.5, 2) and r 0.1, the grid point (1, 0.5, 0) has the inner point (0.9, 0.4, 0),
                // so it is pulled in to about (0.971, 0.471, 0).
                Vec3 d = pv - in;
                Vec3 n = d.sqrLength() > 1e-12f ? d.normalized() : Vec3{};
                // With roundness 0 the inner box is the box itself and there is no way out to
                // measure, so the face's own direction serves.
                if (n.sqrLength() == 0) {
                    float nn[3] = {0, 0, 0};
                    nn[axis] = sign;
                    n = {nn[0], nn[1], nn[2]};
                }
                Vec3 pos = in + n * r;
                Vec2 uv{u / (2 * hs[ua]) + 0.5f, v / (2 * hs[va]) + 0.5f};
                // Stored so that the object's scale brings it back to size
                // and its normal matrix brings the normal back to n.
                m.Add({pos.x / s.x, pos.y / s.y, pos.z / s.z},
                      Vec3{n.x * s.x, n.y * s.y, n.z * s.z}.normalized(), uv);
            }
        uint32_t nu = static_cast<uint32_t>(cu.size());
        for (uint32_t j = 0; j + 1 < cv.size(); ++j)
            for (uint32_t i = 0; i + 1 < nu; ++i) {
                // Vertices lie row by row, `nu` to a row, so a + nu is the neighbour in the next
                // row. With roundness 0 the edge lines coincide and Triangle drops the empty
                // cells.
                uint32_t a = first + j * nu + i;
                float o[3] = {0, 0, 0};
                o[axis] = sign;
                Vec3 out{o[0], o[1], o[2]};
                m.Triangle(a, a + 1, a + nu + 1, out);
                m.Triangle(a, a + nu + 1, a + nu, out);
            }
    };
    for (int axis = 0; axis < 3; ++axis) {
        face(axis, 1);
        face(axis, -1);
    }
}

}  // namespace

// Must name the same primitives that use `detail` in BuildPrimitive: MeshLibrary::Get asks here
// before it builds the coarser copies.
bool HasDetailLevels(const std::string& name) {
    return name == "sphere" || name == "capsule" || name == "cylinder";
}

bool BuildPrimitive(const std::string& name, float roundness, Vec3 scale, MeshData& out,
                    int detail) {
    // Starts from an empty mesh, so nothing from an earlier build remains; an unknown name returns
    // false and leaves it empty.
    out = MeshData();
    // A detail out of range takes the nearest level: 5 becomes 2, the coarsest.
    detail = Clamp(detail, 0, kDetailLevels - 1);
    // Segments around and rings from pole to pole (even, for the capsule's halves).
    static constexpr int kSphere[kDetailLevels][2] = {{24, 12}, {14, 8}, {8, 6}};
    static constexpr int kCapsule[kDetailLevels][2] = {{20, 12}, {12, 8}, {8, 6}};
    static constexpr int kCylinder[kDetailLevels] = {32, 14, 8};
    if (name == "box")
        Box(out);
    else if (name == "plane")
        Quad(out, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    else if (name == "quad")
        Quad(out, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    else if (name == "sphere")
        Capsule(out, 0, kSphere[detail][0], kSphere[detail][1]);
    else if (name == "capsule")
        Capsule(out, 1, kCapsule[detail][0], kCapsule[detail][1]);
    else if (name == "cylinder")
        Cylinder(out, kCylinder[detail]);
    else if (name == "rounded_box")
        RoundedBox(out, roundness, scale);
    else
        return false;
    out.ComputeBounds();
    return true;
}

}  // namespace kb::meshes
