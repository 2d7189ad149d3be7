/*
 * Turns the item to a random heading at the start, then waits for the player's living car; a
 * chaser, a wreck or another collider leaves it in place.
 */
#include "modes/chase/QRVItem.h"

#include "modes/chase/QRVCar.h"
#include "modes/shared/ModeHelpers.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace kb::Tramond {

KB_REFLECT(QRVItem) {
    t.field("touchFunction", &QRVItem::touchFunction)
        .field("functionParameter", &QRVItem::functionParameter)
        .field("functionTarget", &QRVItem::functionTarget)
        .field("pickupEffect", &QRVItem::pickupEffect)
        .field("randomRotation", &QRVItem::randomRotation);
}

void QRVItem::Start() {
    Vec3 e = transform()->eulerAngles();
    transform()->setEulerAngles({e.x, Random::Range(0.f, randomRotation), e.z});
}

void QRVItem::OnTriggerEnter(Collider& other) {
    // Destroying the object may not stop a second contact in the same step, so the flag keeps the
    // message from being sent twice.
    if (taken_) return;
    GameObject* og = other.gameObject();
    // The collider may sit on a child of the car.
    QRVCar* car = og ? og->GetComponentInParent<QRVCar>() : nullptr;
    if (!car || !car->isPlayer() || car->isDead()) return;
    taken_ = true;
    if (!touchFunction.empty())
        GameObject::SendMessageToTag(functionTarget, touchFunction, functionParameter);
    Transform* t = transform();
    modes::ShowCopy(pickupEffect.get(), t->position(), t->rotation());
    Object::Destroy(gameObject());
}

}  // namespace kb::Tramond
