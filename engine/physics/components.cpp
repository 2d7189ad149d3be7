// Rigidbody and the collider components: settings, shapes and what game code
// asks of them directly.
#include <algorithm>
#include <cmath>

#include "engine/physics/world.h"

#include "platform/log.h"

namespace kb {

using physics_detail::Current;
using physics_detail::FromBt;
using physics_detail::Kind;
using physics_detail::Offset;
using physics_detail::Pose;
using physics_detail::ToBt;

namespace {

// The largest axis scale by size, with mirrored axes counted as positive. It sizes spheres, which
// cannot stretch along one axis: scale (1, -3, 2) gives 3, so a radius of 0.5 becomes 1.5.
float MaxAbs(Vec3 s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
Vec3 Abs(Vec3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Box corners are rounded by the collision margin; keep it small so that
// trigger overlaps are decided by the box itself.
constexpr float kBoxMargin = 0.01f;
// Bullet adds a hull's margin outside its points, so a hull touches this much beyond its vertices.
// A box differs: its margin is taken out of its half extents.
constexpr float kHullMargin = 0.004f;

// Zeroes the components whose freeze flag is set, using the rotation flags or the position flags
// as asked. The axes are those of the vector passed in, which for the callers here is a
// world-space velocity.
Vec3 MaskFrozen(Vec3 v, RigidbodyConstraints c, bool rotation) {
    using RC = RigidbodyConstraints;
    if (HasFlag(c, rotation ? RC::FreezeRotationX : RC::FreezePositionX)) v.x = 0;
    if (HasFlag(c, rotation ? RC::FreezeRotationY : RC::FreezePositionY)) v.y = 0;
    if (HasFlag(c, rotation ? RC::FreezeRotationZ : RC::FreezePositionZ)) v.z = 0;
    return v;
}

// A triangle mesh that owns its vertex and index arrays.
struct MeshData {
    // The array keeps raw pointers into verts and idx, so neither vector may grow or be reassigned
    // once the mesh has been added to it.
    std::vector<btScalar> verts;
    std::vector<int> idx;
    btTriangleIndexVertexArray array;
};

// Ties the arrays to the life of the shape. Bullet's triangle mesh shape only points at the mesh
// interface it is given, so the data must live as long as collisions are tested against it.
class OwnedTriangleMesh : public btBvhTriangleMeshShape {
  public:
    // The base is built first and reads the triangles to build its tree, so the arrays must be
    // complete by then. Moving the unique_ptr afterwards is harmless: MeshData stays at the same
    // heap address.
    explicit OwnedTriangleMesh(std::unique_ptr<MeshData> d)
        : btBvhTriangleMeshShape(&d->array, true), data_(std::move(d)) {}

  private:
    std::unique_ptr<MeshData> data_;
};

}  // namespace

// ---- Rigidbody ------------------------------------------------------------------

Rigidbody::Rigidbody() = default;
// world_ is a weak reference, so lock() yields nothing once the world is gone and a component that
// outlives it skips the removal. Unlike OnDisable and OnDestroy, this passes false for the second
// argument.
Rigidbody::~Rigidbody() {
    if (auto w = world_.lock()) w->Unregister(this, false);
}

void Rigidbody::OnEnable() {
    if (auto* w = Current()) w->Register(this);
}
void Rigidbody::OnDisable() {
    if (auto w = world_.lock()) w->Unregister(this);
}
void Rigidbody::OnDestroy() {
    if (auto w = world_.lock()) w->Unregister(this);
}

Vec3 Rigidbody::velocity() const {
    // Before a proxy exists the pending value is returned just as it was set, frozen axes
    // included; with one, the frozen axes read as zero.
    if (!proxy_) return pendingVelocity_;
    return MaskFrozen(FromBt(proxy_->rigid()->getLinearVelocity()), constraints, false);
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!proxy_) {
        pendingVelocity_ = v;
        return;
    }
    btRigidBody* b = proxy_->rigid();
    b->setLinearVelocity(ToBt(MaskFrozen(v, constraints, false)));
    // A sleeping body is not integrated, so a new velocity would have no effect until something
    // woke it. The true argument makes Bullet activate kinematic bodies as well, hence the test.
    if (!isKinematic) b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (!proxy_) return pendingAngular_;
    return MaskFrozen(FromBt(proxy_->rigid()->getAngularVelocity()), constraints, true);
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!proxy_) {
        pendingAngular_ = w;
        return;
    }
    btRigidBody* b = proxy_->rigid();
    b->setAngularVelocity(ToBt(MaskFrozen(w, constraints, true)));
    if (!isKinematic) b->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // Without a body there is no computed centre to read, so the automatic case falls back on the
    // object's own origin.
    if (!proxy_) return transform()->TransformPoint(automaticCenterOfMass ? Vec3{} : centerOfMass);
    return FromBt(proxy_->rigid()->getWorldTransform().getOrigin());
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    if (!proxy_) return pendingVelocity_;
    btRigidBody* b = proxy_->rigid();
    // Linear velocity plus spin crossed with the arm, which runs from the centre of mass to the
    // point in world axes. With velocity (1, 0, 0), spin (0, 0, 2) and a point 1 above the centre,
    // the spin adds (-2, 0, 0) and the result is (-1, 0, 0).
    return FromBt(
        b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getWorldTransform().getOrigin()));
}

Vec3 Rigidbody::position() const {
    if (!proxy_ || !proxy_->inWorld) return transform()->position();
    // Bullet's body transform sits at the centre of mass, not at the object's origin, so the
    // offset is taken off again in the body's own frame. With com (0, 1, 0) and no rotation, a
    // body at (5, 1, 0) means an object at (5, 0, 0).
    return FromBt((proxy_->rigid()->getWorldTransform() * Offset(-proxy_->com)).getOrigin());
}

Quat Rigidbody::rotation() const {
    if (!proxy_ || !proxy_->inWorld) return transform()->rotation();
    return FromBt(proxy_->rigid()->getWorldTransform().getRotation());
}

// Places the object at once: Transform and body are both moved, a waiting MovePosition target is
// dropped and the velocity is left alone. setRotation also relies on it to rebuild the body pose.
void Rigidbody::setPosition(Vec3 p) {
    Transform* t = transform();
    t->setPosition(p);
    if (!proxy_) return;
    hasMovePos_ = false;
    auto* w = Current();
    // The inverse of what position() does: the object's pose, then the shift to the centre of
    // mass. The pose is read back from the Transform, so a rotation set just before is included.
    btTransform wt = Pose(t->position(), t->rotation()) * Offset(proxy_->com);
    btRigidBody* b = proxy_->rigid();
    b->setWorldTransform(wt);
    // The interpolation pose is set along with the real one, so that nothing blends from the old
    // place to the new.
    b->setInterpolationWorldTransform(wt);
    proxy_->lastPos = t->position();
    proxy_->lastRot = t->rotation();
    if (!isKinematic) b->activate(true);
    // Refreshes the broadphase box now; otherwise queries made before the next step would still
    // look for the body at its old place. A body outside the world has no box to refresh.
    if (w && proxy_->inWorld) w->dynamics->updateSingleAabb(b);
}

void Rigidbody::setRotation(Quat q) {
    Transform* t = transform();
    t->setRotation(q);
    if (!proxy_) return;
    hasMoveRot_ = false;
    // Turning the object also swings an off-origin centre of mass around, so the whole body pose
    // has to be rebuilt. The Transform already holds the new rotation when setPosition reads it.
    // This path clears a waiting MovePosition target too.
    setPosition(t->position());
}

// Only records a target; neither the Transform nor the body moves here. A later call replaces the
// earlier target.
void Rigidbody::MovePosition(Vec3 p) {
    hasMovePos_ = true;
    movePos_ = p;
}

void Rigidbody::MoveRotation(Quat q) {
    hasMoveRot_ = true;
    moveRot_ = q.normalized();
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    // Forces are not kept for later as velocities are: without a proxy the call does nothing. The
    // same holds for torques and for forces at a point.
    if (!proxy_ || isKinematic) return;
    btRigidBody* b = proxy_->rigid();
    // The floor keeps the factor positive when mass is zero or negative, so the mass-scaled modes
    // still push in the direction asked.
    float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            // The step divides force by mass, so scaling by mass first makes the result
            // independent of it: with mass 2, an acceleration of 3 is applied as a force of 6.
            b->applyCentralForce(ToBt(f * m));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            // Setting the velocity directly bypasses the linear factor that Bullet applies to
            // forces and impulses, so it is multiplied in here, axis by axis.
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
    if (!proxy_ || isKinematic) return;
    btRigidBody* b = proxy_->rigid();
    // Bullet wants the arm from the centre of mass in world axes. The part of the force across
    // this arm also turns the body.
    btVector3 rel = ToBt(worldPoint) - b->getWorldTransform().getOrigin();
    float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(ToBt(f), rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(ToBt(f * m), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(ToBt(f), rel);
            break;
        case ForceMode::VelocityChange:
            // An impulse of f * m changes the linear velocity by f, and the same impulse at the
            // arm supplies the spin, which still depends on the body's inertia.
            b->applyImpulse(ToBt(f * m), rel);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (!proxy_ || isKinematic) return;
    btRigidBody* b = proxy_->rigid();
    btVector3 bt = ToBt(t);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(bt);
            break;
        case ForceMode::Acceleration: {
            // Torque is inertia times angular acceleration, but Bullet stores the inverse inertia,
            // so it is inverted back. If an axis has zero inverse inertia the matrix is singular
            // and cannot be inverted; the call then adds no torque.
            btMatrix3x3 inv = b->getInvInertiaTensorWorld();
            if (inv.determinant() != 0) b->applyTorque(inv.inverse() * bt);
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(bt);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + bt * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}

void Rigidbody::Sleep() {
    if (!proxy_ || isKinematic) return;
    btRigidBody* b = proxy_->rigid();
    // The velocities are cleared first, so that a body woken later starts from rest instead of
    // resuming its old motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (proxy_ && !isKinematic) proxy_->rigid()->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return proxy_ && !proxy_->kinematic && proxy_->rigid()->getActivationState() == ISLAND_SLEEPING;
}

// ---- Collider -----------------------------------------------------------------------

Collider::Collider() = default;
Collider::~Collider() {
    if (auto w = world_.lock()) w->Unregister(this, false);
}

void Collider::OnEnable() {
    if (auto* w = Current()) w->Register(this);
}
void Collider::OnDisable() {
    if (auto w = world_.lock()) w->Unregister(this);
}
void Collider::OnDestroy() {
    if (auto w = world_.lock()) w->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!proxy_) return nullptr;
    if (proxy_->kind == Kind::Child || proxy_->kind == Kind::Trigger) return proxy_->body;
    // A pending collider has no body assigned yet, so the hierarchy is searched upwards, starting
    // at its own object; the nearest Rigidbody wins. Kinds not handled here have no body and give
    // null.
    if (proxy_->kind == Kind::Pending) {
        for (Transform* t = transform(); t; t = t->parent())
            if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    }
    return nullptr;
}

Vec3 Collider::boundsMin() const {
    const btCollisionShape* s;
    btTransform pose;
    // With no shape to measure, both bounds fall back on the object's position, which makes an
    // empty box there. Otherwise the result is a world-axis box, which for a turned shape is
    // larger than the shape itself.
    if (!physics_detail::World::ShapeAndPose(proxy_.get(), s, pose)) return transform()->position();
    btVector3 lo, hi;
    s->getAabb(pose, lo, hi);
    return FromBt(lo);
}

Vec3 Collider::boundsMax() const {
    const btCollisionShape* s;
    btTransform pose;
    if (!physics_detail::World::ShapeAndPose(proxy_.get(), s, pose)) return transform()->position();
    btVector3 lo, hi;
    s->getAabb(pose, lo, hi);
    return FromBt(hi);
}

Vec3 Collider::ClosestPoint(Vec3 worldPoint) const {
    const btCollisionShape* s;
    btTransform pose;
    if (!physics_detail::World::ShapeAndPose(proxy_.get(), s, pose)) return worldPoint;
    // The work is done in the shape's own frame, where boxes and capsules line up with the axes.
    // Scale plays no part in the pose because CreateShape has already built it into the shape. A
    // point inside starts as its own answer and is returned unchanged.
    btVector3 local = pose.invXform(ToBt(worldPoint));
    btVector3 out = local;
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // The extents with margin are the full box; the plain ones would leave out the rounded
            // rim.
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            out.setX(Clamp(local.x(), -h.x(), h.x()));
            out.setY(Clamp(local.y(), -h.y(), h.y()));
            out.setZ(Clamp(local.z(), -h.z(), h.z()));
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(s)->getRadius();
            // A point is only normalized when it lies farther out than the radius, so the centre,
            // which has no direction, never gets here.
            if (local.length() > r) out = local.normalized() * r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            int axis = c->getUpAxis();
            float half = c->getHalfHeight();
            float r = c->getRadius();
            btVector3 seg(0, 0, 0);
            // Takes the nearest point on the capsule's inner segment, then treats the rest as a
            // sphere around it. With axis y, half 1 and radius 0.5, the point (2, 3, 0) gives the
            // segment point (0, 1, 0) and a result of about (0.35, 1.35, 0).
            seg[axis] = Clamp(local[axis], -half, half);
            btVector3 d = local - seg;
            if (d.length() > r) out = seg + d.normalized() * r;
            break;
        }
        default: {
            // Meshes: the closest point of the bounding box.
            btVector3 lo, hi;
            // The identity pose gives the box in the shape's own frame, so it turns with the
            // object, unlike the world-axis box from boundsMin and boundsMax.
            s->getAabb(btTransform::getIdentity(), lo, hi);
            out.setX(Clamp(local.x(), lo.x(), hi.x()));
            out.setY(Clamp(local.y(), lo.y(), hi.y()));
            out.setZ(Clamp(local.z(), lo.z(), hi.z()));
            break;
        }
    }
    return FromBt(pose * out);
}

bool Collider::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) const {
    const btCollisionShape* s;
    btTransform pose;
    if (!physics_detail::World::ShapeAndPose(proxy_.get(), s, pose)) return false;
    Vec3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is refused too.
    if (dir.sqrLength() == 0 || !(maxDistance > 0)) return false;
    // The cap turns an infinite distance into a finite ray, so hits beyond 100000 units are not
    // reported.
    float len = std::min(maxDistance, 1e5f);
    physics_detail::RayHit h;
    if (!physics_detail::RayShape(s, pose, ToBt(origin), ToBt(dir), len, h)) return false;
    if (hit) {
        hit->distance = h.t;
        // The direction has unit length, so h.t is a distance even when the caller passed a longer
        // vector. hit may be null when only the yes or no matters, and it is left untouched on a
        // miss.
        hit->point = origin + dir * h.t;
        hit->normal = FromBt(h.normal.normalized());
        hit->collider = const_cast<Collider*>(this);
        hit->rigidbody = attachedRigidbody();
        hit->transform = hit->rigidbody ? hit->rigidbody->transform() : transform();
    }
    return true;
}

// ---- shapes -----------------------------------------------------------------------------

void BoxCollider::ShapeKey(std::vector<float>& out) const {
    // Appends to what the list already holds. The object's scale is not among the values;
    // CreateShape receives it separately.
    out.insert(out.end(), {center.x, center.y, center.z, size.x, size.y, size.z});
}

btCollisionShape* BoxCollider::CreateShape(Vec3 scale, bool) const {
    Vec3 h = Abs(Scale(size, scale)) * 0.5f;
    float smallest = std::min({h.x, h.y, h.z});
    // The negated test catches a NaN in the first extent, and the sum catches one in the others as
    // well as infinities. The extents are absolute values, so infinities cannot cancel out. A flat
    // box with a zero side passes.
    if (!(smallest >= 0) || !std::isfinite(h.x + h.y + h.z)) {
        Debug::Log("BoxCollider on '" + gameObject()->name() +
                   "': invalid size; left out of physics");
        return nullptr;
    }
    auto* box = new btBoxShape(ToBt(h));
    // The margin stays at or below half the thinnest half extent, so a thin box keeps a core. A
    // side of 0.01 has a half extent of 0.005 and gets a margin of 0.0025.
    box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
    return box;
}

float BoxCollider::volume(Vec3 scale) const {
    Vec3 s = Abs(Scale(size, scale));
    return s.x * s.y * s.z;
}

void SphereCollider::ShapeKey(std::vector<float>& out) const {
    out.insert(out.end(), {center.x, center.y, center.z, radius});
}

btCollisionShape* SphereCollider::CreateShape(Vec3 scale, bool) const {
    float r = std::fabs(radius) * MaxAbs(scale);
    if (!std::isfinite(r)) {
        Debug::Log("SphereCollider on '" + gameObject()->name() +
                   "': invalid radius; left out of physics");
        return nullptr;
    }
    return new btSphereShape(r);
}

float SphereCollider::volume(Vec3 scale) const {
    float r = std::fabs(radius) * MaxAbs(scale);
    return 4.18879f * r * r * r;
}

void CapsuleCollider::ShapeKey(std::vector<float>& out) const {
    out.insert(out.end(),
               {center.x, center.y, center.z, radius, height, static_cast<float>(direction)});
}

namespace {
struct CapsuleDims {
    int axis;
    float r, cyl;
};
CapsuleDims Dims(const CapsuleCollider& c, Vec3 scale) {
    // A direction outside 0 to 2 counts as the y axis.
    int axis = c.direction < 0 || c.direction > 2 ? 1 : c.direction;
    Vec3 s = Abs(scale);
    float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    // The radius follows the larger of the two scales across the axis, since a capsule's
    // cross-section must stay round.
    float across = axis == 0   ? std::max(s.y, s.z)
                   : axis == 1 ? std::max(s.x, s.z)
                               : std::max(s.x, s.y);
    float r = std::fabs(c.radius) * across;
    float h = std::fabs(c.height) * along;
    // The height includes both caps, so their two radii are taken off to get the cylinder. Height
    // 2 and radius 0.5 at scale (1, 3, 1) give 6 - 1 = 5. Height 1 and radius 1 would give -1,
    // which becomes 0 and leaves a sphere.
    return {axis, r, std::max(h - 2 * r, 0.f)};
}
}  // namespace

btCollisionShape* CapsuleCollider::CreateShape(Vec3 scale, bool) const {
    CapsuleDims d = Dims(*this, scale);
    if (!std::isfinite(d.r + d.cyl)) {
        Debug::Log("CapsuleCollider on '" + gameObject()->name() +
                   "': invalid size; left out of physics");
        return nullptr;
    }
    // Bullet's capsule takes the length of the cylinder alone, without the caps, which is what cyl
    // holds.
    if (d.axis == 0) return new btCapsuleShapeX(d.r, d.cyl);
    if (d.axis == 2) return new btCapsuleShapeZ(d.r, d.cyl);
    return new btCapsuleShape(d.r, d.cyl);
}

float CapsuleCollider::volume(Vec3 scale) const {
    CapsuleDims d = Dims(*this, scale);
    // The cylinder plus one whole sphere, which is what the two half-round caps make together.
    return 3.14159265f * d.r * d.r * d.cyl + 4.18879f * d.r * d.r * d.r;
}

void MeshCollider::SetMesh(std::vector<Vec3> verts, std::vector<int> tris) {
    vertices = std::move(verts);
    triangles = std::move(tris);
    // ShapeKey holds the version instead of the vertices, so this step is what tells a new mesh
    // from an old one with the same counts.
    ++meshVersion_;
}

void MeshCollider::ShapeKey(std::vector<float>& out) const {
    // Standing in for the contents are the version and the two counts. Moving vertices in place
    // leaves all of them as they were; pass changed meshes through SetMesh.
    out.insert(out.end(),
               {convex ? 1.f : 0.f, static_cast<float>(meshVersion_),
                static_cast<float>(vertices.size()), static_cast<float>(triangles.size())});
}

Vec3 MeshCollider::localCenter() const {
    // Vertices are already given in the object's space, and a mesh has no centre setting to shift
    // them by.
    return {};
}

btCollisionShape* MeshCollider::CreateShape(Vec3 scale, bool forDynamicBody) const {
    const std::string who = "MeshCollider on '" + gameObject()->name() + "'";
    if (vertices.empty()) {
        Debug::Log(who + ": no vertices; left out of physics");
        return nullptr;
    }
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x + v.y + v.z)) {
            Debug::Log(who + ": a vertex is not a finite number; left out of physics");
            return nullptr;
        }
    bool hull = convex;
    // A triangle mesh serves only colliders that are not on a dynamic body. A hull uses the
    // vertices alone, so the triangle checks further down do not apply to it.
    if (!hull && forDynamicBody) {
        Debug::Log(who + ": a mesh on a body must be convex; its convex hull is used");
        hull = true;
    }
    if (hull) {
        auto* shape = new btConvexHullShape();
        // The false puts off updating the local bounds for each point; recalcLocalAabb then does
        // it once for all of them and must not be left out.
        for (const Vec3& v : vertices) shape->addPoint(ToBt(Scale(v, scale)), false);
        shape->recalcLocalAabb();
        shape->setMargin(kHullMargin);
        return shape;
    }
    if (triangles.empty() || triangles.size() % 3 != 0) {
        Debug::Log(who + ": triangle list must hold three indices per triangle (has " +
                   std::to_string(triangles.size()) + "); left out of physics");
        return nullptr;
    }
    // Bullet follows the indices through raw pointers without checking them, so a bad one would
    // read outside the vertex array. The negative test comes first because the cast would turn -1
    // into a huge number.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
            Debug::Log(who + ": triangle index " + std::to_string(triangles[i]) + " at " +
                       std::to_string(i) + " is outside the " + std::to_string(vertices.size()) +
                       " vertices; left out of physics");
            return nullptr;
        }
    // Builds private copies with the scale multiplied in, so later edits to the collider's own
    // lists do not reach a live shape.
    auto data = std::make_unique<MeshData>();
    data->verts.reserve(vertices.size() * 3);
    for (const Vec3& v : vertices) {
        Vec3 s = Scale(v, scale);
        data->verts.insert(data->verts.end(), {s.x, s.y, s.z});
    }
    data->idx = triangles;
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(triangles.size() / 3);
    // The pointers are taken only after both arrays have their final contents, since filling them
    // later could move the storage.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->idx.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(data->verts.data());
    mesh.m_vertexStride = 3 * sizeof(btScalar);
    mesh.m_indexType = PHY_INTEGER;
    // This must match the element type of verts: it is right while btScalar is float, and a
    // double-precision Bullet build would need PHY_DOUBLE.
    mesh.m_vertexType = PHY_FLOAT;
    data->array.addIndexedMesh(mesh, PHY_INTEGER);
    return new OwnedTriangleMesh(std::move(data));
}

// An estimate: the volume of the scaled bounding box, not of the mesh itself, so a hollow or
// slanted mesh counts as its full box. The first vertex seeds the bounds, which is why an empty
// list returns early.
float MeshCollider::volume(Vec3 scale) const {
    if (vertices.empty()) return 0;
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    Vec3 s = Abs(Scale(hi - lo, scale));
    return s.x * s.y * s.z;
}

// ---- reflection ----------------------------------------------------------------------------

KB_REFLECT(Rigidbody) {
    // Lists settings only. Pending velocities and MovePosition targets are run-time state and are
    // left out.
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .field("friction", &Rigidbody::friction)
        .field("bounciness", &Rigidbody::bounciness);
}

KB_REFLECT(Collider) {
    // The trigger flag is registered on the base; the shapes below list just the fields they add.
    t.field("isTrigger", &Collider::isTrigger);
}

KB_REFLECT(BoxCollider) {
    t.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

KB_REFLECT(SphereCollider) {
    t.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

KB_REFLECT(CapsuleCollider) {
    t.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

KB_REFLECT(MeshCollider) {
    // meshVersion_ is not listed, as it counts SetMesh calls and is not a setting.
    t.field("convex", &MeshCollider::convex)
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles);
}

}  // namespace kb
