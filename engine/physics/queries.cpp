// Physics settings and scene queries (rays, sweeps, overlaps) and layer names.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/world.h"
#include "platform/log.h"

namespace kb {

using physics_detail::Current;
using physics_detail::FromBt;
using physics_detail::Kind;
using physics_detail::Proxy;
using physics_detail::ToBt;
using physics_detail::World;

// Read only when a query passes UseGlobal; Collide overrides it (see HitsTriggers).
bool Physics::queriesHitTriggers = true;
// Chooses which preparation QueryWorld runs before each query: the full Prepare that
// SyncTransforms also uses, or PrepareForQuery.
bool Physics::autoSyncTransforms = false;

namespace {

constexpr float kFarthest = 1e5f;  // rays longer than this are cut here

bool ValidLayer(int l) {
    return l >= 0 && l < 32;
}

// What a query may report, applied twice: Accept is the early test on a whole Bullet object,
// Resolve the final one on the single collider that was hit. Both are needed, because a body's
// children can lie on different layers.
struct Filter {
    const World* world;
    int mask;
    bool hitTriggers;

    bool InMask(const Collider* c) const {
        // The layer is cut to 0..31 so the shift stays defined, and the work is unsigned so bit 31
        // is an ordinary bit. Layer 4 with mask 48 (binary 110000) tests bit 16 and passes.
        return (static_cast<uint32_t>(mask) & (1u << (c->gameObject()->layer & 31))) != 0;
    }

    bool Accept(const btCollisionObject* o) const {
        auto* p = static_cast<const Proxy*>(o->getUserPointer());
        // An object without a proxy has no collider to report, so it is left out.
        if (!p) return false;
        if (p->kind == Kind::Trigger && !hitTriggers) return false;
        if (p->kind == Kind::Body) {
            // One child in the mask is enough to let the body through; which child was hit is only
            // known later.
            for (const Collider* c : p->children)
                if (InMask(c)) return true;
            return false;
        }
        return InMask(p->collider);
    }

    // The collider hit, or null when that part is filtered out.
    Collider* Resolve(const btCollisionObject* o, int childIndex) const {
        auto* p = static_cast<const Proxy*>(o->getUserPointer());
        if (!p) return nullptr;
        // Only a body's compound shape has a meaningful child index, so every other kind passes -1
        // whatever the callback reported.
        Collider* c = world->ColliderOfHit(p, p->kind == Kind::Body ? childIndex : -1);
        return c && InMask(c) ? c : nullptr;
    }
};

bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// One hit in world space. The fraction is the share of the cast's length, so hits of the same cast
// compare directly and ToHit can turn it back into a distance.
struct Found {
    float fraction;
    Vec3 normal;
    Vec3 point;
    Collider* collider;
};

// The length must be the one the cast was made with: fraction 0.25 of a 40 long cast gives
// distance 10. The collider must not be null. With an attached body, the transform reported is the
// body's, not the collider's own.
RaycastHit ToHit(const World* w, const Found& f, float length) {
    RaycastHit h;
    h.distance = f.fraction * length;
    h.point = f.point;
    h.normal = f.normal;
    h.collider = f.collider;
    h.rigidbody = f.collider->attachedRigidbody();
    h.transform = h.rigidbody ? h.rigidbody->transform() : f.collider->transform();
    (void)w;
    return h;
}

// Objects whose bounds the ray crosses, in broadphase order.
struct RayCandidates : btBroadphaseRayCallback {
    // Divides by the distance between the two points, so they must differ.
    RayCandidates(const btVector3& from, const btVector3& to) {
        btVector3 dir = to - from;
        btScalar len = dir.length();
        dir /= len;
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge inverse in place of a division by
            // zero. Direction (0, -1, 0) gives inverses (large, -1, large) and signs (0, 1, 0).
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = len;
    }
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // True keeps the walk going. Crossing the bounds proves no hit yet, so objects are only
        // gathered here and CastRay tests their shapes afterwards.
        return true;
    }
};

// Every collider the ray hits, nearest hit per collider, in no particular order.
std::vector<Found> CastRay(World* w, const Filter& filter, Vec3 origin, Vec3 dir, float len) {
    btVector3 from = ToBt(origin), d = ToBt(dir), to = ToBt(origin + dir * len);
    RayCandidates cand(from, to);
    w->dynamics->getBroadphase()->rayTest(from, to, cand);
    std::vector<Found> found;
    for (const btCollisionObject* obj : cand.objects) {
        if (!filter.Accept(obj)) continue;
        auto* p = static_cast<const Proxy*>(obj->getUserPointer());
        // Left empty for anything but a body, which RayShape takes as no restriction. For a body
        // the mask is applied before the nearest child is chosen, so a masked-out child at 2 m
        // cannot hide an allowed one at 5 m.
        std::function<bool(int)> childOk;
        if (p->kind == Kind::Body)
            childOk = [&](int i) {
                // The index comes from the compound shape, so it is checked against the child list
                // before it is used there.
                return static_cast<size_t>(i) < p->children.size() &&
                       filter.InMask(p->children[static_cast<size_t>(i)]);
            };
        physics_detail::RayHit h;
        if (!physics_detail::RayShape(obj->getCollisionShape(), obj->getWorldTransform(), from, d,
                                      len, h, childOk))
            continue;
        Collider* c = filter.Resolve(obj, h.child);
        if (!c) continue;
        // The ray is solved in length units and stored as a fraction: a hit at 5 on a ray of 20
        // becomes 0.25, and ToHit multiplies it back to 5.
        Found f{h.t / len, FromBt(h.normal.normalized()), origin + dir * h.t, c};
        auto it = std::find_if(found.begin(), found.end(),
                               [c](const Found& x) { return x.collider == c; });
        if (it == found.end())
            found.push_back(f);
        else if (f.fraction < it->fraction)
            *it = f;
    }
    return found;
}

// Keeps only the nearest accepted hit of a sweep, so found holds one entry at most. On equal
// fractions the hit reported first stays.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(Filter f) : filter(f) {}
    Filter filter;
    std::vector<Found> found;

    bool needsCollision(btBroadphaseProxy* bp) const override {
        return filter.Accept(static_cast<const btCollisionObject*>(bp->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        // For a compound shape Bullet hands over the child index in the triangle index field;
        // without shape info there is no child and -1 stands for that.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter.Resolve(r.m_hitCollisionObject, child);
        // A filtered hit must leave the closest fraction as it was, or it would shorten the sweep
        // and hide accepted colliders behind it.
        if (!c) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        if (found.empty() || r.m_hitFraction < found[0].fraction) {
            found.assign(
                1, Found{r.m_hitFraction, FromBt(n.normalized()), FromBt(r.m_hitPointLocal), c});
            m_closestHitFraction = r.m_hitFraction;
        }
        return m_closestHitFraction;
    }
};

// Collects each collider touching the probe once, however many contact points Bullet reports for
// it.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(Filter f, const btCollisionObject* probe) : filter(f), probe(probe) {}
    Filter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* bp) const override {
        auto* o = static_cast<const btCollisionObject*>(bp->m_clientObject);
        return o != probe && filter.Accept(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // A positive distance is a gap between the shapes; touching at exactly 0 counts as
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the pair in either order, so the probe's side is found first and the
        // object and child index are taken from the other side.
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other =
            firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = filter.Resolve(other, firstIsProbe ? index1 : index0);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Brings the world up to date before it is queried, so each query must get its world here and not
// from Current directly. Null means no world is running, and callers then report no hits.
World* QueryWorld() {
    World* w = Current();
    if (!w) return nullptr;
    if (Physics::autoSyncTransforms)
        w->Prepare(true, false);
    else
        w->PrepareForQuery();
    return w;
}

// Checks and normalizes the input of a cast; dir and length may be used only when it returns true.
// The comparison is written negated so that a NaN distance fails too, while an infinite one passes
// and is cut to kFarthest. A direction that has no usable unit vector is refused.
bool RayArgs(Vec3 origin, Vec3 direction, float maxDistance, Vec3& dir, float& length) {
    if (!std::isfinite(origin.x + origin.y + origin.z) || !(maxDistance > 0)) return false;
    dir = direction.normalized();
    if (dir.sqrLength() == 0 || !std::isfinite(dir.x + dir.y + dir.z)) return false;
    length = std::min(maxDistance, kFarthest);
    return true;
}

// The probe lives only for this call and is never added to the world; the shape is borrowed and
// stays the caller's.
std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, int layerMask,
                               QueryTriggerInteraction q) {
    World* w = QueryWorld();
    if (!w) return {};
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb(Filter{w, layerMask, HitsTriggers(q)}, &probe);
    w->dynamics->contactTest(&probe, cb);
    // Contacts arrive in Bullet's order; sorting by serial makes the result independent of it.
    std::sort(cb.found.begin(), cb.found.end(),
              [](Collider* a, Collider* b) { return World::SerialOf(a) < World::SerialOf(b); });
    return cb.found;
}

}  // namespace

// ---- settings -------------------------------------------------------------------

Vec3 Physics::gravity() {
    World* w = Current();
    // Without a world this answers a fixed default, since setGravity stores nothing then.
    return w ? w->gravity : Vec3{0, -9.81f, 0};
}

void Physics::setGravity(Vec3 g) {
    World* w = Current();
    if (!w) {
        Debug::Log("Physics.gravity: no engine is running; the setting is ignored");
        return;
    }
    w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Debug::Log("Physics.IgnoreLayerCollision: layers must lie in 0..31 (got " +
                   std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    World* w = Current();
    if (!w) {
        Debug::Log("Physics.IgnoreLayerCollision: no engine is running; the setting is ignored");
        return;
    }
    // Both rows are written so the table stays symmetric and either layer can be looked up first.
    // For layers 3 and 5, row 3 changes bit 32 and row 5 changes bit 8.
    uint32_t ba = 1u << a, bb = 1u << b;
    if (ignore) {
        w->ignore[a] |= bb;
        w->ignore[b] |= ba;
    } else {
        w->ignore[a] &= ~bb;
        w->ignore[b] &= ~ba;
    }
    w->filterDirty = true;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    World* w = Current();
    // False also covers a missing world, just as it covers layers out of range.
    return w && !w->LayersMeet(a, b);
}

void Physics::SyncTransforms() {
    if (World* w = Current()) w->Prepare(true, false);
}

// ---- queries ----------------------------------------------------------------------

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      RaycastHit* hit, QueryTriggerInteraction q) {
    Vec3 dir;
    float len;
    if (!RayArgs(origin, direction, maxDistance, dir, len)) return false;
    World* w = QueryWorld();
    if (!w) return false;
    std::vector<Found> found = CastRay(w, Filter{w, layerMask, HitsTriggers(q)}, origin, dir, len);
    if (found.empty()) return false;
    // Hits at the same fraction are decided by the lower serial, so the winner does not depend on
    // broadphase order.
    auto best = std::min_element(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return World::SerialOf(a.collider) < World::SerialOf(b.collider);
    });
    // The caller may pass null to ask only whether something is hit; on a miss the hit is left
    // untouched.
    if (hit) *hit = ToHit(w, *best, len);
    return true;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    return Raycast(origin, direction, maxDistance, layerMask, &hit, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
    Vec3 dir;
    float len;
    if (!RayArgs(origin, direction, maxDistance, dir, len)) return {};
    World* w = QueryWorld();
    if (!w) return {};
    std::vector<Found> found = CastRay(w, Filter{w, layerMask, HitsTriggers(q)}, origin, dir, len);
    // The same order as in Raycast, so the first entry is the hit Raycast would return for the
    // same arguments.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return World::SerialOf(a.collider) < World::SerialOf(b.collider);
    });
    std::vector<RaycastHit> out;
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(ToHit(w, f, len));
    return out;
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vec3 dir;
    float len;
    if (!RayArgs(origin, direction, maxDistance, dir, len) || !(radius > 0)) return false;
    World* w = QueryWorld();
    if (!w) return false;
    btSphereShape sphere(radius);
    // Start and end differ in position only. The fraction therefore measures the travel of the
    // centre: radius 0.5 towards a wall 5 away reports a distance of about 4.5, while the point
    // lies on the wall.
    btTransform from = physics_detail::Offset(origin),
                to = physics_detail::Offset(origin + dir * len);
    SweepCallback cb(Filter{w, layerMask, HitsTriggers(q)});
    w->dynamics->convexSweepTest(&sphere, from, to, cb);
    if (cb.found.empty()) return false;
    if (hit) *hit = ToHit(w, cb.found[0], len);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    // Radius 0 is allowed here, unlike in SphereCast; negative and NaN radii give an empty result.
    if (!(radius >= 0) || !std::isfinite(center.x + center.y + center.z)) return {};
    btSphereShape sphere(radius);
    return Overlap(sphere, physics_detail::Offset(center), layerMask, q);
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation,
                                           int layerMask, QueryTriggerInteraction q) {
    // Negative half extents are mirrored to positive ones, which describe the same box.
    Vec3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    if (!std::isfinite(h.x + h.y + h.z + center.x + center.y + center.z)) return {};
    btBoxShape box(ToBt(h));
    // The margin may not exceed the thinnest half extent: (1, 1, 1) gets 0.01, but (1, 0.004, 1)
    // gets 0.004.
    box.setMargin(std::min({0.01f, h.x, h.y, h.z}));
    return Overlap(box, physics_detail::Pose(center, orientation.normalized()), layerMask, q);
}

bool Physics::CheckSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction q) {
    return !OverlapSphere(center, radius, layerMask, q).empty();
}

// ---- layer names --------------------------------------------------------------------

namespace {
std::array<std::string, 32>& LayerNames() {
    // Built on first use and shared by the whole process, so names can be set and read without a
    // running world. Entries not listed stay empty, which means unnamed.
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    auto& n = LayerNames();
    // Names are not kept unique; when two layers share one, the lowest index wins.
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return ValidLayer(layer) ? LayerNames()[static_cast<size_t>(layer)] : std::string();
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& s : names) {
        int l = NameToLayer(s);
        // Unknown names add nothing and repeated ones change nothing. Water and UI, layers 4 and 5
        // by default, give 16 + 32 = 48.
        if (l >= 0) mask = static_cast<int>(static_cast<uint32_t>(mask) | (1u << l));
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (!ValidLayer(layer)) {
        Debug::Log("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    // Replaces the old name, which NameToLayer then no longer finds for this layer; an empty name
    // makes the layer unnamed again.
    LayerNames()[static_cast<size_t>(layer)] = name;
}

}  // namespace kb
