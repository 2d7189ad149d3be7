// Matrix, culling and material helpers the renderer's planning and its passes
// share. No GL here.
#pragma once

#include <string>

#include "platform/math.h"

namespace kb {

class Material;

namespace rmath {

// The normal matrix is Mat4::NormalMatrix (platform/math.h).
// The determinant of the upper 3 x 3: negative for a mirroring transform.
float Determinant3(const Mat4& m);
// The view matrix for an object pose (+Z forward, +Y up) as GL wants it.
Mat4 ViewFromPose(Vec3 position, Quat rotation);
// A general 4 x 4 inverse; false for a singular matrix.
bool Invert(const Mat4& mat, Mat4& out);

struct Plane {
    float a, b, c, d;
};
// The six planes of a view-projection's frustum, normals inwards.
void FrustumPlanes(const Mat4& vp, Plane out[6]);
bool SphereVisible(const Plane planes[6], Vec3 c, float r);
// An axis-aligned box about `c` with half extents `h`.
bool BoxVisible(const Plane planes[6], Vec3 c, Vec3 h);
// The world box of a model box (centre and half size in model space) under `world`.
void WorldBox(const Mat4& world, Vec3 modelCenter, Vec3 modelHalf, Vec3& center, Vec3& half);
// The point of a box nearest to `p` (p itself inside).
Vec3 NearestInBox(Vec3 center, Vec3 half, Vec3 p);

}  // namespace rmath

// How a material asks to be drawn.
bool IsTransparent(const Material* m);
bool IsUnlit(const Material* m);
bool IsTwoSided(const Material* m);
Color ColorOr(const Material* m, const std::string& p, Color dflt);
float FloatOr(const Material* m, const std::string& p, float dflt);

}  // namespace kb
