// What the autopilot knows of a level's road before it drives it: the lane of
// the route, how fast each stretch may be taken (the corners and the bus's
// steering decide), and where it swerves round the hurdles that stand in the
// lane. Built once per level from the route; pure data and arithmetic, so the
// driving rules can be checked without a level.
//
// What must stay true:
// - Distances are along the lane, clamped to 0..length().
// - CornerSpeed never exceeds `cruise`, and it never asks for more than the
//   bus can brake from one metre to the next at `brakeDecel`: it is the speed
//   at which the bus can still slow down for every corner ahead.
// - SwerveAt is 0 away from hurdles and moves smoothly (no jump) to and from
//   its full offset, so the steering is never asked to snap across.
#pragma once

#include <vector>

#include "world/RoadNetwork.h"

namespace kb {

struct AutopilotLimits {
    float cruise = 13.9f;            // m/s (50 km/h): well under any speed limit
    float lateralAccel = 1.8f;       // m/s² allowed in corners
    float brakeDecel = 1.6f;         // m/s² planned for slowing down
    float wheelbase = 6.0f;          // m, front to rear axle of the bus
    float maxSteerAngle = 36;        // degrees at a standstill
    float highSpeedSteerAngle = 7;   // degrees at highSpeedSteerSpeed and above
    float highSpeedSteerSpeed = 80;  // km/h
};

class AutopilotCourse {
  public:
    AutopilotCourse() = default;
    // `hurdles`: distances along the lane of the hurdles in it.
    AutopilotCourse(LanePath lane, const std::vector<float>& hurdles, AutopilotLimits limits);

    const LanePath& lane() const { return lane_; }
    float length() const { return lane_.length(); }
    const AutopilotLimits& limits() const { return limits_; }

    // The speed (m/s) the bus may have at distance d so that it takes every
    // corner after d within the limits.
    float CornerSpeed(float d) const;
    // The sideways offset (m, right positive) of the bus's line at d.
    float SwerveAt(float d) const;
    // The point of the bus's line at d (the lane's centre moved by SwerveAt).
    Vec3 LineAt(float d) const;
    // The fastest a bus may round a curve of this curvature (1/m).
    float SpeedForCurvature(float curvature) const;

    // Distance along the lane nearest `p`, looking only near `hint` (a route
    // may pass close to itself; the bus is never far from where it was).
    float Progress(Vec3 p, float hint, float* lateral = nullptr) const;

    static constexpr float kSwerve = -4.0f;  // into the other lane, left of the hurdle
    static constexpr float kStep = 1.0f;     // metres between speed samples

  private:
    LanePath lane_;
    AutopilotLimits limits_;
    std::vector<float> hurdles_;
    std::vector<float> speed_;  // CornerSpeed at every kStep
};

}  // namespace kb
