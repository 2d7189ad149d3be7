/*
 * Start fills in whichever transform was left empty, and Update then compares the two x positions
 * and destroys the component's own object.
 */
#include "modes/zigzag/WENRemoveAfterDistance.h"

namespace kb::Zigzag {

KB_REFLECT(WENRemoveAfterDistance) {
    using R = WENRemoveAfterDistance;
    t.field("thisTransform", &R::thisTransform)
        .field("cameraObject", &R::cameraObject)
        .field("distance", &R::distance);
}

void WENRemoveAfterDistance::Start() {
    if (!thisTransform) thisTransform = transform();
    if (!cameraObject)
        if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
            cameraObject = cam->transform();
}

void WENRemoveAfterDistance::Update() {
    Transform* cam = cameraObject.get();
    Transform* me = thisTransform.get();
    if (!cam || !me) return;
    // With the camera at x = 25 and distance 10, an object at 15 stays and one at 14.9 goes.
    if (me->position().x < cam->position().x - distance) Object::Destroy(gameObject());
}

}  // namespace kb::Zigzag
