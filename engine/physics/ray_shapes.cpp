// Rays against single shapes, solved exactly for boxes, spheres and capsules
// (the wheels' ground and the scene queries both rely on it); other shapes go
// through Bullet.
//
// What must stay true: a ray that starts inside a solid shape does not hit it,
// and the distance is exact however large the shape (a wheel on a 500 m road
// box must not bounce).
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>

namespace kb::physics_detail {

namespace {

// Slab test in the box's frame; the box is solid, so a start inside is no hit.
bool RayBox(const btVector3& half, const btVector3& o, const btVector3& d, float len, float& t,
            btVector3& n) {
    float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float inv = 1.f / d[i];
        float t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > len) return false;
    t = tmin;
    n = btVector3(0, 0, 0);
    n[axis] = sign;
    return true;
}

// Entry of a ray into a sphere at c; false when it misses or starts inside.
bool RaySphere(const btVector3& c, float r, const btVector3& o, const btVector3& d, float len,
               float& t) {
    btVector3 m = o - c;
    float b = m.dot(d);
    float cc = m.length2() - r * r;
    if (cc <= 0) return false;  // inside
    if (b > 0) return false;    // outside and pointing away
    float disc = b * b - cc;
    if (disc < 0) return false;
    float tt = -b - std::sqrt(disc);
    if (tt < 0 || tt > len) return false;
    t = tt;
    return true;
}

bool RayCapsule(int axis, float halfHeight, float r, const btVector3& o, const btVector3& d,
                float len, float& t, btVector3& n) {
    // Inside the capsule: no hit.
    btVector3 seg(0, 0, 0);
    seg[axis] = Clamp(o[axis], -halfHeight, halfHeight);
    if ((o - seg).length2() <= r * r) return false;
    float best = BT_LARGE_FLOAT;
    btVector3 bestN;
    // The cylinder between the caps.
    int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    float A = d[a1] * d[a1] + d[a2] * d[a2];
    if (A > 0) {
        float B = o[a1] * d[a1] + o[a2] * d[a2];
        float C = o[a1] * o[a1] + o[a2] * o[a2] - r * r;
        float disc = B * B - A * C;
        if (disc >= 0) {
            float tt = (-B - std::sqrt(disc)) / A;
            btVector3 p = o + d * tt;
            if (tt >= 0 && tt <= len && p[axis] >= -halfHeight && p[axis] <= halfHeight) {
                best = tt;
                bestN = p;
                bestN[axis] = 0;
            }
        }
    }
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 c(0, 0, 0);
        c[axis] = end;
        float tt;
        if (RaySphere(c, r, o, d, len, tt) && tt < best) {
            best = tt;
            bestN = o + d * tt - c;
        }
    }
    if (best > len) return false;
    t = best;
    n = bestN.normalized();
    return true;
}

}  // namespace

bool RayShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
              const btVector3& dir, float len, RayHit& hit,
              const std::function<bool(int)>& childOk) {
    const btMatrix3x3& basis = pose.getBasis();
    btVector3 o = pose.invXform(from);
    btVector3 d = basis.transpose() * dir;
    float t = 0;
    btVector3 n;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            if (!RayBox(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), o, d,
                        len, t, n))
                return false;
            hit.t = t;
            hit.normal = basis * n;
            return true;
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius();
            if (!RaySphere(btVector3(0, 0, 0), r, o, d, len, t)) return false;
            hit.t = t;
            hit.normal = basis * (o + d * t).normalized();
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            if (!RayCapsule(c->getUpAxis(), c->getHalfHeight(), c->getRadius(), o, d, len, t, n))
                return false;
            hit.t = t;
            hit.normal = basis * n;
            return true;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* comp = static_cast<const btCompoundShape*>(shape);
            bool any = false;
            for (int i = 0; i < comp->getNumChildShapes(); ++i) {
                if (childOk && !childOk(i)) continue;
                RayHit h;
                if (RayShape(comp->getChildShape(i), pose * comp->getChildTransform(i), from, dir,
                             len, h) &&
                    (!any || h.t < hit.t)) {
                    hit = h;
                    hit.child = i;
                    any = true;
                }
            }
            return any;
        }
        case EMPTY_SHAPE_PROXYTYPE:
            return false;
        default: {
            btVector3 to = from + dir * len;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btCollisionObject probe;
            probe.setCollisionShape(const_cast<btCollisionShape*>(shape));
            probe.setWorldTransform(pose);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &probe,
                                            const_cast<btCollisionShape*>(shape), pose, cb);
            if (!cb.hasHit()) return false;
            hit.t = cb.m_closestHitFraction * len;
            hit.normal = cb.m_hitNormalWorld.normalized();
            return true;
        }
    }
}

}  // namespace kb::physics_detail
