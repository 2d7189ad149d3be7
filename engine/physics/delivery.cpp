// Delivering events to game code: OnTrigger*/OnCollision* on the objects of
// both sides, after the step.
//
// What must stay true: a handler may enable, disable, create or destroy
// anything; each delivery re-checks that its receivers are still alive and
// enabled, and exits caused meanwhile are delivered once this one is done.
#include "engine/physics/world.h"

#include <algorithm>

namespace kb::physics_detail {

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
    if (!events.empty()) ++deliveries;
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
                const unsigned char noStay =
                    e.trigger ? Component::kNoTriggerStay : Component::kNoCollisionStay;
                for (size_t ci = 0; ci < comps.size(); ++ci) {
                    Component* c = comps[ci].get();
                    if (!c || !c->enabled()) continue;
                    if (e.type == EventType::Stay && (c->noPass_ & noStay)) continue;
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
