#include "world/Pedestrian.h"

#include <algorithm>
#include <cmath>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "world/PedestrianSystemManager.h"
#include "world/Waypoint.h"

namespace kb::PedestrianSystem {

KB_REFLECT(Pedestrian) {
    t.field("movementType", &Pedestrian::movementType)
        .field("target", &Pedestrian::target)
        .field("walkSpeed", &Pedestrian::walkSpeed)
        .field("runSpeed", &Pedestrian::runSpeed)
        .field("rotationSpeed", &Pedestrian::rotationSpeed)
        .field("isDestroyed", &Pedestrian::isDestroyed)
        .field("anim", &Pedestrian::anim)
        .op("StopPassenger", &Pedestrian::StopPassenger)
        .op("walkAgain", &Pedestrian::walkAgain);
}

Quat YawTowards(Vec3 from, Vec3 to, Quat current) {
    Vec3 d{to.x - from.x, 0, to.z - from.z};
    if (d.sqrLength() < 1e-8f) return current;
    // The look rotation with its x and z parts taken out is the yaw alone.
    Quat q = Quat::LookRotation(d);
    return Quat{0, q.y, 0, q.w}.normalized();
}

void Pedestrian::ShowGait() {
    Animator* a = anim.get();
    if (!a) return;
    int state = movementType == MovementType::WALK ? 1 : movementType == MovementType::RUN ? 2 : 3;
    a->SetInteger("MoveState", state);
}

void Pedestrian::Start() {
    // The figure is a child of the pedestrian's own object.
    anim = gameObject()->GetComponentInChildren<Animator>();
    ShowGait();
}

void Pedestrian::Update() {
    const float dt = Time::deltaTime();
    Transform* t = transform();
    float speed = movementType == MovementType::WALK  ? walkSpeed
                  : movementType == MovementType::RUN ? runSpeed
                                                      : 0.f;
    Vec3 pos = t->position();
    if (speed > 0) pos = pos + t->forward() * (speed * dt);
    if (Transform* goal = target.get()) {
        Vec3 g = goal->position();
        // Kerbs: the figure keeps to the height of where it walks to, so it
        // steps down onto a crossing and up onto the far pavement.
        if (speed > 0) pos.y += Clamp(g.y - pos.y, -dt, dt);
        t->setRotation(
            Slerp(t->rotation(), YawTowards(pos, g, t->rotation()), Clamp01(rotationSpeed * dt)));
    }
    t->setPosition(pos);
}

void Pedestrian::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Waypoint")) return;
    Transform* goal = target.get();
    if (!goal || other.transform() != goal) return;
    Waypoint* w = other.gameObject()->GetComponent<Waypoint>();
    target = w ? w->GetNextWaypoint() : nullptr;
}

void Pedestrian::StopPassenger() {
    movementType = MovementType::IDLE;
    ShowGait();
}

void Pedestrian::walkAgain() {
    movementType = MovementType::WALK;
    ShowGait();
}

void Pedestrian::DestroyPedestrian(PedestrianSystemManager* manager) {
    if (isDestroyed) return;
    isDestroyed = true;
    if (manager) --manager->curPedestiansSpawned;
    // The figure's pivots are gone from lookups from now on, while the
    // animator would still pose them this frame and report each as missing.
    if (Animator* a = anim.get()) a->setEnabled(false);
    Object::Destroy(gameObject());
}

}  // namespace kb::PedestrianSystem
