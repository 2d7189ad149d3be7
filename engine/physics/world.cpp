// The physics world of one engine: Bullet's world and its settings, made
// with the engine; which pairs may meet (layers, bodies), and how a proxy is
// named to game code.
//
// What must stay true: the world exists exactly as long as its engine (made
// when the engine is, before any scene; gone after every object), so a
// collider registering at any time finds it, and none outlives it.
#include "engine/physics/world.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>

namespace kb::physics_detail {

namespace {

// The world of each engine lives in the engine's module slot, made with the
// engine and dropped after every object is gone; it is never made on demand.
struct WorldModule : Engine::Module {
    explicit WorldModule(Engine& e) : world(std::make_shared<World>(&e)) { world->self = world; }
    std::shared_ptr<World> world;
};

std::unique_ptr<Engine::Module> MakeWorld(Engine& e) {
    return std::make_unique<WorldModule>(e);
}

const int g_worldSlot = Engine::AddModule(&MakeWorld);

struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(World* w) : world(w) {}
    World* world;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        auto* pa = oa ? static_cast<Proxy*>(oa->getUserPointer()) : nullptr;
        auto* pb = ob ? static_cast<Proxy*>(ob->getUserPointer()) : nullptr;
        return pa && pb && world->PairWanted(pa, pb);
    }
};

}  // namespace

World* Current() {
    Engine* e = Engine::current();
    auto* m = e ? static_cast<WorldModule*>(e->module(g_worldSlot)) : nullptr;
    return m ? m->world.get() : nullptr;
}

btTransform ColliderPose(const Collider* c, Vec3 center, Vec3 scale) {
    Transform* t = c->transform();
    return Pose(t->position(), t->rotation()) * Offset(Scale(center, scale));
}

World::World(Engine* e) : engine(e) {
    // The contact pools are made whole (every entry touched) when the world
    // is: Bullet's 4096 of each is 4 MB of resident memory a level never
    // uses. A level has a few hundred touching pairs; past the pool Bullet
    // takes them from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    // Spheres against boxes (wheels, balls, passengers on road boxes) solved
    // directly rather than by the general convex search: exact and cheaper.
    sphereBox = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere->m_swapped = true;
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                            sphereBox.get());
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                            boxSphere.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                         solver.get(), config.get());
    dynamics->setGravity(ToBt(gravity));
    // Static colliders get their bounds refreshed when they move, not every step.
    dynamics->setForceUpdateAllAabbs(false);
    filter = std::make_unique<PairFilter>(this);
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    // Looked up again at each step rather than captured: the hook outlives
    // the world by the engine's last moments.
    e->AddFixedStepHook([](float dt) {
        if (World* w = Current()) w->Step(dt);
    });
}

World::~World() {
    // Components outliving the world keep their Bullet objects; take them out.
    for (Proxy* p : bodies) RemoveFromWorld(p);
    for (Proxy* p : colliders) RemoveFromWorld(p);
}

// ---- pairs --------------------------------------------------------------------

int World::LayerOf(const Proxy* p) const {
    if (p->kind == Kind::Body) return p->body->gameObject()->layer;
    return p->collider->gameObject()->layer;
}

bool World::PairWanted(const Proxy* p, const Proxy* q) const {
    if (!LayersMeet(LayerOf(p), LayerOf(q))) return false;
    Rigidbody* bp = BodyOf(p);
    Rigidbody* bq = BodyOf(q);
    if (bp && bp == bq) return false;
    if ((p->kind == Kind::Body && p->children.empty()) ||
        (q->kind == Kind::Body && q->children.empty()))
        return false;
    if (p->kind == Kind::Trigger || q->kind == Kind::Trigger) return bp || bq;
    return IsDynamicBody(p) || IsDynamicBody(q);
}

Collider* World::Representative(const Proxy* p) const {
    if (p->kind != Kind::Body) return p->collider;
    for (Collider* c : p->children)
        if (c->gameObject() == p->body->gameObject()) return c;
    return p->children.empty() ? nullptr : p->children.front();
}

Collider* World::ColliderOfHit(const Proxy* p, int childIndex) const {
    if (p->kind != Kind::Body) return p->collider;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < p->children.size())
        return p->children[static_cast<size_t>(childIndex)];
    return Representative(p);
}

Transform* World::TransformOf(const Proxy* p) const {
    if (p->kind == Kind::Body) return p->body->transform();
    if (p->body) return p->body->transform();
    return p->collider->transform();
}

// The collider's shape and world pose as the world holds them; false when the
// collider takes no part (not registered, not yet placed, or no valid shape).
bool World::ShapeAndPose(const Proxy* p, const btCollisionShape*& shape, btTransform& pose) {
    if (!p) return false;
    if ((p->kind == Kind::Solid || p->kind == Kind::Trigger) && p->object) {
        shape = p->object->getCollisionShape();
        pose = p->object->getWorldTransform();
        return true;
    }
    if (p->kind == Kind::Child && p->body && p->body->proxy_) {
        Proxy* owner = p->body->proxy_.get();
        auto it = std::find(owner->children.begin(), owner->children.end(), p->collider);
        if (it == owner->children.end()) return false;
        if (!owner->shape->isCompound()) {
            shape = owner->shape.get();
            pose = owner->rigid()->getWorldTransform();
            return true;
        }
        int i = static_cast<int>(it - owner->children.begin());
        auto* compound = static_cast<const btCompoundShape*>(owner->shape.get());
        shape = compound->getChildShape(i);
        pose = owner->rigid()->getWorldTransform() * compound->getChildTransform(i);
        return true;
    }
    return false;
}

void World::SetGravity(Vec3 g) {
    gravity = g;
    dynamics->setGravity(ToBt(g));
    for (Proxy* b : bodies) {
        Rigidbody* rb = b->body;
        b->rigid()->setGravity(rb->useGravity && !b->kinematic ? ToBt(g) : btVector3(0, 0, 0));
        if (!b->kinematic) b->rigid()->activate(true);
    }
}

}  // namespace kb::physics_detail
