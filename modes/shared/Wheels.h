// Angles and wheels of the side modes' cars. Both modes steer a car's front
// wheels by easing their yaw toward a heading, the short way round; this is
// that one piece of code.
//
// What must stay true:
// - Angles are degrees and every difference is taken the short way round
//   (-180..180), so a wheel at 350 steering to 10 turns 20 degrees, not 340.
// - A wheel the scene left empty is skipped; the others still turn.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/object.h"

namespace kb::modes {

// The signed difference to - from, in -180..180 degrees.
float DeltaAngle(float from, float to);
// `from` moved toward `to` by the fraction `t` (clamped to 0..1) of the short
// way between them.
float LerpAngle(float from, float to, float t);

// Which axes a wheel's yaw is read and written in.
enum class WheelAxes { World, Local };

// Eases the yaw of the first `steered` wheels (fewer when the list is shorter)
// toward `yaw` by the fraction `t`; at 1 or more they stand at `yaw`. Pitch and
// roll are kept, so a wheel spun about its axle stays spun.
void SteerWheels(const std::vector<Ref<Transform>>& wheels, std::size_t steered, float yaw, float t,
                 WheelAxes axes);

}  // namespace kb::modes
