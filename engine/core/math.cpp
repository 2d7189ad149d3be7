/*
 * Quaternion and 4x4 matrix arithmetic for placing objects and for cameras. Matrices are stored by
 * column, element (row, col) at m[col * 4 + row], and multiply column vectors, so in a * b the
 * transform b applies first and translation sits in m[12] to m[14]. Rotations turn +z towards
 * their forward direction, whereas the view and projection matrices look down -z.
 */
#include "platform/math.h"

namespace kb {

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    // A forward without length gives no direction to face.
    if (f.sqrLength() == 0) return identity();
    Vec3 r = Cross(up, f);
    // With up along f the cross product vanishes, so Vec3::forward() stands in for up; if f lies
    // along that too, the side axis is simply Vec3::right().
    if (r.sqrLength() < 1e-12f) r = Cross(Vec3::forward(), f);
    if (r.sqrLength() < 1e-12f) r = Vec3::right();
    r = r.normalized();
    Vec3 u = Cross(f, r);
    // Rotation matrix columns r, u, f -> quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a quaternion component that is well away from zero. A half
    // turn about y has a trace of -1, which would make s 0 in the first branch; the m11 branch
    // gets s = 4 and y = 1 instead.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// Brings an angle into 0 up to 360: -90 becomes 270 and 725 becomes 5. Values a rounding error
// short of 360 become 0, so a tiny negative angle does not read as a full turn.
static float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 359.9999f) a = 0;
    return a;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    float sinx = 2.f * (w * x - y * z);
    // Rounding can push this slightly past 1, where asin returns NaN.
    sinx = Clamp(sinx, -1.f, 1.f);
    float ex, ey, ez;
    // Within about 0.26 degrees of straight up or down, y and z turn about the same axis and
    // cannot be told apart, so the whole turn goes to y and z is 0.
    if (std::fabs(sinx) > 0.99999f) {
        ex = std::copysign(90.f, sinx);
        ey = std::atan2(2.f * (w * y - x * z), 1.f - 2.f * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ey = std::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z)) * kRad2Deg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

float Angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value; the result lies in 0 to 180
    // degrees.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    d = Clamp(d, 0.f, 1.f);
    return 2.f * std::acos(d) * kRad2Deg;
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b keeps its rotation but takes the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal inputs make sin(th) too small to divide by, and a normalized straight blend is
    // as good there.
    if (d > 0.9995f) {
        Quat q{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
        return q.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float ang = Angle(from, to);
    // Returning here also keeps the division below from a zero angle. From 90 degrees apart with a
    // limit of 30, t is 1/3; a negative limit clamps to t = 0 and returns from.
    if (ang <= 0 || ang <= maxDegrees) return to;
    return Slerp(from, to, maxDegrees / ang);
}

// Each rotation column is multiplied by its own scale factor, so a point is scaled first, then
// rotated, then moved.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

// The field of view is vertical: 90 degrees gives t = 1, and an aspect of 2 then halves x. After
// the divide by w, depth is -1 at distance n and 1 at f, so n must not be 0 or equal f.
Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    for (float& v : r.m) v = 0;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}

// Maps the box to -1..1 on each axis: with l = 0 and r = 800, x = 800 gives 2 - 1 = 1. Entries not
// set here, m[15] among them, keep Mat4's default, which has to be identity.
Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

// Moves the eye to the origin; a target 5 units ahead lands at z = -5. up must not lie along the
// view direction, or there is no side axis.
Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = (target - eye).normalized();
    Vec3 s = Cross(f, up).normalized();
    Vec3 u = Cross(s, f);
    Mat4 r;
    r.m[0] = s.x;
    r.m[4] = s.y;
    r.m[8] = s.z;
    r.m[1] = u.x;
    r.m[5] = u.y;
    r.m[9] = u.z;
    r.m[2] = -f.x;
    r.m[6] = -f.y;
    r.m[10] = -f.z;
    r.m[12] = -Dot(s, eye);
    r.m[13] = -Dot(u, eye);
    r.m[14] = Dot(f, eye);
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

// The bottom row is ignored and nothing is divided by w, so this suits affine matrices, not
// Perspective.
Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Cofactors equal the inverse transpose times the determinant, so no division is needed and a
// flattened scale still works. Scale (2, 1, 1) gives (1, 2, 2), right in direction but not in
// length, so results need normalizing. The sign keeps normals from flipping under a mirroring
// scale.
void Mat4::NormalMatrix(float out[9]) const {
    const float* a = m;
    // c[col * 3 + row] is the cofactor of (row, col).
    float c[9] = {
        a[5] * a[10] - a[6] * a[9], a[6] * a[8] - a[4] * a[10], a[4] * a[9] - a[5] * a[8],
        a[2] * a[9] - a[1] * a[10], a[0] * a[10] - a[2] * a[8], a[1] * a[8] - a[0] * a[9],
        a[1] * a[6] - a[2] * a[5],  a[2] * a[4] - a[0] * a[6],  a[0] * a[5] - a[1] * a[4]};
    float det = a[0] * c[0] + a[1] * c[1] + a[2] * c[2];
    float s = det < 0 ? -1.f : 1.f;
    for (int i = 0; i < 9; ++i) out[i] = c[i] * s;
}

Mat4 Mat4::inverseAffine() const {
    // Inverse of the 3x3 part (general, allows scale) and of the translation.
    const float* a = m;
    float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
                a[8] * (a[1] * a[6] - a[5] * a[2]);
    Mat4 r;
    // A matrix with no usable inverse, such as one with a zero scale, yields a default Mat4. A
    // uniform scale of 1e-7 also ends here, its determinant being 1e-21.
    if (std::fabs(det) < 1e-20f) return r;
    float id = 1.f / det;
    r.m[0] = (a[5] * a[10] - a[9] * a[6]) * id;
    r.m[1] = -(a[1] * a[10] - a[9] * a[2]) * id;
    r.m[2] = (a[1] * a[6] - a[5] * a[2]) * id;
    r.m[4] = -(a[4] * a[10] - a[8] * a[6]) * id;
    r.m[5] = (a[0] * a[10] - a[8] * a[2]) * id;
    r.m[6] = -(a[0] * a[6] - a[4] * a[2]) * id;
    r.m[8] = (a[4] * a[9] - a[8] * a[5]) * id;
    r.m[9] = -(a[0] * a[9] - a[8] * a[1]) * id;
    r.m[10] = (a[0] * a[5] - a[4] * a[1]) * id;
    Vec3 t{a[12], a[13], a[14]};
    // The offset is undone after the inverse scale and rotation, so it passes through them too:
    // scale 2 with x offset 4 gives 0.5 and -2, taking x = 4 back to 0.
    r.m[12] = -(r.m[0] * t.x + r.m[4] * t.y + r.m[8] * t.z);
    r.m[13] = -(r.m[1] * t.x + r.m[5] * t.y + r.m[9] * t.z);
    r.m[14] = -(r.m[2] * t.x + r.m[6] * t.y + r.m[10] * t.z);
    return r;
}

}  // namespace kb
