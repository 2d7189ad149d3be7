// Rigid bodies rebuilt from their colliders and settings: the compound
// shape, the centre of mass, mass and inertia, damping, gravity, friction.
//
// What must stay true: rebuilding a body keeps its pose and velocities; a
// setting is applied only when it changed (applying wakes the body).
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>

namespace kb::physics_detail {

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

}  // namespace kb::physics_detail
