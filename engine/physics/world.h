// The physics world behind platform/physics.h: one Bullet dynamics world per
// engine, the bookkeeping that ties bodies and colliders to Bullet objects, and
// the pair table from which enter/stay/exit events are made.
//
// What must stay true:
// - Nothing here iterates in pointer order: bodies, colliders and pairs are kept
//   in registration (serial) order so that two runs deliver the same events in
//   the same order and Bullet sees objects in the same order.
// - Game code is never called while Bullet is inside a step; events are
//   delivered after it, and a handler may enable, disable, create or destroy
//   anything (the tables are re-checked before each delivery).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/pose_watch.h"
#include "platform/physics.h"

namespace kb::physics_detail {

enum class Kind {
    Pending,  // registered, not yet placed (placed at the next prepare)
    Body,     // a Rigidbody: one btRigidBody whose shape is the compound of its solid colliders
    Solid,    // a solid collider with no body: a static btCollisionObject
    Trigger,  // a trigger collider: its own btCollisionObject, following its Transform
    Child,    // a solid collider that is a child shape of a body's compound
};

// One registered Rigidbody or Collider.
struct Proxy {
    Kind kind = Kind::Pending;
    uint64_t serial = 0;
    Rigidbody* body =
        nullptr;  // Body: itself; Trigger: the body it rides with (or null); Child: owner
    Collider* collider = nullptr;               // Solid, Trigger, Child, Pending collider
    std::unique_ptr<btCollisionObject> object;  // Body (a btRigidBody), Solid, Trigger
    std::unique_ptr<btCollisionShape> shape;  // Solid, Trigger: own shape; Body: compound or empty
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;  // Body: shapes of children
    std::vector<Collider*> children;  // Body: collider of each compound child, in child order
    bool inWorld = false;
    bool applied = false;  // Body: settings applied at least once

    // What was applied, to notice changes.
    std::vector<float> key;
    Vec3 scale{1, 1, 1};
    bool trigger = false;
    int layer = 0;
    Transform* parent = nullptr;
    bool kinematic = false;
    float mass = 1;
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool autoCom = true;
    Vec3 comSetting;
    float friction = 0.6f, bounciness = 0;

    // Body state.
    Vec3 com;      // centre of mass in the body object's frame
    Vec3 lastPos;  // Transform pose as last read or written
    Quat lastRot;
    Vec3 preVelocity;  // linear velocity before the current step
    bool childrenDirty = true;

    // Any collider: its Transform's node in the world's PoseWatch; the pass in
    // which its world pose (Solid, Trigger) and its world scale were last read,
    // and what was read then.
    int watchSlot = -1;
    uint32_t watchGeneration = 0;
    uint64_t posePass = 0, scalePass = 0;
    Vec3 readPos, readScale;
    Quat readRot;

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
};

struct PairKey {
    uint64_t a = 0, b = 0;  // serials, a < b
    friend bool operator<(PairKey x, PairKey y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
    friend bool operator==(PairKey x, PairKey y) { return x.a == y.a && x.b == y.b; }
};

struct RawContact {
    Vec3 onA, onB;   // world points on side a and side b
    Vec3 normalOnB;  // from b towards a
    float distance = 0;
    float impulse = 0;
};

// One manifold's share of a pair's contacts after a step (points in a shared list).
struct Touch {
    PairKey key;
    Proxy* pa = nullptr;
    Proxy* pb = nullptr;
    bool trigger = false;
    bool overlaps = false;  // a trigger pair: touching, with no points kept
    size_t first = 0, count = 0;
};

struct PairState {
    uint64_t serial = 0;
    bool trigger = false;
    Proxy* pa = nullptr;
    Proxy* pb = nullptr;
    // The colliders last named for each side: a body that just lost its last
    // collider is still named by it in the exit.
    Ref<Collider> repA, repB;
};

// One side of a pair, captured when an event is made so that it can be
// delivered even if the world changes under the delivery loop.
struct Side {
    Ref<Collider> rep;           // the collider named to the other side
    Ref<Rigidbody> body;         // its body, if any
    Ref<GameObject> objects[2];  // who hears about it
    Ref<GameObject> named;       // the object named to the other side
    Vec3 velocity;
};

enum class EventType { Enter, Stay, Exit };

struct Event {
    EventType type = EventType::Enter;
    bool trigger = false;
    PairKey key;
    uint64_t pairSerial = 0;
    Side a, b;
    std::vector<RawContact> contacts;
};

struct World;
// The current engine's world, made with the engine (null without an engine,
// or while the engine is still being made or taken down).
World* Current();

inline Rigidbody* BodyOf(const Proxy* p) {
    return (p->kind == Kind::Body || p->kind == Kind::Trigger) ? p->body : nullptr;
}
inline bool IsDynamicBody(const Proxy* p) {
    return p->kind == Kind::Body && !p->kinematic;
}

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline btTransform Offset(Vec3 p) {
    return btTransform(btQuaternion::getIdentity(), ToBt(p));
}
// The pose of a collider's shape: its Transform's pose with the centre offset (scaled).
btTransform ColliderPose(const Collider* c, Vec3 center, Vec3 scale);

// A ray (unit direction, length len) against one shape. Boxes, spheres and
// capsules are solved exactly; other shapes go through Bullet. A ray starting
// inside a shape does not hit it. On a hit: t (distance), the world normal and,
// in a compound, the child index (else -1). `childOk` filters compound children.
struct RayHit {
    float t = 0;
    btVector3 normal{0, 1, 0};
    int child = -1;
};
bool RayShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
              const btVector3& dir, float len, RayHit& hit,
              const std::function<bool(int)>& childOk = nullptr);

struct World {
    explicit World(Engine* e);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine* engine;
    std::weak_ptr<World> self;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox, boxSphere;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btOverlapFilterCallback> filter;  // outlives the world that calls it
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

    Vec3 gravity{0, -9.81f, 0};
    uint32_t ignore[32] = {};  // bit j of ignore[i]: layers i and j do not meet

    std::vector<Proxy*> bodies;     // registration order
    std::vector<Proxy*> colliders;  // registration order
    std::map<PairKey, PairState> pairs;
    uint64_t nextSerial = 1;
    uint64_t nextPairSerial = 1;
    bool topologyDirty = false;
    bool filterDirty = false;
    bool delivering = false;
    // Exits of pairs ended by a removal, delivered as soon as no delivery is running.
    std::vector<Event> pendingExits;
    std::vector<Ref<Component>> scratchComponents;  // used by Deliver
    std::vector<Touch> touches;                     // used by GatherAndDiff
    std::vector<RawContact> touchPoints;
    // Body-less colliders moved by their Transform before the coming step.
    std::vector<Proxy*> movedStatics;
    // Which Transforms above the colliders changed since their poses were read.
    PoseWatch watch;
    // Deliveries made (each may run game code), and their number when the
    // watch's pass began.
    uint64_t deliveries = 0, watchDeliveries = 0;
    float lastDt = 0.02f;

    // Registration, from the components' OnEnable/OnDisable.
    void Register(Rigidbody* rb);
    void Register(Collider* c);
    // With notify false (a component freed without being disabled first) the
    // pairs end silently.
    void Unregister(Rigidbody* rb, bool notify = true);
    void Unregister(Collider* c, bool notify = true);

    // Brings the Bullet world up to date with the scene: drops destroyed
    // objects, places new colliders, rebuilds changed shapes and settings.
    // With readPoses, also reads every Transform moved since the last step.
    // With deliver false (a query) exits it causes wait for the next delivery.
    void Prepare(bool readPoses, bool deliver = true);
    // What a query needs: colliders and bodies added since the last step placed.
    // Changed settings and moved Transforms wait for the step (or SyncTransforms).
    void PrepareForQuery();
    static uint64_t SerialOf(const Collider* c) { return c->proxy_ ? c->proxy_->serial : 0; }
    void Step(float dt);

    bool LayersMeet(int l1, int l2) const { return !(ignore[l1 & 31] & (1u << (l2 & 31))); }
    bool PairWanted(const Proxy* p, const Proxy* q) const;
    int LayerOf(const Proxy* p) const;
    Collider* Representative(const Proxy* p) const;
    // The collider of a hit on `p`'s object; childIndex is the compound child when known.
    Collider* ColliderOfHit(const Proxy* p, int childIndex) const;
    Transform* TransformOf(const Proxy* p) const;

    // The collider's shape and world pose as the world holds them; false when the
    // collider takes no part (not registered, not yet placed, or no valid shape).
    static bool ShapeAndPose(const Proxy* p, const btCollisionShape*& shape, btTransform& pose);

    void SetGravity(Vec3 g);

  private:
    void PlaceColliders();
    void RemoveStandalone(Proxy* p);
    void BuildStandalone(Proxy* p);
    void FlushExits();
    void RebuildBody(Proxy* b);
    void ApplyBodySettings(Proxy* b);
    void AddToWorld(Proxy* p);
    void RemoveFromWorld(Proxy* p);
    void ReadPoses(bool forStep);
    // The collider's world scale, read again only when its Transform chain changed.
    Vec3 WatchedScale(Proxy* p, Transform* t);
    void WriteBack();
    void GatherAndDiff(std::vector<Event>& out);
    void EndPairsOf(Proxy* p);
    void Deliver(std::vector<Event>& events);
    Side MakeSide(Proxy* p, const Ref<Collider>& fallback) const;
    // The collider named for `p` to the other side: its representative, or
    // the one last named when it has none left.
    Collider* NamedCollider(const Proxy* p, const Ref<Collider>& fallback) const;
    // The objects that hear of `p`'s touches (the second may be null), `rep`
    // being the collider named for it.
    static std::array<GameObject*, 2> Hearers(const Proxy* p, Collider* rep);
    // Whether a component on those objects may have a stay call of this kind:
    // one never called yet, or whose type has one. A pair neither side may
    // hear a stay of gets none made, each step.
    static bool MayHearStay(const std::array<GameObject*, 2>& hearers, bool trigger);
    // The registered body a collider belongs to (on its object or above);
    // `bodyObjects` holds the objects of the registered bodies, sorted.
    Rigidbody* FindBody(Collider* c, const std::vector<const GameObject*>& bodyObjects) const;
};

}  // namespace kb::physics_detail
