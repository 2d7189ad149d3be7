// Bodies and colliders entering and leaving the world, from their
// components' OnEnable and OnDisable.
//
// What must stay true: every proxy gets a serial in registration order (the
// order Bullet and the events see); a removal ends the pairs it was in, and
// their exits are delivered unless the component was freed without being
// disabled first.
#include "engine/physics/world.h"

#include <algorithm>

namespace kb::physics_detail {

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

}  // namespace kb::physics_detail
