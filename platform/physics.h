// Rigid bodies, colliders, trigger volumes, contact events and scene queries.
//
// What must stay true:
// - One physics world per engine, made when the first body or collider becomes
//   active (or a query or setting asks for it) and kept across scene changes.
//   It steps once per fixed step, right after FixedUpdate (a fixed-step hook),
//   with the fixed step length only: same inputs give the same bits.
// - Before each step the world reads the scene: kinematic bodies go to their
//   Transform's pose (or the pose given by MovePosition/MoveRotation) and push
//   dynamic bodies on the way; a dynamic body whose Transform was moved by game
//   code since the last step is teleported there (its velocities are kept: set
//   them to zero to reset a body); colliders without a body follow their
//   Transform. After the step every dynamic body writes its pose back.
// - Drag rule, applied by us at the start of each fixed step of length dt:
//       velocity        *= 1 / (1 + drag * dt)
//       angularVelocity *= 1 / (1 + angularDrag * dt)
//   The factor does not depend on mass. At dt = 0.02: drag 50 halves the speed
//   every step (a 12 t bus at 70 km/h stands still within about a second),
//   drag 10 takes a sixth of it every step (a halt within a second or two),
//   drag 0.01 takes about 1 % of the speed per second (2.4 kN on a 12 t bus at
//   72 km/h: negligible next to its drive).
// - Which pairs report: a pair reports only when at least one side has a
//   Rigidbody (kinematic counts). Solid contacts (OnCollision*) need a dynamic
//   body on at least one side. A trigger (OnTrigger*) reports every collider it
//   overlaps, trigger or solid, whose shape really overlaps its own (exact shapes,
//   not bounding boxes). Objects that move without physics and must meet triggers
//   carry a kinematic Rigidbody.
// - Solid colliders on a body's object and on its descendants (that have no
//   Rigidbody of their own) form that body's one shape. A pair is one body (or one
//   body-less collider) against another, so a bus of three boxes enters a trigger
//   once. The collider named for a body is the first solid collider on the body's
//   own object (else the first one below it), so `other.tag()` is the body's tag.
//   Child colliders that move on their body (a door) reshape it at the next step;
//   colliders of one body never meet each other.
// - Events are gathered during the step and delivered after it: Enter in the
//   first step of contact, Stay in each later step while it lasts, Exit in the
//   first step without it. Each goes to every enabled component of the objects on
//   both sides (for a body: the body's object, and the named collider's object
//   when that is another; for a trigger or body-less collider: its own object), in
//   a fixed order. A handler that throws is caught and logged like any callback.
// - A collider or body that is disabled, deactivated or destroyed while in contact
//   ends its pairs at once: the other side hears Exit exactly once, right then (or,
//   when it happens inside an event handler, right after that round of events),
//   and a re-activated one enters afresh. Nothing is ever delivered to a destroyed object
//   or an inactive one, and an object destroyed during a step is out of the next.
// - Layers: GameObject::layer (0..31). Physics::IgnoreLayerCollision removes pairs
//   of two layers (contacts and triggers); queries take a layer mask.
// - Rays are exact against boxes, spheres and capsules of any size (solved in the
//   shape's own frame) and against triangle meshes; convex hulls go through the
//   general convex cast (millimetres). A ray that starts inside a collider does
//   not hit that collider (a wheel's ray from inside the bus body sees the road).
// - Queries (raycasts, overlaps) see the world as of the last step, plus bodies and
//   colliders added since; call Physics::SyncTransforms() (or set
//   autoSyncTransforms) to make them see Transforms, sizes and layers changed since
//   the last step. Queries never run game code.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

class btCollisionShape;

namespace kb {

class Rigidbody;
class Collider;
struct RaycastHit;
namespace physics_detail {
struct World;
struct Proxy;
}  // namespace physics_detail

enum class ForceMode {
    Force = 0,           // newtons, over the step: a = F / m
    Acceleration = 1,    // m/s², over the step, ignores mass
    Impulse = 2,         // N·s, at once: dv = J / m
    VelocityChange = 3,  // m/s, at once, ignores mass
};

// Flags; combine with |. Axes are world axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
inline RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints f) {
    return (static_cast<int>(set) & static_cast<int>(f)) == static_cast<int>(f);
}

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct ContactPoint {
    Vec3 point;            // world position on the other object's surface
    Vec3 normal;           // world, pointing from the other object towards this one
    float separation = 0;  // negative when penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What one side of a solid contact is told about the other side. Valid only for
// the length of the callback.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other object (the body's object for a body)
    Rigidbody* rigidbody = nullptr;    // the other body, null for a body-less collider
    Transform* transform = nullptr;
    // This side's velocity minus the other's, taken before the step that made
    // the contact (for Enter) or before the current step (Stay, Exit).
    Vec3 relativeVelocity;
    // Total impulse the solver applied in the step, along the contact normal.
    Vec3 impulse;
    std::vector<ContactPoint> contacts;  // empty for Exit
    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

class Rigidbody : public Component {
    KB_TYPE(Rigidbody, kb::Component)
  public:
    Rigidbody();
    ~Rigidbody() override;

    // Settings, read at the start of each step (change them at any time).
    float mass = 1;  // kg, kept above zero
    float drag = 0;  // see the drag rule above
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved by its Transform, pushes but is not pushed
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Centre of mass in the body's local space; with automaticCenterOfMass the
    // volume-weighted centre of its solid colliders is used instead.
    bool automaticCenterOfMass = true;
    Vec3 centerOfMass;
    float maxAngularVelocity = 7;  // rad/s
    // Contact friction and bounciness of the body's shape.
    float friction = 0.6f;
    float bounciness = 0;

    // Velocities in world space. Setting one wakes the body. Frozen axes read 0.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // rad/s
    void setAngularVelocity(Vec3 w);
    // Velocity of the body at a world point (linear plus angular part).
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    Vec3 worldCenterOfMass() const;

    // The body's pose; setting it teleports the body and its Transform now.
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    // Moves the body to the pose during the next step: a kinematic body sweeps
    // there and pushes what lies in its way; a dynamic one is teleported.
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

    // A sleeping body is not simulated until something touches it, a force or
    // velocity is applied, or WakeUp is called. Bodies fall asleep by themselves
    // after resting for a while.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Component hooks (registration with the world).
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend struct physics_detail::World;
    std::unique_ptr<physics_detail::Proxy> proxy_;
    // Velocities given while the body is not in the world (inactive object).
    Vec3 pendingVelocity_, pendingAngular_;
    bool hasMovePos_ = false, hasMoveRot_ = false;
    Vec3 movePos_;
    Quat moveRot_;
    std::weak_ptr<physics_detail::World> world_;
};

// Base of every collider. `enabled` (Component::setEnabled) takes it out of
// the world; isTrigger makes it a trigger volume that reports overlaps and
// pushes nothing.
class Collider : public Component {
    KB_TYPE(Collider, kb::Component)
  public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    // The body this collider belongs to (on its object or an ancestor), or null.
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box as of the last step.
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
    // Closest point on this collider to a world point (the point itself when inside).
    Vec3 ClosestPoint(Vec3 worldPoint) const;
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    friend struct physics_detail::World;
    // Shape parameters in a fixed order; a change rebuilds the shape.
    virtual void ShapeKey(std::vector<float>& out) const = 0;
    // Makes the shape for the given world scale (owned by the caller); may return
    // null with an error logged (the collider then takes no part).
    virtual btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const = 0;
    virtual Vec3 localCenter() const = 0;
    virtual float volume(Vec3 scale) const = 0;

  private:
    std::unique_ptr<physics_detail::Proxy> proxy_;  // while registered with the world
    std::weak_ptr<physics_detail::World> world_;
};

class BoxCollider : public Collider {
    KB_TYPE(BoxCollider, kb::Collider)
  public:
    Vec3 center;
    Vec3 size = Vec3::one();

  protected:
    void ShapeKey(std::vector<float>& out) const override;
    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    Vec3 localCenter() const override { return center; }
    float volume(Vec3 scale) const override;
};

class SphereCollider : public Collider {
    KB_TYPE(SphereCollider, kb::Collider)
  public:
    Vec3 center;
    float radius = 0.5f;

  protected:
    void ShapeKey(std::vector<float>& out) const override;
    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    Vec3 localCenter() const override { return center; }
    float volume(Vec3 scale) const override;
};

class CapsuleCollider : public Collider {
    KB_TYPE(CapsuleCollider, kb::Collider)
  public:
    Vec3 center;
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // axis of the capsule: 0 = X, 1 = Y, 2 = Z

  protected:
    void ShapeKey(std::vector<float>& out) const override;
    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    Vec3 localCenter() const override { return center; }
    float volume(Vec3 scale) const override;
};

// Triangles given by the caller in the object's local space: `triangles` holds
// three vertex indices per triangle. A convex collider is the hull of the
// vertices and has a volume (a trigger notices what is inside it); a non-convex
// one is the surface only and may not move with a dynamic body (it is then used
// as its hull, with a log line). Bad indices are an error: the collider is left
// out and the reason logged.
class MeshCollider : public Collider {
    KB_TYPE(MeshCollider, kb::Collider)
  public:
    bool convex = false;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // Replaces the mesh; the shape is rebuilt at the next step.
    void SetMesh(std::vector<Vec3> verts, std::vector<int> tris);

  protected:
    void ShapeKey(std::vector<float>& out) const override;
    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    Vec3 localCenter() const override;
    float volume(Vec3 scale) const override;

  private:
    friend struct physics_detail::World;
    uint32_t meshVersion_ = 0;
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null
    Transform* transform = nullptr;  // the body's Transform, else the collider's
    GameObject* gameObject() const { return transform ? transform->gameObject() : nullptr; }
};

// Layer names (32 layers). Defaults: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI"; the rest are named by content.
class LayerMask {
  public:
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);        // "" when unnamed
    static int GetMask(const std::vector<std::string>& names);
    static void SetLayerName(int layer, const std::string& name);
};

class Physics {
  public:
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vec3 gravity();  // default (0, -9.81, 0)
    static void setGravity(Vec3 g);
    // Whether queries see triggers when they say UseGlobal (default true).
    static bool queriesHitTriggers;
    // When true, every query first reads moved Transforms (SyncTransforms).
    static bool autoSyncTransforms;

    // Nearest hit along the ray (direction need not be unit length).
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, RaycastHit* hit = nullptr,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(
        Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; the nearest hit.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders whose shapes overlap the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(
        Vec3 center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        Vec3 center, Vec3 halfExtents, Quat orientation = Quat::identity(),
        int layerMask = kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Pairs of these two layers neither collide nor trigger (symmetric).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Reads every Transform moved since the last step into the world now.
    static void SyncTransforms();
};

}  // namespace kb
