/*
 * Stretches a car's ground rectangle forward, and tests whether two rectangles overlap by
 * projecting both onto their edge directions.
 */
#include "world/TrafficFootprint.h"

#include <cmath>
#include <initializer_list>

namespace kb::PedestrianSystem {

Footprint Footprint::Stretched(float ahead) const {
    Footprint f = *this;
    // Half the stretch goes to the centre, so the rear edge stays put: half length 2.25 stretched
    // by 2 becomes 3.25, centre 1 ahead.
    f.centre = centre + forward * (ahead * 0.5f);
    f.halfLength = halfLength + ahead * 0.5f;
    return f;
}

namespace {

// Half the extent of f along the unit axis.
float Reach(const Footprint& f, Vec3 axis) {
    return f.halfLength * std::fabs(Dot(f.forward, axis)) +
           f.halfWidth * std::fabs(Dot(f.right(), axis));
}

}  // namespace

bool Overlap(const Footprint& a, const Footprint& b) {
    Vec3 d = b.centre - a.centre;
    d.y = 0;
    // Edges that just touch count as overlap.
    for (Vec3 axis : {a.forward, a.right(), b.forward, b.right()})
        if (std::fabs(Dot(d, axis)) > Reach(a, axis) + Reach(b, axis)) return false;
    return true;
}

}  // namespace kb::PedestrianSystem
