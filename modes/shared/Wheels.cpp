/*
 * Reduces angle differences to the short way round and eases wheel yaws by them.
 */
#include "modes/shared/Wheels.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace kb::modes {

float DeltaAngle(float from, float to) {
    // The remainder lies within 360 either way, so one correction is enough: 350 to 10 gives -340,
    // then 20.
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float LerpAngle(float from, float to, float t) {
    return from + DeltaAngle(from, to) * Clamp01(t);
}

void SteerWheels(const std::vector<Ref<Transform>>& wheels, std::size_t steered, float yaw, float t,
                 WheelAxes axes) {
    const std::size_t n = std::min(steered, wheels.size());
    for (std::size_t i = 0; i < n; ++i) {
        Transform* w = wheels[i].get();
        if (!w) continue;
        const bool local = axes == WheelAxes::Local;
        Vec3 e = local ? w->localEulerAngles() : w->eulerAngles();
        // At 1 or more the yaw is written as given; easing fully from 350 to 10 would write 370
        // instead.
        Vec3 to{e.x, t >= 1 ? yaw : LerpAngle(e.y, yaw, t), e.z};
        if (local)
            w->setLocalEulerAngles(to);
        else
            w->setEulerAngles(to);
    }
}

}  // namespace kb::modes
