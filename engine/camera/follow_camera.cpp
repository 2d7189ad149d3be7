// The driving camera rig. Only the rig's own transform is written here; the
// pivot below it is left to other components (the door view slides it).
#include <cmath>

#include "platform/camera.h"
#include "platform/time.h"

namespace kb {

namespace {
float YawOf(Vec3 forward) {
    return std::atan2(forward.x, forward.z) * kRad2Deg;
}

float LerpAngle(float a, float b, float t) {
    float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
    return a + d * t;
}

// Fraction of the remaining gap closed in dt at `rate` per second, the same
// whatever the frame length.
float Approach(float rate, float dt) {
    return rate > 0 ? 1.f - std::exp(-rate * dt) : 0.f;
}
}  // namespace

KB_REFLECT(FollowCamera) {
    t.field("target", &FollowCamera::target)
        .field("pivot", &FollowCamera::pivot)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookAtHeight", &FollowCamera::lookAtHeight)
        .field("rotationDamping", &FollowCamera::rotationDamping)
        .field("heightDamping", &FollowCamera::heightDamping)
        .field("snapDistance", &FollowCamera::snapDistance)
        .op("Snap", &FollowCamera::Snap);
}

void FollowCamera::OnEnable() {
    hasState_ = false;
}

Transform* FollowCamera::Resolve() {
    if (!target) {
        if (GameObject* p = GameObject::FindWithTag("Player")) {
            target = p->transform();
            hasState_ = false;
        }
    }
    return target.get();
}

Transform* FollowCamera::pivotTransform() {
    if (!pivot) {
        if (Transform* p = transform()->Find("Pivot")) pivot = p;
    }
    return pivot.get();
}

Camera* FollowCamera::camera() const {
    return gameObject()->GetComponentInChildren<Camera>(true);
}

void FollowCamera::Snap() {
    Transform* t = Resolve();
    if (!t) return;
    yaw_ = YawOf(t->forward());
    currentHeight_ = t->position().y + height;
    lastTargetPos_ = t->position();
    hasState_ = true;
    Place(t);
}

void FollowCamera::Place(Transform* t) {
    Vec3 tp = t->position();
    float r = yaw_ * kDeg2Rad;
    Vec3 back{std::sin(r), 0, std::cos(r)};
    Vec3 pos = tp - back * distance;
    pos.y = currentHeight_;
    transform()->setPosition(pos);
    Vec3 look = tp + Vec3::up() * lookAtHeight - pos;
    if (look.sqrLength() > 1e-8f) transform()->setRotation(Quat::LookRotation(look));
}

void FollowCamera::LateUpdate() {
    Transform* t = Resolve();
    if (!t) return;
    if (!hasState_) {
        Snap();
        return;
    }
    if (Distance(t->position(), lastTargetPos_) > snapDistance) {
        Snap();
        return;
    }
    float dt = Time::deltaTime();
    if (dt <= 0) return;  // paused: the view holds still
    lastTargetPos_ = t->position();
    yaw_ = LerpAngle(yaw_, YawOf(t->forward()), Approach(rotationDamping, dt));
    yaw_ = std::fmod(yaw_, 360.f);
    currentHeight_ = Lerp(currentHeight_, t->position().y + height, Approach(heightDamping, dt));
    Place(t);
}

}  // namespace kb
