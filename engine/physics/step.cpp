// One physics step: bring the world up to date with the scene (new and
// changed colliders, moved Transforms), step Bullet, hold frozen axes, write
// poses back, then make and deliver the step's events.
//
// What must stay true: game code runs only after Bullet has finished the
// step; kinematic bodies are placed before it and dynamic ones written after.
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>

namespace kb::physics_detail {

namespace {
std::vector<float>& Scratch() {
    static std::vector<float> v;
    return v;
}

}  // namespace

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
    watch.Trim(colliders.size());
    watch.BeginPass();
    watchDeliveries = deliveries;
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
        Vec3 scale = WatchedScale(p, t);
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

Vec3 World::WatchedScale(Proxy* p, Transform* t) {
    int node = watch.NodeOf(t, p->watchSlot, p->watchGeneration);
    if (watch.ChangedAt(node, t) > p->scalePass) {
        p->readScale = t->lossyScale();
        p->scalePass = watch.pass();
    }
    return p->readScale;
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
    // The chains compared in Prepare's pass stand as they were unless game code
    // ran since (an exit delivered); only a body moves a Transform in between (just
    // above), and a trigger riding on one is read afresh.
    if (deliveries != watchDeliveries) watch.BeginPass();
    watchDeliveries = deliveries;
    for (Proxy* p : colliders) {
        if ((p->kind != Kind::Solid && p->kind != Kind::Trigger) || !p->object) continue;
        Transform* t = p->collider->transform();
        // With the chain unchanged the pose read now would be the one read then; the
        // comparison with the last applied pose is the same as for a fresh read
        // (whoever else places the object sets lastPos/lastRot with it).
        if (!p->body &&
            watch.ChangedAt(watch.NodeOf(t, p->watchSlot, p->watchGeneration), t) <= p->posePass &&
            p->readPos == p->lastPos && p->readRot == p->lastRot)
            continue;
        Vec3 pos = t->position();
        Quat rot = t->rotation();
        p->readPos = pos;
        p->readRot = rot;
        p->posePass = watch.pass();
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

}  // namespace kb::physics_detail
