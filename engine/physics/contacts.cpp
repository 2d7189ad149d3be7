// Contacts after a step, diffed against the pair table into enters, stays
// and exits; pairs ended by a removal; the sides an event names.
//
// What must stay true: pairs are kept in serial order, so the same scene
// makes the same events in the same order; a solid pair touches while its
// closest points are within kSolidTouch, a trigger pair only on overlap.
#include "engine/physics/world.h"

#include <algorithm>
#include <array>

namespace kb::physics_detail {

namespace {

// A solid pair counts as touching while its closest points are this near; a
// little slack keeps a body resting on the ground from flickering between
// touching and not. Triggers use the exact shapes (distance <= 0).
constexpr float kSolidTouch = 0.01f;

}  // namespace

void World::GatherAndDiff(std::vector<Event>& out) {
    // One entry per manifold with contacts, its points in a shared list; both
    // lists keep their room from step to step.
    std::vector<Touch>& cur = touches;
    std::vector<RawContact>& points = touchPoints;
    cur.clear();
    points.clear();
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
        Touch c;
        c.first = points.size();
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            // A trigger only needs to know that it overlaps: its events carry no points.
            if (trig) {
                c.overlaps = true;
                break;
            }
            RawContact rc;
            Vec3 onA = FromBt(pt.getPositionWorldOnA()), onB = FromBt(pt.getPositionWorldOnB());
            Vec3 nB = FromBt(pt.m_normalWorldOnB);
            rc.onA = swap ? onB : onA;
            rc.onB = swap ? onA : onB;
            rc.normalOnB = swap ? -nB : nB;
            rc.distance = pt.getDistance();
            rc.impulse = pt.getAppliedImpulse();
            points.push_back(rc);
        }
        c.count = points.size() - c.first;
        if (c.count == 0 && !c.overlaps) continue;
        c.key = swap ? PairKey{p1->serial, p0->serial} : PairKey{p0->serial, p1->serial};
        c.pa = swap ? p1 : p0;
        c.pb = swap ? p0 : p1;
        c.trigger = trig;
        cur.push_back(c);
    }
    std::sort(cur.begin(), cur.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // Merge manifolds of one pair (a compound makes one per child), their points in
    // the sorted order.
    struct Merged {
        PairKey key;
        Proxy* pa;
        Proxy* pb;
        bool trigger;
        std::vector<RawContact> contacts;
    };
    std::vector<Merged> merged;
    merged.reserve(cur.size());
    for (const Touch& c : cur) {
        if (merged.empty() || !(merged.back().key == c.key))
            merged.push_back({c.key, c.pa, c.pb, c.trigger, {}});
        auto& dst = merged.back().contacts;
        dst.insert(dst.end(), points.begin() + static_cast<std::ptrdiff_t>(c.first),
                   points.begin() + static_cast<std::ptrdiff_t>(c.first + c.count));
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
    out.reserve(out.size() + pairs.size() + merged.size());
    auto it = pairs.begin();
    size_t i = 0;
    while (it != pairs.end() || i < merged.size()) {
        if (it == pairs.end() || (i < merged.size() && merged[i].key < it->first)) {
            Merged& c = merged[i++];
            PairState st{nextPairSerial++, c.trigger, c.pa, c.pb, {}, {}};
            auto ins = pairs.emplace(c.key, st).first;
            make(EventType::Enter, c.key, ins->second, std::move(c.contacts));
            it = std::next(ins);
        } else if (i >= merged.size() || it->first < merged[i].key) {
            make(EventType::Exit, it->first, it->second, {});
            it = pairs.erase(it);
        } else {
            PairState& st = it->second;
            Collider* ra = NamedCollider(st.pa, st.repA);
            Collider* rb = NamedCollider(st.pb, st.repB);
            if (MayHearStay(Hearers(st.pa, ra), st.trigger) ||
                MayHearStay(Hearers(st.pb, rb), st.trigger)) {
                make(EventType::Stay, it->first, st, std::move(merged[i].contacts));
            } else {
                // No event, but the names an exit falls back on stay as fresh as
                // the event would have left them.
                if (st.repA.get() != ra) st.repA = ra;
                if (st.repB.get() != rb) st.repB = rb;
            }
            ++i;
            ++it;
        }
    }
}

Collider* World::NamedCollider(const Proxy* p, const Ref<Collider>& fallback) const {
    Collider* rep = Representative(p);
    return rep ? rep : fallback.get();
}

std::array<GameObject*, 2> World::Hearers(const Proxy* p, Collider* rep) {
    if (p->kind != Kind::Body) return {p->collider->gameObject(), nullptr};
    GameObject* own = p->body->gameObject();
    return {own, rep && rep->gameObject() != own ? rep->gameObject() : nullptr};
}

Side World::MakeSide(Proxy* p, const Ref<Collider>& fallback) const {
    Side s;
    Collider* rep = NamedCollider(p, fallback);
    s.rep = rep;
    Rigidbody* rb = BodyOf(p);
    s.body = rb;
    const std::array<GameObject*, 2> hear = Hearers(p, rep);
    s.objects[0] = hear[0];
    if (hear[1]) s.objects[1] = hear[1];
    s.named = hear[0];
    if (rb && rb->proxy_) s.velocity = rb->proxy_->preVelocity;
    return s;
}

bool World::MayHearStay(const std::array<GameObject*, 2>& hearers, bool trigger) {
    const unsigned char bit = trigger ? Component::kNoTriggerStay : Component::kNoCollisionStay;
    for (const GameObject* g : hearers) {
        if (!g) continue;
        for (const auto& cp : g->components())
            if (!(cp->noPass_ & bit) && cp.get() != g->transform()) return true;
    }
    return false;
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

}  // namespace kb::physics_detail
