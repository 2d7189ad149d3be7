/*
 * Copies a lamp's settings onto a Light on the same object as it wakes; later changes to the
 * fields do not reach that Light.
 */
#include "world/LampLight.h"

#include "platform/render.h"

namespace kb {

KB_REFLECT(LampLight) {
    t.field("color", &LampLight::color)
        .field("intensity", &LampLight::intensity)
        .field("range", &LampLight::range)
        .field("spot", &LampLight::spot)
        .field("spotAngle", &LampLight::spotAngle);
}

Light* LampLight::light() const {
    return GetComponent<Light>();
}

void LampLight::Awake() {
    Light* l = GetComponent<Light>();
    // An existing Light is reused, with its settings overwritten.
    if (!l) l = gameObject()->AddComponent<Light>();
    l->type = spot ? LightType::Spot : LightType::Point;
    l->color = color;
    l->intensity = intensity;
    l->range = range;
    l->spotAngle = spotAngle;
    l->shadows = false;
}

}  // namespace kb
