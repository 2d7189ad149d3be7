/*
 * Adds a fixed turn per physics step for each axis switched on: speed 1 at 50 steps a second gives
 * 50 degrees a second.
 */
#include "menus/RotateAlways.h"

namespace kb {

KB_REFLECT(RotateAlways) {
    t.field("speed", &RotateAlways::speed)
        .field("xRotation", &RotateAlways::xRotation)
        .field("yRotation", &RotateAlways::yRotation)
        .field("zRotation", &RotateAlways::zRotation);
}

void RotateAlways::FixedUpdate() {
    if (xRotation) transform()->Rotate({speed, 0, 0});
    if (yRotation) transform()->Rotate({0, speed, 0});
    if (zRotation) transform()->Rotate({0, 0, speed});
}

}  // namespace kb
