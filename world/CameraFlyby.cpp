/*
 * Carries a camera round a centre: switching on resets the angle and places the camera at once,
 * then each LateUpdate adds to the angle and places it again.
 */
#include "world/CameraFlyby.h"

#include <cmath>

#include "platform/time.h"

namespace kb {

KB_REFLECT(CameraFlyby) {
    t.field("center", &CameraFlyby::center)
        .field("radius", &CameraFlyby::radius)
        .field("height", &CameraFlyby::height)
        .field("lookHeight", &CameraFlyby::lookHeight)
        .field("startAngle", &CameraFlyby::startAngle)
        .field("degreesPerSecond", &CameraFlyby::degreesPerSecond)
        .field("angle", &CameraFlyby::angle);
}

void CameraFlyby::OnEnable() {
    angle = startAngle;
    Place();
}

void CameraFlyby::LateUpdate() {
    angle += degreesPerSecond * Time::deltaTime();
    Place();
}

void CameraFlyby::Place() {
    Transform* c = center.get();
    if (!c) c = transform()->parent();
    Vec3 mid = c ? c->position() : Vec3{};
    // The angle counts from the centre's own heading: a centre facing 30 with an angle of 200
    // gives 230.
    float yaw = (c ? c->eulerAngles().y : 0) + angle;
    Vec3 dir = Quat::Euler(0, yaw, 0) * Vec3::forward();
    transform()->setPosition(mid + dir * radius + Vec3{0, height, 0});
    transform()->LookAt(mid + Vec3{0, lookHeight, 0});
}

}  // namespace kb
