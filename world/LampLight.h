// A lamp's light, made when the lamp wakes: a point light (or a spot along
// the object's forward) of the given colour, strength and reach.
//
// Why not a Light in the prefab: a Light's kind is its reflected field
// "type", which a scene file cannot give (the key names the component) and
// which, written back out when a template is copied, takes the place of the
// component's own "type" — the copy then fails to load. So vehicles and props
// carry this instead and get their Light in the live copy.
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class Light;

class LampLight : public Component {
    KB_TYPE(LampLight, kb::Component)
  public:
    Color color = Color::white();
    float intensity = 1;
    float range = 6;
    bool spot = false;
    float spotAngle = 100;

    // The Light it made (or found on the object), once awake.
    Light* light() const;
    void Awake() override;
};

}  // namespace kb
