// The vehicle screen's turntable camera. Angles the player sets (yaw, pitch)
// are always inside their limits; the shown angles chase them smoothly.
#include <cmath>

#include "platform/camera.h"
#include "platform/time.h"

namespace kb {

namespace {
// Brings an angle into -180 up to but not including 180: 190 gives fmod(370, 360) - 180 = -170.
// fmod keeps the sign of its input, hence the added turn for negatives.
float WrapAngle(float a) {
    a = std::fmod(a + 180.f, 360.f);
    if (a < 0) a += 360.f;
    return a - 180.f;
}
// Goes the short way round: from 170 to -170, d is fmod(200, 360) - 180 = 20, not -340.
float LerpAngle(float a, float b, float t) {
    float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
    return a + d * t;
}
}  // namespace

KB_REFLECT(OrbitCamera) {
    t.field("target", &OrbitCamera::target)
        .field("targetOffset", &OrbitCamera::targetOffset)
        .field("distance", &OrbitCamera::distance)
        .field("yaw", &OrbitCamera::yaw)
        .field("pitch", &OrbitCamera::pitch)
        .field("minPitch", &OrbitCamera::minPitch)
        .field("maxPitch", &OrbitCamera::maxPitch)
        .field("limitYaw", &OrbitCamera::limitYaw)
        .field("minYaw", &OrbitCamera::minYaw)
        .field("maxYaw", &OrbitCamera::maxYaw)
        .field("dragSensitivity", &OrbitCamera::dragSensitivity)
        .field("smoothing", &OrbitCamera::smoothing)
        .field("autoRotate", &OrbitCamera::autoRotate)
        .field("autoRotateSpeed", &OrbitCamera::autoRotateSpeed)
        .field("idleDelay", &OrbitCamera::idleDelay)
        .op("BeginDrag", &OrbitCamera::BeginDrag)
        .op("EndDrag", &OrbitCamera::EndDrag)
        .op("Snap", &OrbitCamera::Snap);
}

// Limits given in the wrong order are sorted first. A limited yaw is not wrapped, so a range such
// as 90 to 270 works.
void OrbitCamera::ClampAngles() {
    float lo = std::fmin(minPitch, maxPitch), hi = std::fmax(minPitch, maxPitch);
    pitch = Clamp(pitch, lo, hi);
    if (limitYaw) {
        float ylo = std::fmin(minYaw, maxYaw), yhi = std::fmax(minYaw, maxYaw);
        yaw = Clamp(yaw, ylo, yhi);
    } else {
        yaw = WrapAngle(yaw);
    }
}

void OrbitCamera::BeginDrag() {
    dragging_ = true;
    idleFor_ = 0;
}

void OrbitCamera::EndDrag() {
    dragging_ = false;
    idleFor_ = 0;
}

// Clamping at once means a drag past a limit stores nothing up, and dragging back answers straight
// away.
void OrbitCamera::Drag(Vec2 d) {
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    yaw += d.x * dragSensitivity;
    pitch -= d.y * dragSensitivity;
    ClampAngles();
    idleFor_ = 0;
}

void OrbitCamera::Start() {
    Snap();
}

void OrbitCamera::Snap() {
    ClampAngles();
    shownYaw_ = yaw;
    shownPitch_ = pitch;
    Place();
}

void OrbitCamera::Place() {
    if (!target) return;
    Vec3 centre = target->position() + targetOffset;
    float y = shownYaw_ * kDeg2Rad, p = shownPitch_ * kDeg2Rad;
    // Yaw 0 and pitch 0 put the camera on the -Z side of the centre; yaw 90 moves it to +X and a
    // positive pitch raises it.
    Vec3 dir{std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)};
    Vec3 pos = centre + dir * distance;
    transform()->setPosition(pos);
    // At no distance there is no direction to look along, so the old rotation stays.
    if (distance > 1e-4f) transform()->setRotation(Quat::LookRotation(centre - pos));
}

// Uses unscaled time, so the turntable keeps moving when game time is slowed or stopped.
void OrbitCamera::LateUpdate() {
    float dt = Time::unscaledDeltaTime();
    if (dt > 0 && !dragging_) {
        idleFor_ += dt;
        if (autoRotate && idleFor_ >= idleDelay) {
            yaw += autoSign_ * autoRotateSpeed * dt;
            if (limitYaw) {
                float ylo = std::fmin(minYaw, maxYaw), yhi = std::fmax(minYaw, maxYaw);
                // Turns the sweep round at either limit; ClampAngles below trims the overshoot.
                if (yaw >= yhi) autoSign_ = -1;
                if (yaw <= ylo) autoSign_ = 1;
            }
        }
    }
    ClampAngles();
    // Closes the same share of the gap per second at any frame rate: smoothing 5 over 0.1 s gives
    // 1 - exp(-0.5), about 0.39. Zero or less jumps straight there.
    float k = smoothing > 0 ? 1.f - std::exp(-smoothing * dt) : 1.f;
    shownYaw_ = WrapAngle(LerpAngle(shownYaw_, yaw, k));
    shownPitch_ = Lerp(shownPitch_, pitch, k);
    Place();
}

}  // namespace kb
