// Reads an object-reference field of a component known only by its registered
// type name, so these screens can reach panels owned by layers they do not
// include (the level's HUD, the ad service) without depending on them.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

// The component of that registered type in the loaded scenes, or null.
Component* FindComponentByTypeName(const std::string& typeName);
// The object a reference field of `c` points at; null when the field is absent,
// empty or not a reference.
GameObject* ObjectField(Component* c, const std::string& field);

}  // namespace kb
