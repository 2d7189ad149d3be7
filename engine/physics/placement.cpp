// Placing colliders: each registered collider becomes a static object, a
// trigger of its own, or a child shape of the body above it, and is moved
// when its body or its kind changes.
//
// What must stay true: a body's children stay in serial order, so its
// compound shape (and so the hit child index) is the same run after run.
#include "engine/physics/world.h"

#include <algorithm>

namespace kb::physics_detail {

Rigidbody* World::FindBody(Collider* c, const std::vector<const GameObject*>& bodyObjects) const {
    // Only an object holding a registered body can answer; the others are passed
    // over without looking through their components.
    for (Transform* t = c->transform(); t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        if (!std::binary_search(bodyObjects.begin(), bodyObjects.end(), g,
                                std::less<const GameObject*>()))
            continue;
        if (auto* rb = g->GetComponent<Rigidbody>())
            if (rb->proxy_) return rb;
    }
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
    // Sorted by address for the search alone; nothing iterates it.
    std::vector<const GameObject*> bodyObjects;
    bodyObjects.reserve(bodies.size());
    for (Proxy* b : bodies) bodyObjects.push_back(b->body->gameObject());
    std::sort(bodyObjects.begin(), bodyObjects.end(), std::less<const GameObject*>());
    for (Proxy* p : list) {
        Collider* c = p->collider;
        Rigidbody* rb = FindBody(c, bodyObjects);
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

}  // namespace kb::physics_detail
