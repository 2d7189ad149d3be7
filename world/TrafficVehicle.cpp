#include "world/TrafficVehicle.h"

#include <algorithm>

#include "platform/physics.h"
#include "platform/time.h"
#include "world/Pedestrian.h"
#include "world/PedestrianSystemManager.h"
#include "world/TrafficJunction.h"
#include "world/TrafficWaypoint.h"

namespace kb::PedestrianSystem {

KB_REFLECT(TrafficVehicle) {
    t.field("Wheels", &TrafficVehicle::Wheels)
        .field("movementType", &TrafficVehicle::movementType)
        .field("target", &TrafficVehicle::target)
        .field("Speed", &TrafficVehicle::Speed)
        .field("rotationSpeed", &TrafficVehicle::rotationSpeed)
        .field("isDestroyed", &TrafficVehicle::isDestroyed)
        .field("gap", &TrafficVehicle::gap)
        .field("maxWait", &TrafficVehicle::maxWait)
        .field("waited", &TrafficVehicle::waited)
        .op("StopVehicle", &TrafficVehicle::StopVehicle)
        .op("MoveAgain", &TrafficVehicle::MoveAgain);
}

namespace {

std::vector<TrafficVehicle*>& Cars() {
    static std::vector<TrafficVehicle*> cars;
    return cars;
}

Vec3 Level(Vec3 v) {
    v.y = 0;
    return v.sqrLength() > 1e-8f ? v.normalized() : Vec3{0, 0, 1};
}

}  // namespace

const std::vector<TrafficVehicle*>& TrafficVehicle::All() {
    return Cars();
}

void TrafficVehicle::OnEnable() {
    Cars().push_back(this);
}

void TrafficVehicle::OnDisable() {
    auto& c = Cars();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    for (TrafficJunction* j : TrafficJunction::All())
        if (j->holder.get() == this) j->holder = nullptr;
}

Footprint TrafficVehicle::footprint() const {
    const Transform* t = transform();
    Footprint f;
    f.forward = Level(t->forward());
    f.centre = t->position();
    if (const auto* box = GetComponent<BoxCollider>()) {
        f.halfWidth = box->size.x * 0.5f;
        f.halfLength = box->size.z * 0.5f;
        f.centre = f.centre + f.right() * box->center.x + f.forward * box->center.z;
    }
    f.centre.y = 0;
    return f;
}

bool TrafficVehicle::InTheWay(const TrafficVehicle& other, float step) const {
    if (&other == this || other.isDestroyed) return false;
    const Footprint me = footprint(), them = other.footprint();
    // Only a car ahead holds this one back; one behind waits for it.
    if (Dot(them.centre - me.centre, me.forward) <= 0) return false;
    // The body and the space ahead of it that this step must keep clear.
    return Overlap(me.Stretched(step + gap), them);
}

bool TrafficVehicle::ClearAhead(float step) const {
    const auto& cars = Cars();
    const auto mine = std::find(cars.begin(), cars.end(), this);
    const float dt = Time::deltaTime();
    for (auto it = cars.begin(); it != cars.end(); ++it) {
        const TrafficVehicle& other = **it;
        if (!InTheWay(other, step)) continue;
        // A step that would touch it is never taken.
        if (Overlap(footprint().Stretched(step), other.footprint())) return false;
        // Two cars each in the other's way (meeting across a crossing) would
        // wait for each other for ever: one goes, the one that cannot move
        // without touching, else the one that woke first.
        const float theirStep = other.Speed * dt;
        const bool mutual =
            other.movementType == TrafficMovement::RUN && other.InTheWay(*this, theirStep);
        if (!mutual) return false;
        const bool theyAreStuck = Overlap(other.footprint().Stretched(theirStep), footprint());
        if (!theyAreStuck && it < mine) return false;
    }
    return true;
}

bool TrafficVehicle::JunctionsLetPass(float step) {
    const Footprint me = footprint();
    bool pass = true;
    for (TrafficJunction* j : TrafficJunction::All()) {
        const Vec3 c = j->Centre();
        const float d = Distance(me.centre, c);
        const bool towards = Dot(c - me.centre, me.forward) > 0;
        const bool inside = d - me.halfLength < j->radius;
        TrafficVehicle* h = j->holder.get();
        if (h && h->isDestroyed) h = j->holder = nullptr;
        if (h == this) {
            if (!inside && !towards) j->holder = nullptr;  // clear of it, driving away
            continue;
        }
        if (through_.get() == j) {
            if (!inside && !towards) through_ = nullptr;
            continue;
        }
        // Only the zone this step's front would reach matters.
        if (!towards || d - me.halfLength - step - gap * 0.5f >= j->radius) continue;
        if (!h) {
            j->holder = this;
            continue;
        }
        if (waited < maxWait)
            pass = false;
        else
            through_ = j;
    }
    return pass;
}

bool TrafficVehicle::MayDrive(float step) {
    // Junctions first: a car that may not enter keeps no claim it has not made.
    return ClearAhead(step) && JunctionsLetPass(step);
}

void TrafficVehicle::Update() {
    const float dt = Time::deltaTime();
    Transform* t = transform();
    Vec3 pos = t->position();
    if (movementType == TrafficMovement::RUN) {
        const float step = Speed * dt;
        if (!MayDrive(step)) {
            waited += dt;
            return;  // standing in a queue: no step, no spin, no turn on the spot
        }
        waited = 0;
        pos = pos + t->forward() * step;
        t->setPosition(pos);
        // The first four wheels, as many as there are; the spin is per frame.
        for (size_t i = 0; i < Wheels.size() && i < 4; ++i)
            if (GameObject* w = Wheels[i].get()) w->transform()->Rotate({Speed, 0, 0});
    }
    if (Transform* goal = target.get())
        t->setRotation(Slerp(t->rotation(), YawTowards(pos, goal->position(), t->rotation()),
                             Clamp01(rotationSpeed * dt)));
}

void TrafficVehicle::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Trafficwaypoint")) return;
    Transform* goal = target.get();
    if (!goal || other.transform() != goal) return;
    TrafficWaypoint* w = other.gameObject()->GetComponent<TrafficWaypoint>();
    if (Transform* next = w ? w->GetNextWaypoint() : nullptr) target = next;
}

void TrafficVehicle::DestroyPedestrian(PedestrianSystemManager* manager) {
    if (isDestroyed) return;
    isDestroyed = true;
    if (manager) --manager->curTrafficSpawned;
    Object::Destroy(gameObject());
}

}  // namespace kb::PedestrianSystem
