// Line strips (the route guide) as ribbons: each segment is widened across
// the view, so a strip reads the same from any angle, or, for a flat strip,
// level across the ground, so it lies on the road it follows.
#pragma once

#include <vector>

#include "platform/math.h"

namespace kb {

class Component;

// True for the components drawn as line strips.
bool IsLineStrip(const Component* c);
// Appends the strip's triangles as position (3) + colour (4) floats.
void AppendLineStrip(const Component* c, Vec3 cameraPos, std::vector<float>& out);

}  // namespace kb
