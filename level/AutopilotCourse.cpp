#include "level/AutopilotCourse.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {

constexpr float kPi = 3.14159265f;

// Where a swerve starts to move out before a hurdle, is fully out, and comes
// back after it (metres from the hurdle; a roadworks pit is 6 m long either
// side of its middle).
constexpr float kOutFrom = 38, kOutAt = 16, kBackFrom = 12, kBackAt = 30;

float Smooth(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// The turn between two headings, in degrees within -180..180.
float Turn(float from, float to) {
    return std::remainder(to - from, 360.f);
}

}  // namespace

AutopilotCourse::AutopilotCourse(LanePath lane, const std::vector<float>& hurdles,
                                 AutopilotLimits limits)
    : lane_(std::move(lane)), limits_(limits), hurdles_(hurdles) {
    std::sort(hurdles_.begin(), hurdles_.end());
    const float len = lane_.length();
    const size_t n = static_cast<size_t>(std::ceil(len / kStep)) + 1;
    // The curvature of each metre, from the heading 4 m either side (the
    // lane's corners are arcs of points a metre or two apart).
    std::vector<float> own(n);
    for (size_t i = 0; i < n; ++i) {
        float d = std::min(len, static_cast<float>(i) * kStep);
        float a = std::max(0.f, d - 4), b = std::min(len, d + 4);
        float turn = std::fabs(Turn(lane_.HeadingAt(a), lane_.HeadingAt(b))) * kPi / 180.f;
        own[i] = b > a ? SpeedForCurvature(turn / (b - a)) : limits_.cruise;
    }
    // Backwards: no more than the bus can shed before the slowest corner ahead.
    speed_.assign(n, limits_.cruise);
    float next = limits_.cruise;
    for (size_t k = n; k-- > 0;) {
        float reach = std::sqrt(next * next + 2 * limits_.brakeDecel * kStep);
        speed_[k] = std::min({own[k], reach, limits_.cruise});
        next = speed_[k];
    }
}

float AutopilotCourse::SpeedForCurvature(float curvature) const {
    if (curvature < 1e-4f) return limits_.cruise;
    float radius = 1 / curvature;
    float grip = std::sqrt(limits_.lateralAccel * radius);
    // The steered angle the curve needs, with a margin, must be within what
    // the bus allows at that speed (the allowed angle narrows as it speeds up).
    float need = std::atan(limits_.wheelbase * curvature) * 180.f / kPi * 1.15f;
    float span = limits_.maxSteerAngle - limits_.highSpeedSteerAngle;
    float steer = limits_.cruise;
    if (span > 0) {
        float share = (limits_.maxSteerAngle - need) / span;  // of the high-speed speed
        steer = std::max(1.5f, share * limits_.highSpeedSteerSpeed / 3.6f);
    }
    return std::clamp(std::min(grip, steer), 1.5f, limits_.cruise);
}

float AutopilotCourse::CornerSpeed(float d) const {
    if (speed_.empty()) return 0;
    float at = std::clamp(d, 0.f, length()) / kStep;
    size_t i = std::min(speed_.size() - 1, static_cast<size_t>(at));
    size_t j = std::min(speed_.size() - 1, i + 1);
    return std::min(speed_[i], speed_[j]);
}

float AutopilotCourse::SwerveAt(float d) const {
    float out = 0;
    for (float h : hurdles_) {
        float share = d < h ? Smooth((d - (h - kOutFrom)) / (kOutFrom - kOutAt))
                            : 1 - Smooth((d - (h + kBackFrom)) / (kBackAt - kBackFrom));
        out = std::max(out, share);
    }
    return kSwerve * out;
}

Vec3 AutopilotCourse::LineAt(float d) const {
    LanePose p = lane_.At(d);
    return p.position + p.right * SwerveAt(d);
}

float AutopilotCourse::Progress(Vec3 p, float hint, float* lateral) const {
    const auto& pts = lane_.points();
    const auto& dist = lane_.distances();
    float best = hint, bestD2 = 1e30f, bestLat = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        if (dist[i + 1] < hint - 40 || dist[i] > hint + 60) continue;
        Vec3 a = pts[i], b = pts[i + 1];
        float ex = b.x - a.x, ez = b.z - a.z;
        float l2 = ex * ex + ez * ez;
        float t = l2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.z - a.z) * ez) / l2, 0.f, 1.f) : 0.f;
        float qx = a.x + ex * t, qz = a.z + ez * t;
        float d2 = (p.x - qx) * (p.x - qx) + (p.z - qz) * (p.z - qz);
        if (d2 < bestD2) {
            bestD2 = d2;
            best = dist[i] + (dist[i + 1] - dist[i]) * t;
            // Right of the direction of travel is positive: (ez, -ex) points right
            // for headings measured from +Z towards +X.
            float l = std::sqrt(l2);
            bestLat = l > 0 ? ((p.x - qx) * ez - (p.z - qz) * ex) / l : 0.f;
        }
    }
    if (lateral) *lateral = bestLat;
    return best;
}

}  // namespace kb
