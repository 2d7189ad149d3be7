#include "engine/physics/world.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>

#include "platform/log.h"

namespace kb::physics_detail {

namespace {

// A solid pair counts as touching while its closest points are this near; a
// little slack keeps a body resting on the ground from flickering between
// touching and not. Triggers use the exact shapes (distance <= 0).
constexpr float kSolidTouch = 0.01f;

std::shared_ptr<World> g_world;

// Lives inside the engine's fixed-step hook; the engine drops its hooks only
// when it is destroyed, after every object is gone, which ends the world too.
struct EngineLink {
    ~EngineLink() { g_world.reset(); }
};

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

Rigidbody* BodyOf(const Proxy* p) {
    return (p->kind == Kind::Body || p->kind == Kind::Trigger) ? p->body : nullptr;
}

bool IsDynamicBody(const Proxy* p) {
    return p->kind == Kind::Body && !p->kinematic;
}

std::vector<float>& Scratch() {
    static std::vector<float> v;
    return v;
}

}  // namespace

btTransform ColliderPose(const Collider* c, Vec3 center, Vec3 scale) {
    Transform* t = c->transform();
    return Pose(t->position(), t->rotation()) * Offset(Scale(center, scale));
}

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

World* Current(bool create) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    if (g_world && g_world->engine == e) return g_world.get();
    if (!create) return nullptr;
    auto w = std::make_shared<World>(e);
    w->self = w;
    g_world = w;
    auto link = std::make_shared<EngineLink>();
    // The hook body must not touch its captures: game code run inside the step
    // may add hooks and so move this very function object.
    e->AddFixedStepHook([link](float dt) {
        if (std::shared_ptr<World> keep = g_world) keep->Step(dt);
    });
    return w.get();
}

World::World(Engine* e) : engine(e) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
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

Side World::MakeSide(Proxy* p, const Ref<Collider>& fallback) const {
    Side s;
    Collider* rep = Representative(p);
    if (!rep) rep = fallback.get();
    s.rep = rep;
    Rigidbody* rb = BodyOf(p);
    s.body = rb;
    if (p->kind == Kind::Body) {
        s.objects[0] = rb->gameObject();
        if (rep && rep->gameObject() != rb->gameObject()) s.objects[1] = rep->gameObject();
        s.named = rb->gameObject();
    } else {
        s.objects[0] = p->collider->gameObject();
        s.named = p->collider->gameObject();
    }
    if (rb && rb->proxy_) s.velocity = rb->proxy_->preVelocity;
    return s;
}

void World::EndPairsOf(Proxy* p) {
    std::vector<Event> ev;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.pa == p || it->second.pb == p) {
            Event e;
            e.type = EventType::Exit;
            e.trigger = it->second.trigger;
            e.key = it->first;
            e.pairSerial = it->second.serial;
            e.a = MakeSide(it->second.pa, it->second.repA);
            e.b = MakeSide(it->second.pb, it->second.repB);
            ev.push_back(std::move(e));
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    pendingExits.insert(pendingExits.end(), std::make_move_iterator(ev.begin()),
                        std::make_move_iterator(ev.end()));
}

void World::FlushExits() {
    if (delivering) return;  // the running delivery flushes when it is done
    while (!pendingExits.empty()) {
        std::vector<Event> ev;
        ev.swap(pendingExits);
        Deliver(ev);
    }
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

// ---- registration ---------------------------------------------------------------

void World::Register(Rigidbody* rb) {
    if (rb->proxy_) return;
    auto p = std::make_unique<Proxy>();
    p->kind = Kind::Body;
    p->serial = nextSerial++;
    p->body = rb;
    p->shape = std::make_unique<btEmptyShape>();
    float mass = std::max(rb->mass, 1e-7f);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, p->shape.get(),
                                                  btVector3(1, 1, 1) * (0.1f * mass));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    auto* body = new btRigidBody(info);
    p->object.reset(body);
    body->setUserPointer(p.get());
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    Transform* t = rb->transform();
    p->lastPos = t->position();
    p->lastRot = t->rotation();
    body->setWorldTransform(Pose(p->lastPos, p->lastRot));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setLinearVelocity(ToBt(rb->pendingVelocity_));
    body->setAngularVelocity(ToBt(rb->pendingAngular_));
    rb->pendingVelocity_ = {};
    rb->pendingAngular_ = {};
    p->childrenDirty = true;
    p->layer = rb->gameObject()->layer;
    bodies.push_back(p.get());
    rb->proxy_ = std::move(p);
    rb->world_ = self;
    topologyDirty = true;
}

void World::Register(Collider* c) {
    if (c->proxy_) return;
    auto p = std::make_unique<Proxy>();
    p->kind = Kind::Pending;
    p->serial = nextSerial++;
    p->collider = c;
    colliders.push_back(p.get());
    c->proxy_ = std::move(p);
    c->world_ = self;
    topologyDirty = true;
}

void World::Unregister(Rigidbody* rb, bool notify) {
    Proxy* p = rb->proxy_.get();
    if (!p) return;
    const size_t before = pendingExits.size();
    EndPairsOf(p);
    RemoveFromWorld(p);
    for (Proxy* cp : colliders)
        if (cp->body == rb && (cp->kind == Kind::Child || cp->kind == Kind::Trigger)) {
            if (cp->kind == Kind::Trigger) {
                EndPairsOf(cp);
                RemoveFromWorld(cp);
                cp->object.reset();
                cp->shape.reset();
            }
            cp->kind = Kind::Pending;
            cp->body = nullptr;
        }
    std::erase(bodies, p);
    // A body that comes back starts at rest, as a freshly placed one does.
    std::unique_ptr<Proxy> dead = std::move(rb->proxy_);
    topologyDirty = true;
    if (notify)
        FlushExits();
    else
        pendingExits.erase(pendingExits.begin() + static_cast<std::ptrdiff_t>(before),
                           pendingExits.end());
}

void World::Unregister(Collider* c, bool notify) {
    Proxy* p = c->proxy_.get();
    if (!p) return;
    const size_t before = pendingExits.size();
    if (p->kind == Kind::Child) {
        Proxy* owner = p->body ? p->body->proxy_.get() : nullptr;
        if (owner) {
            std::erase(owner->children, c);
            owner->childrenDirty = true;
            RebuildBody(owner);
            // A body left without colliders touches nothing from now on.
            if (owner->children.empty()) EndPairsOf(owner);
        }
    } else if (p->kind == Kind::Solid || p->kind == Kind::Trigger) {
        EndPairsOf(p);
        RemoveFromWorld(p);
    }
    std::erase(colliders, p);
    std::erase(movedStatics, p);
    std::unique_ptr<Proxy> dead = std::move(c->proxy_);
    if (notify)
        FlushExits();
    else
        pendingExits.erase(pendingExits.begin() + static_cast<std::ptrdiff_t>(before),
                           pendingExits.end());
}

void World::AddToWorld(Proxy* p) {
    if (p->inWorld || !p->object) return;
    if (p->kind == Kind::Body)
        dynamics->addRigidBody(p->rigid(), 1, -1);
    else
        dynamics->addCollisionObject(p->object.get(), 1, -1);
    p->inWorld = true;
}

void World::RemoveFromWorld(Proxy* p) {
    if (!p->inWorld || !p->object) return;
    // Bodies resting on what goes away must notice: wake whatever touches it.
    const btCollisionObject* me = p->object.get();
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == me   ? m->getBody1()
                                         : m->getBody1() == me ? m->getBody0()
                                                               : nullptr;
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
    if (p->kind == Kind::Body)
        dynamics->removeRigidBody(p->rigid());
    else
        dynamics->removeCollisionObject(p->object.get());
    p->inWorld = false;
}

// ---- placing colliders ------------------------------------------------------------

Rigidbody* World::FindBody(Collider* c) const {
    for (Transform* t = c->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
            if (rb->proxy_) return rb;
    return nullptr;
}

void World::RemoveStandalone(Proxy* p) {
    EndPairsOf(p);
    RemoveFromWorld(p);
    p->object.reset();
    p->shape.reset();
}

void World::BuildStandalone(Proxy* p) {
    Collider* c = p->collider;
    Transform* t = c->transform();
    p->scale = t->lossyScale();
    p->key.clear();
    c->ShapeKey(p->key);
    p->layer = c->gameObject()->layer;
    btCollisionShape* shape = c->CreateShape(p->scale, false);
    p->shape.reset(shape);
    if (!shape) {
        p->object.reset();
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(shape);
    obj->setUserPointer(p);
    int flags = 0;
    if (p->kind == Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= p->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // A body-less collider never moves by itself: marked asleep, a pair of it and
    // a resting body is not recomputed every step (its last contacts stand).
    obj->setActivationState(p->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // New, it meets what already rests there in its first step.
    if (!p->body) {
        obj->setActivationState(ACTIVE_TAG);
        movedStatics.push_back(p);
    }
    obj->setFriction(0.6f);
    p->lastPos = t->position();
    p->lastRot = t->rotation();
    obj->setWorldTransform(Pose(p->lastPos, p->lastRot) *
                           Offset(Scale(c->localCenter(), p->scale)));
    p->object = std::move(obj);
    AddToWorld(p);
}

void World::PlaceColliders() {
    topologyDirty = false;
    std::vector<Proxy*> list = colliders;
    for (Proxy* p : list) {
        Collider* c = p->collider;
        Rigidbody* rb = FindBody(c);
        Kind want = c->isTrigger ? Kind::Trigger : (rb ? Kind::Child : Kind::Solid);
        if (p->kind == want && (want == Kind::Solid || p->body == rb)) continue;
        if (p->kind == Kind::Child) {
            if (Proxy* owner = p->body ? p->body->proxy_.get() : nullptr) {
                std::erase(owner->children, c);
                owner->childrenDirty = true;
            }
        } else if (p->kind == Kind::Solid || p->kind == Kind::Trigger) {
            RemoveStandalone(p);
        }
        p->kind = want;
        p->body = want == Kind::Solid ? nullptr : rb;
        p->trigger = c->isTrigger;
        p->parent = c->transform()->parent();
        if (want == Kind::Child) {
            Proxy* owner = rb->proxy_.get();
            auto pos =
                std::lower_bound(owner->children.begin(), owner->children.end(), p->serial,
                                 [](Collider* x, uint64_t s) { return x->proxy_->serial < s; });
            owner->children.insert(pos, c);
            owner->childrenDirty = true;
        } else {
            BuildStandalone(p);
        }
    }
}

void World::RebuildBody(Proxy* b) {
    Rigidbody* rb = b->body;
    RemoveFromWorld(b);
    b->childrenDirty = false;
    Transform* bt = rb->transform();
    btTransform objPose = Pose(bt->position(), bt->rotation());
    btTransform objInv = objPose.inverse();

    struct Part {
        Collider* c;
        btTransform rel;
        std::unique_ptr<btCollisionShape> shape;
        float weight;
    };
    std::vector<Part> parts;
    for (Collider* c : b->children) {
        Proxy* cp = c->proxy_.get();
        Transform* t = c->transform();
        cp->scale = t->lossyScale();
        cp->key.clear();
        c->ShapeKey(cp->key);
        cp->layer = c->gameObject()->layer;
        cp->parent = t->parent();
        cp->lastPos = t->localPosition();  // for a child collider: its pose on the body
        cp->lastRot = t->localRotation();
        std::unique_ptr<btCollisionShape> shape(c->CreateShape(cp->scale, true));
        if (!shape) continue;
        btTransform rel = objInv * Pose(t->position(), t->rotation()) *
                          Offset(Scale(c->localCenter(), cp->scale));
        parts.push_back({c, rel, std::move(shape), std::max(c->volume(cp->scale), 0.f)});
    }
    Vec3 com = rb->centerOfMass;
    if (rb->automaticCenterOfMass) {
        float total = 0;
        btVector3 sum(0, 0, 0);
        for (auto& part : parts) {
            sum += part.rel.getOrigin() * part.weight;
            total += part.weight;
        }
        com = total > 0 ? FromBt(sum / total) : Vec3{};
    }
    b->com = com;
    b->autoCom = rb->automaticCenterOfMass;
    b->comSetting = rb->centerOfMass;

    std::unique_ptr<btCollisionShape> newShape;
    std::vector<std::unique_ptr<btCollisionShape>> newChildren;
    std::vector<Collider*> kept;
    btTransform shift = Offset(-com);
    if (parts.empty()) {
        newShape = std::make_unique<btEmptyShape>();
    } else if (parts.size() == 1 && (shift * parts[0].rel).getOrigin().fuzzyZero() &&
               parts[0].rel.getBasis() == btMatrix3x3::getIdentity()) {
        // One collider sitting on the centre of mass (the usual case): its shape
        // is the body's shape, which saves the compound's work in every contact.
        kept.push_back(parts[0].c);
        newShape = std::move(parts[0].shape);
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (auto& part : parts) {
            compound->addChildShape(shift * part.rel, part.shape.get());
            kept.push_back(part.c);
            newChildren.push_back(std::move(part.shape));
        }
        newShape = std::move(compound);
    }
    btRigidBody* body = b->rigid();
    body->setCollisionShape(newShape.get());
    b->shape = std::move(newShape);
    b->childShapes = std::move(newChildren);
    b->children = std::move(kept);
    btTransform wt = objPose * Offset(com);
    body->setWorldTransform(wt);
    body->setInterpolationWorldTransform(wt);
    b->lastPos = bt->position();
    b->lastRot = bt->rotation();
    ApplyBodySettings(b);
    AddToWorld(b);
}

void World::ApplyBodySettings(Proxy* b) {
    Rigidbody* rb = b->body;
    btRigidBody* body = b->rigid();
    bool reAdd = b->inWorld && (!b->applied || rb->isKinematic != b->kinematic);
    if (reAdd) RemoveFromWorld(b);
    float mass = std::max(rb->mass, 1e-7f);
    if (b->applied && rb->isKinematic != b->kinematic) {
        // Both ways the body starts at rest: a body made kinematic stops, and one
        // released from kinematic does not fly off with its scripted speed.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
    }
    if (rb->isKinematic) {
        body->setCollisionFlags(
            (body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
            ~btCollisionObject::CF_STATIC_OBJECT);
        body->setMassProps(0, btVector3(0, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(
            body->getCollisionFlags() &
            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        btVector3 inertia(1, 1, 1);
        if (b->children.empty())
            inertia *= 0.1f * mass;
        else
            b->shape->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        body->updateInertiaTensor();
        if (body->getActivationState() == DISABLE_DEACTIVATION)
            body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    body->setGravity(rb->useGravity && !rb->isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    auto c = rb->constraints;
    using RC = RigidbodyConstraints;
    body->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1,
                                    HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                    HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                     HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                     HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
    body->setDamping(0, 0);
    // Asleep only when really at rest: a bus coasting at walking pace keeps rolling.
    body->setSleepingThresholds(0.1f, 0.1f);
    body->setFriction(rb->friction);
    body->setRestitution(rb->bounciness);
    b->applied = true;
    b->kinematic = rb->isKinematic;
    b->mass = rb->mass;
    b->useGravity = rb->useGravity;
    b->constraints = rb->constraints;
    b->friction = rb->friction;
    b->bounciness = rb->bounciness;
    if (reAdd) AddToWorld(b);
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

// ---- prepare ------------------------------------------------------------------------

void World::PrepareForQuery() {
    if (!topologyDirty) {
        bool any = false;
        for (Proxy* b : bodies) any = any || b->childrenDirty;
        if (!any) return;
    }
    const bool wasDelivering = delivering;
    delivering = true;  // a query runs no game code; exits wait for the next delivery
    if (topologyDirty) PlaceColliders();
    for (Proxy* b : bodies)
        if (b->childrenDirty) RebuildBody(b);
    delivering = wasDelivering;
}

void World::Prepare(bool readPoses, bool deliver) {
    // A query must not run game code: exits it causes wait for the next delivery.
    const bool wasDelivering = delivering;
    if (!deliver) delivering = true;
    // Objects destroyed since the last step are out of this one; the other side
    // hears its exit now.
    {
        std::vector<Rigidbody*> deadBodies;
        std::vector<Collider*> deadColliders;
        for (Proxy* p : bodies)
            if (p->body->gameObject()->destroyed()) deadBodies.push_back(p->body);
        for (Proxy* p : colliders)
            if (p->collider->gameObject()->destroyed()) deadColliders.push_back(p->collider);
        for (Rigidbody* rb : deadBodies) Unregister(rb);
        for (Collider* c : deadColliders) Unregister(c);
    }
    std::vector<float>& key = Scratch();
    for (Proxy* p : colliders) {
        Collider* c = p->collider;
        if (p->kind == Kind::Pending) continue;
        Transform* t = c->transform();
        if (c->isTrigger != p->trigger || t->parent() != p->parent) {
            topologyDirty = true;
            continue;
        }
        key.clear();
        c->ShapeKey(key);
        Vec3 scale = t->lossyScale();
        bool shapeChanged = key != p->key || !(scale == p->scale);
        if (p->kind == Kind::Child) {
            // A collider on a child object that moved against its body (a door, a
            // ramp) reshapes the body.
            bool movedOnBody =
                p->body && c->gameObject() != p->body->gameObject() &&
                (!(t->localPosition() == p->lastPos) || !(t->localRotation() == p->lastRot));
            if (shapeChanged || movedOnBody || c->gameObject()->layer != p->layer) {
                if (Proxy* owner = p->body->proxy_.get()) owner->childrenDirty = true;
            }
        } else if (shapeChanged) {
            RemoveFromWorld(p);
            BuildStandalone(p);
        } else if (c->gameObject()->layer != p->layer || filterDirty) {
            p->layer = c->gameObject()->layer;
            RemoveFromWorld(p);
            AddToWorld(p);
        }
    }
    if (topologyDirty) PlaceColliders();
    for (Proxy* b : bodies) {
        Rigidbody* rb = b->body;
        if (rb->automaticCenterOfMass != b->autoCom ||
            (!rb->automaticCenterOfMass && !(rb->centerOfMass == b->comSetting)))
            b->childrenDirty = true;
        if (b->childrenDirty) {
            RebuildBody(b);
        } else {
            if (rb->isKinematic != b->kinematic || rb->mass != b->mass ||
                rb->useGravity != b->useGravity || rb->constraints != b->constraints ||
                rb->friction != b->friction || rb->bounciness != b->bounciness)
                ApplyBodySettings(b);
            if (rb->gameObject()->layer != b->layer || filterDirty) {
                b->layer = rb->gameObject()->layer;
                RemoveFromWorld(b);
                AddToWorld(b);
            }
        }
    }
    filterDirty = false;
    if (readPoses) ReadPoses(false);
    delivering = wasDelivering;
    if (deliver) FlushExits();
}

void World::ReadPoses(bool forStep) {
    // Bodies first: colliders riding on them read their Transforms after.
    for (Proxy* b : bodies) {
        if (!b->inWorld) continue;
        Rigidbody* rb = b->body;
        btRigidBody* body = b->rigid();
        Transform* t = rb->transform();
        Vec3 pos = t->position();
        Quat rot = t->rotation();
        if (b->kinematic) {
            if (forStep && (rb->hasMovePos_ || rb->hasMoveRot_)) {
                // The Transform goes there now, so that triggers riding on the body
                // (read below) stand where the body will be during this step.
                if (rb->hasMovePos_) t->setPosition(rb->movePos_);
                if (rb->hasMoveRot_) t->setRotation(rb->moveRot_);
                rb->hasMovePos_ = rb->hasMoveRot_ = false;
                pos = t->position();
                rot = t->rotation();
            }
            // Bullet takes the velocity of a kinematic body from where it was to here.
            body->setWorldTransform(Pose(pos, rot) * Offset(b->com));
            b->lastPos = pos;
            b->lastRot = rot;
            continue;
        }
        bool moved = !(pos == b->lastPos) || !(rot == b->lastRot);
        if (forStep && (rb->hasMovePos_ || rb->hasMoveRot_)) {
            if (rb->hasMovePos_) pos = rb->movePos_;
            if (rb->hasMoveRot_) rot = rb->moveRot_;
            rb->hasMovePos_ = rb->hasMoveRot_ = false;
            t->setPosition(pos);
            t->setRotation(rot);
            pos = t->position();
            rot = t->rotation();
            moved = true;
        }
        if (moved) {
            btTransform wt = Pose(pos, rot) * Offset(b->com);
            body->setWorldTransform(wt);
            body->setInterpolationWorldTransform(wt);
            body->activate(true);
            dynamics->updateSingleAabb(body);
            b->lastPos = pos;
            b->lastRot = rot;
        }
    }
    for (Proxy* p : colliders) {
        if ((p->kind != Kind::Solid && p->kind != Kind::Trigger) || !p->object) continue;
        Transform* t = p->collider->transform();
        Vec3 pos = t->position();
        Quat rot = t->rotation();
        if (pos == p->lastPos && rot == p->lastRot) continue;
        p->lastPos = pos;
        p->lastRot = rot;
        p->object->setWorldTransform(Pose(pos, rot) *
                                     Offset(Scale(p->collider->localCenter(), p->scale)));
        if (!p->body && p->inWorld) {
            dynamics->updateSingleAabb(p->object.get());
            // Awake for the coming step so that its pairs with resting bodies are
            // recomputed where it now stands; asleep again after it.
            p->object->setActivationState(ACTIVE_TAG);
            movedStatics.push_back(p);
        }
    }
}

// ---- the step ---------------------------------------------------------------------------

void World::Step(float dt) {
    if (dt <= 0) return;
    lastDt = dt;
    Prepare(false);
    ReadPoses(true);

    struct Frozen {
        Proxy* b;
        btTransform before;
    };
    std::vector<Frozen> frozen;
    for (Proxy* b : bodies) {
        if (!b->inWorld) continue;
        btRigidBody* body = b->rigid();
        Rigidbody* rb = b->body;
        if (!b->kinematic) {
            // The drag rule of platform/physics.h.
            if (body->isActive()) {
                btVector3 v =
                    body->getLinearVelocity() * (1.f / (1.f + std::max(rb->drag, 0.f) * dt));
                btVector3 w = body->getAngularVelocity() *
                              (1.f / (1.f + std::max(rb->angularDrag, 0.f) * dt));
                float maxW = std::max(rb->maxAngularVelocity, 0.f);
                if (w.length2() > maxW * maxW) w *= maxW / w.length();
                body->setLinearVelocity(v);
                body->setAngularVelocity(w);
            }
            if (b->constraints != RigidbodyConstraints::None)
                frozen.push_back({b, body->getWorldTransform()});
            b->preVelocity = FromBt(body->getLinearVelocity());
        } else {
            b->preVelocity = FromBt(body->getLinearVelocity());
        }
    }

    dynamics->stepSimulation(dt, 1, dt);
    for (Proxy* p : movedStatics)
        if (p->object) p->object->setActivationState(ISLAND_SLEEPING);
    movedStatics.clear();

    using RC = RigidbodyConstraints;
    for (auto& f : frozen) {
        btRigidBody* body = f.b->rigid();
        RC c = f.b->constraints;
        btTransform wt = body->getWorldTransform();
        btVector3 o = wt.getOrigin();
        const btVector3& o0 = f.before.getOrigin();
        btVector3 v = body->getLinearVelocity();
        btVector3 w = body->getAngularVelocity();
        if (HasFlag(c, RC::FreezePositionX)) o.setX(o0.x()), v.setX(0);
        if (HasFlag(c, RC::FreezePositionY)) o.setY(o0.y()), v.setY(0);
        if (HasFlag(c, RC::FreezePositionZ)) o.setZ(o0.z()), v.setZ(0);
        if (HasFlag(c, RC::FreezeRotationX)) w.setX(0);
        if (HasFlag(c, RC::FreezeRotationY)) w.setY(0);
        if (HasFlag(c, RC::FreezeRotationZ)) w.setZ(0);
        wt.setOrigin(o);
        if (HasFlag(c, RC::FreezeRotation)) wt.setBasis(f.before.getBasis());
        body->setWorldTransform(wt);
        body->setInterpolationWorldTransform(wt);
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
    }
    WriteBack();

    std::vector<Event> events;
    GatherAndDiff(events);
    Deliver(events);
    FlushExits();
}

void World::WriteBack() {
    for (Proxy* b : bodies) {
        if (!b->inWorld) continue;
        Rigidbody* rb = b->body;
        Transform* t = rb->transform();
        if (b->kinematic) continue;  // placed before the step
        btRigidBody* body = b->rigid();
        if (!body->isActive()) continue;
        btTransform pose = body->getWorldTransform() * Offset(-b->com);
        t->setPosition(FromBt(pose.getOrigin()));
        t->setRotation(FromBt(pose.getRotation()));
        b->lastPos = t->position();
        b->lastRot = t->rotation();
    }
}

void World::GatherAndDiff(std::vector<Event>& out) {
    struct Cur {
        PairKey key;
        Proxy* pa;
        Proxy* pb;
        bool trigger;
        std::vector<RawContact> contacts;
    };
    std::vector<Cur> cur;
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        auto* p0 = static_cast<Proxy*>(m->getBody0()->getUserPointer());
        auto* p1 = static_cast<Proxy*>(m->getBody1()->getUserPointer());
        if (!p0 || !p1 || !PairWanted(p0, p1)) continue;
        bool trig = p0->kind == Kind::Trigger || p1->kind == Kind::Trigger;
        float limit = trig ? 0.f : kSolidTouch;
        bool swap = p0->serial > p1->serial;
        std::vector<RawContact> pts;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            RawContact rc;
            Vec3 onA = FromBt(pt.getPositionWorldOnA()), onB = FromBt(pt.getPositionWorldOnB());
            Vec3 nB = FromBt(pt.m_normalWorldOnB);
            rc.onA = swap ? onB : onA;
            rc.onB = swap ? onA : onB;
            rc.normalOnB = swap ? -nB : nB;
            rc.distance = pt.getDistance();
            rc.impulse = pt.getAppliedImpulse();
            pts.push_back(rc);
            if (trig) break;  // a trigger only needs to know that it overlaps
        }
        if (pts.empty()) continue;
        Cur c;
        c.key = swap ? PairKey{p1->serial, p0->serial} : PairKey{p0->serial, p1->serial};
        c.pa = swap ? p1 : p0;
        c.pb = swap ? p0 : p1;
        c.trigger = trig;
        c.contacts = std::move(pts);
        cur.push_back(std::move(c));
    }
    std::sort(cur.begin(), cur.end(), [](const Cur& x, const Cur& y) { return x.key < y.key; });
    // Merge manifolds of one pair (a compound makes one per child).
    std::vector<Cur> merged;
    for (auto& c : cur) {
        if (!merged.empty() && merged.back().key == c.key) {
            auto& dst = merged.back().contacts;
            dst.insert(dst.end(), c.contacts.begin(), c.contacts.end());
        } else {
            merged.push_back(std::move(c));
        }
    }
    auto make = [&](EventType type, const PairKey& key, PairState& st,
                    std::vector<RawContact> contacts) {
        Event e;
        e.type = type;
        e.trigger = st.trigger;
        e.key = key;
        e.pairSerial = st.serial;
        e.a = MakeSide(st.pa, st.repA);
        e.b = MakeSide(st.pb, st.repB);
        st.repA = e.a.rep;
        st.repB = e.b.rep;
        e.contacts = std::move(contacts);
        out.push_back(std::move(e));
    };
    auto it = pairs.begin();
    size_t i = 0;
    while (it != pairs.end() || i < merged.size()) {
        if (it == pairs.end() || (i < merged.size() && merged[i].key < it->first)) {
            Cur& c = merged[i++];
            PairState st{nextPairSerial++, c.trigger, c.pa, c.pb, {}, {}};
            auto ins = pairs.emplace(c.key, st).first;
            make(EventType::Enter, c.key, ins->second, std::move(c.contacts));
            it = std::next(ins);
        } else if (i >= merged.size() || it->first < merged[i].key) {
            make(EventType::Exit, it->first, it->second, {});
            it = pairs.erase(it);
        } else {
            make(EventType::Stay, it->first, it->second, std::move(merged[i].contacts));
            ++i;
            ++it;
        }
    }
}

// ---- delivery --------------------------------------------------------------------------

namespace {

Collision MakeCollision(const Side& self, const Side& other, const std::vector<RawContact>& raw,
                        bool selfIsA) {
    Collision c;
    c.collider = other.rep.get();
    c.gameObject = other.named.get();
    c.rigidbody = other.body.get();
    c.transform = c.gameObject ? c.gameObject->transform() : nullptr;
    c.relativeVelocity = self.velocity - other.velocity;
    Vec3 impulse;
    for (const RawContact& r : raw) {
        ContactPoint p;
        p.point = selfIsA ? r.onB : r.onA;
        p.normal = selfIsA ? r.normalOnB : -r.normalOnB;
        p.separation = r.distance;
        p.thisCollider = self.rep.get();
        p.otherCollider = other.rep.get();
        impulse += p.normal * r.impulse;
        c.contacts.push_back(p);
    }
    c.impulse = impulse;
    return c;
}

const char* CallbackName(bool trigger, EventType t) {
    static const char* names[2][3] = {{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
                                      {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}};
    return names[trigger ? 1 : 0][static_cast<int>(t)];
}

}  // namespace

void World::Deliver(std::vector<Event>& events) {
    bool outer = !delivering;
    delivering = true;
    for (Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            // An enter or stay is stale once its pair ended during this delivery.
            if (e.type != EventType::Exit) {
                auto it = pairs.find(e.key);
                if (it == pairs.end() || it->second.serial != e.pairSerial) break;
            }
            const Side& self = side == 0 ? e.a : e.b;
            const Side& other = side == 0 ? e.b : e.a;
            Collider* otherCollider = other.rep.get();
            if (!otherCollider) continue;
            std::unique_ptr<Collision> col;
            if (!e.trigger)
                col =
                    std::make_unique<Collision>(MakeCollision(self, other, e.contacts, side == 0));
            const char* what = CallbackName(e.trigger, e.type);
            for (const Ref<GameObject>& ref : self.objects) {
                GameObject* g = ref.get();
                if (!g || g->destroyed() || !g->activeInHierarchy()) continue;
                // Exits raised inside wait for this loop, so deliveries nest only if a
                // handler runs a whole frame; one list serves every side otherwise.
                std::vector<Ref<Component>> own;
                std::vector<Ref<Component>>& comps = outer ? scratchComponents : own;
                comps.clear();
                for (auto& cp : g->components())
                    if (cp.get() != g->transform()) comps.emplace_back(cp.get());
                for (size_t ci = 0; ci < comps.size(); ++ci) {
                    Component* c = comps[ci].get();
                    if (!c || !c->enabled()) continue;
                    if (g->destroyed() || !g->activeInHierarchy()) break;
                    if (!other.rep) break;
                    Engine::Guard(c, what, [&] {
                        if (e.trigger) {
                            if (e.type == EventType::Enter)
                                c->OnTriggerEnter(*otherCollider);
                            else if (e.type == EventType::Stay)
                                c->OnTriggerStay(*otherCollider);
                            else
                                c->OnTriggerExit(*otherCollider);
                        } else {
                            if (e.type == EventType::Enter)
                                c->OnCollisionEnter(*col);
                            else if (e.type == EventType::Stay)
                                c->OnCollisionStay(*col);
                            else
                                c->OnCollisionExit(*col);
                        }
                    });
                }
            }
        }
    }
    if (outer) delivering = false;
}

}  // namespace kb::physics_detail
