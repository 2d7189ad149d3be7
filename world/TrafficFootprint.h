// The ground a traffic car covers: a rectangle on the ground plane, the
// shape cars keep apart by. Heights are ignored; cars drive one level.
//
// What must stay true: Overlap is symmetric and exact for two rectangles
// (separating axes), so a car that keeps its probe clear of every other
// footprint never touches another car.
#pragma once

#include "platform/math.h"

namespace kb::PedestrianSystem {

struct Footprint {
    Vec3 centre;            // y ignored
    Vec3 forward{0, 0, 1};  // unit, level
    float halfWidth = 0.9f;
    float halfLength = 2.25f;

    Vec3 right() const { return {forward.z, 0, -forward.x}; }
    // The same rectangle stretched `ahead` metres forward from its front.
    Footprint Stretched(float ahead) const;
};

bool Overlap(const Footprint& a, const Footprint& b);

}  // namespace kb::PedestrianSystem
