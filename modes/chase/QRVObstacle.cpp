/*
 * Both trigger callbacks feed one hit routine, which looks for a car on the touching object or its
 * parents, takes health from it and shows effects at the obstacle's own place.
 */
#include "modes/chase/QRVObstacle.h"

#include "modes/chase/QRVCar.h"
#include "modes/shared/ModeHelpers.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace kb::Tramond {

KB_REFLECT(QRVObstacle) {
    t.field("damage", &QRVObstacle::damage)
        .field("hitEffect", &QRVObstacle::hitEffect)
        .field("removeOnHit", &QRVObstacle::removeOnHit)
        .field("randomRotation", &QRVObstacle::randomRotation);
}

void QRVObstacle::Start() {
    // The yaw is replaced rather than added to, while pitch and roll stay as placed.
    Vec3 e = transform()->eulerAngles();
    transform()->setEulerAngles({e.x, Random::Range(0.f, randomRotation), e.z});
}

void QRVObstacle::OnTriggerEnter(Collider& other) {
    Hit(other);
}
void QRVObstacle::OnTriggerStay(Collider& other) {
    Hit(other);
}

void QRVObstacle::Hit(Collider& other) {
    // Once removal has been requested, a further contact must not cost the car health a second
    // time.
    if (gameObject()->destroyed()) return;
    GameObject* og = other.gameObject();
    QRVCar* car = og ? og->GetComponentInParent<QRVCar>() : nullptr;
    if (!car || car->isDead()) return;
    car->ChangeHealth(-damage);
    Transform* t = transform();
    if (car->health > damage) modes::ShowCopy(car->hitEffect.get(), t->position(), t->rotation());
    modes::ShowCopy(hitEffect.get(), t->position(), t->rotation());
    if (removeOnHit) Object::Destroy(gameObject());
}

}  // namespace kb::Tramond
