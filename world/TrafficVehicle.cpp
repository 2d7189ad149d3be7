#include "world/TrafficVehicle.h"

#include "platform/physics.h"
#include "platform/time.h"
#include "world/Pedestrian.h"
#include "world/PedestrianSystemManager.h"
#include "world/TrafficWaypoint.h"

namespace kb::PedestrianSystem {

KB_REFLECT(TrafficVehicle) {
    t.field("Wheels", &TrafficVehicle::Wheels)
        .field("movementType", &TrafficVehicle::movementType)
        .field("target", &TrafficVehicle::target)
        .field("Speed", &TrafficVehicle::Speed)
        .field("rotationSpeed", &TrafficVehicle::rotationSpeed)
        .field("isDestroyed", &TrafficVehicle::isDestroyed)
        .op("StopVehicle", &TrafficVehicle::StopVehicle)
        .op("MoveAgain", &TrafficVehicle::MoveAgain);
}

void TrafficVehicle::Update() {
    const float dt = Time::deltaTime();
    Transform* t = transform();
    Vec3 pos = t->position();
    if (movementType == TrafficMovement::RUN) {
        pos = pos + t->forward() * (Speed * dt);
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
