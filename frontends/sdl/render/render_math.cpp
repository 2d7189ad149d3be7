/*
 * Computes view matrices, inverses, frustum tests and bounding boxes, and answers questions about
 * materials, all without state. Matrices are column-major: element (row, column) is m[column * 4 +
 * row], and a translation sits in m[12] to m[14]. FrustumPlanes turns a view-projection into six
 * planes that SphereVisible and BoxVisible test against, and WorldBox yields the centre and half
 * size that BoxVisible and NearestInBox take. The material helpers accept null and then answer
 * false or the caller's default.
 */
#include "frontends/sdl/render/render_math.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace kb {

namespace rmath {

// For an unrotated pose at the origin, a point at (0, 0, 5) lands at (0, 0, -5), in front of a GL
// camera. The flip makes the view a mirroring transform, which is why RenderView treats clockwise
// faces as front faces.
Mat4 ViewFromPose(Vec3 position, Quat rotation) {
    // The inverse of the pose, then +Z (our forward) turned into GL's -Z.
    Mat4 world = Mat4::TRS(position, rotation, Vec3::one());
    Mat4 inv = world.inverseAffine();
    Mat4 flip;
    flip.m[10] = -1;
    return flip * inv;
}

// Divides the adjugate by the determinant. Results gather in a local array first, so `out` may be
// the same matrix as `mat`, and `out` is left untouched when the answer is false.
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
    // Expands along the first column, reusing the cofactors already in inv[0], inv[4], inv[8] and
    // inv[12].
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // The limit is absolute and tiny, so small scales still invert: a uniform scale of 0.001 has a
    // determinant of about 1e-9.
    if (std::fabs(det) < 1e-30f) return false;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return true;
}

// A point is inside when its clip x, y and z each lie between -w and w. Each bound becomes a plane
// by adding a row of the matrix to the w row or subtracting it: x >= -w, for example, is row 3
// plus row 0. The order is left, right, bottom, top, near, far.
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
    // Unit normals make a plane's value a distance in world units, which SphereVisible needs to
    // compare it with a radius. A plane without a normal is left as it is, to avoid dividing by
    // zero.
    for (int i = 0; i < 6; ++i) {
        float l = std::sqrt(out[i].a * out[i].a + out[i].b * out[i].b + out[i].c * out[i].c);
        if (l > 0) out[i] = {out[i].a / l, out[i].b / l, out[i].c / l, out[i].d / l};
    }
}

// Rejects a sphere only when it lies wholly outside one plane: at distance -3 a radius of 2 is
// culled and a radius of 4 is kept. Near the frustum's edges a sphere outside it can still pass,
// which costs a draw but loses nothing.
bool SphereVisible(const Plane planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r)
            return false;
    return true;
}

// The translation is not read, so position has no effect. Mirroring one axis gives a negative
// result, while mirroring two cancels out: scale (-1, -1, 1) yields +1.
float Determinant3(const Mat4& mat) {
    const float* a = mat.m;
    return a[0] * (a[5] * a[10] - a[6] * a[9]) + a[1] * (a[6] * a[8] - a[4] * a[10]) +
           a[2] * (a[4] * a[9] - a[5] * a[8]);
}

// Works as SphereVisible does, with a radius worked out per plane. For the normal (0.6, 0.8, 0)
// and half extents (1, 2, 3) the reach is 0.6 + 1.6 = 2.2.
bool BoxVisible(const Plane planes[6], Vec3 c, Vec3 h) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        // The box's reach towards the plane's outside along its normal.
        float r = std::fabs(p.a) * h.x + std::fabs(p.b) * h.y + std::fabs(p.c) * h.z;
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -r) return false;
    }
    return true;
}

// The result encloses the transformed box but may be larger than it: half extents of 1 turned 45
// degrees about Y become about 1.41 in x and z. Absolute values keep the extents positive under
// mirroring too.
void WorldBox(const Mat4& world, Vec3 modelCenter, Vec3 modelHalf, Vec3& center, Vec3& half) {
    center = world.MultiplyPoint(modelCenter);
    // Each axis gathers the model box's extents through the absolute values of
    // the transform's columns.
    const float* w = world.m;
    Vec3 e = modelHalf;
    half = {std::fabs(w[0]) * e.x + std::fabs(w[4]) * e.y + std::fabs(w[8]) * e.z,
            std::fabs(w[1]) * e.x + std::fabs(w[5]) * e.y + std::fabs(w[9]) * e.z,
            std::fabs(w[2]) * e.x + std::fabs(w[6]) * e.y + std::fabs(w[10]) * e.z};
}

// Clamps each axis on its own, so `h` must not be negative.
Vec3 NearestInBox(Vec3 c, Vec3 h, Vec3 p) {
    return {Clamp(p.x, c.x - h.x, c.x + h.x), Clamp(p.y, c.y - h.y, c.y + h.y),
            Clamp(p.z, c.z - h.z, c.z + h.z)};
}

}  // namespace rmath

bool IsTransparent(const Material* m) {
    return m && (m->shader == "Transparent" || m->shader == "Unlit/Transparent");
}

bool IsUnlit(const Material* m) {
    return m && (m->shader == "Unlit" || m->shader == "Unlit/Transparent" || m->shader == "Sky");
}

// Only an explicit "_Cull" of 0 counts; a material without that property is one-sided.
bool IsTwoSided(const Material* m) {
    if (!m) return false;
    auto it = m->floats().find("_Cull");
    return it != m->floats().end() && it->second == 0;
}

// The property is looked up before it is read, so one that was never set gives `dflt`, while one
// set to black stays black.
Color ColorOr(const Material* m, const std::string& p, Color dflt) {
    return m && m->colors().count(p) ? m->GetColor(p) : dflt;
}

float FloatOr(const Material* m, const std::string& p, float dflt) {
    return m && m->floats().count(p) ? m->GetFloat(p) : dflt;
}

}  // namespace kb
