// The driving camera rig. Only the rig's own transform is written here; the
// pivot below it is left to other components (the door view slides it).
//
// Walls: the rig is kept on the near side of the first solid collider between
// the look point and the wanted place. The test is a bundle of five rays (the
// centre line and four around it at the camera's radius) rather than one
// sphere sweep, because a sweep reports only its nearest hit, and that is
// mostly the bus itself, which must not count.
#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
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

// Two unit vectors at right angles to `dir` (and to each other).
void Across(Vec3 dir, Vec3& a, Vec3& b) {
    Vec3 ref = std::fabs(dir.y) < 0.95f ? Vec3::up() : Vec3::right();
    a = Cross(ref, dir).normalized();
    b = Cross(dir, a).normalized();
}
}  // namespace

KB_REFLECT(FollowView) {
    t.field("distance", &FollowView::distance).field("height", &FollowView::height);
}

KB_REFLECT(FollowCamera) {
    t.field("target", &FollowCamera::target)
        .field("pivot", &FollowCamera::pivot)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookAtHeight", &FollowCamera::lookAtHeight)
        .field("rotationDamping", &FollowCamera::rotationDamping)
        .field("heightDamping", &FollowCamera::heightDamping)
        .field("snapDistance", &FollowCamera::snapDistance)
        .field("views", &FollowCamera::views)
        .field("view", &FollowCamera::view)
        .field("cycleButton", &FollowCamera::cycleButton)
        .field("viewDamping", &FollowCamera::viewDamping)
        .field("avoidObstacles", &FollowCamera::avoidObstacles)
        .field("collisionRadius", &FollowCamera::collisionRadius)
        .field("collisionLayers", &FollowCamera::collisionLayers)
        .field("releaseDamping", &FollowCamera::releaseDamping)
        .op("Snap", &FollowCamera::Snap)
        .op("NextView", &FollowCamera::NextView);
}

void FollowCamera::OnEnable() {
    hasState_ = false;
}

Transform* FollowCamera::Resolve() {
    if (!target) {
        if (GameObject* p = GameObject::FindWithTag("Player")) {
            Transform* look = p->transform()->Find("FollowPivot");
            target = look ? look : p->transform();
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

FollowView FollowCamera::currentView() const {
    int n = viewCount();
    int v = ((view % n) + n) % n;
    if (v == 0) return FollowView{distance, height};
    return views[static_cast<size_t>(v - 1)];
}

void FollowCamera::NextView() {
    int n = viewCount();
    view = (((view % n) + n) % n + 1) % n;
}

void FollowCamera::Snap() {
    Transform* t = Resolve();
    if (!t) return;
    FollowView v = currentView();
    yaw_ = YawOf(t->forward());
    currentHeight_ = t->position().y + v.height;
    viewDistance_ = v.distance;
    shortfall_ = 0;  // no wall known yet: the first placement decides
    lastTargetPos_ = t->position();
    hasState_ = true;
    Place(t, 0);
}

float FollowCamera::ClearDistance(Transform* t, Vec3 from, Vec3 dir, float reach) const {
    // The target's own body: its Rigidbody's colliders and anything below the
    // object that carries it (or below the target, when it has no body).
    Rigidbody* own = t->gameObject()->GetComponentInParent<Rigidbody>();
    const Transform* ownRoot = own ? own->transform() : t;
    const Transform* rig = transform();
    auto ignored = [&](const RaycastHit& h) {
        if (own && h.rigidbody == own) return true;
        const Transform* ct = h.collider ? h.collider->transform() : h.transform;
        return ct && (ct == ownRoot || ct->IsChildOf(ownRoot) || ct == rig || ct->IsChildOf(rig));
    };
    Vec3 a, b;
    Across(dir, a, b);
    const Vec3 offsets[] = {Vec3{}, a * collisionRadius, a * -collisionRadius, b * collisionRadius,
                            b * -collisionRadius};
    float nearest = reach;
    for (Vec3 o : offsets) {
        for (const RaycastHit& h : Physics::RaycastAll(from + o, dir, reach, collisionLayers,
                                                       QueryTriggerInteraction::Ignore)) {
            if (ignored(h)) continue;
            nearest = std::min(nearest, h.distance);
            break;  // nearest first
        }
    }
    return nearest;
}

void FollowCamera::Place(Transform* t, float dt) {
    Vec3 tp = t->position();
    float r = yaw_ * kDeg2Rad;
    Vec3 back{std::sin(r), 0, std::cos(r)};
    Vec3 pos = tp - back * viewDistance_;
    pos.y = currentHeight_;
    Vec3 lookAt = tp + Vec3::up() * lookAtHeight;
    Vec3 line = pos - lookAt;
    float wanted = line.length();
    if (wanted > 1e-4f) {
        Vec3 dir = line / wanted;
        float allowed = wanted;
        if (avoidObstacles) {
            float radius = std::max(collisionRadius, 0.f);
            float clear = ClearDistance(t, lookAt, dir, wanted + radius);
            allowed = std::clamp(clear - radius, 0.f, wanted);
        }
        // The shortfall from the view's distance goes up at once and down
        // gently, so a wall pulls the rig in within the frame and a view
        // change with nothing in the way is not slowed by it.
        float need = wanted - allowed;
        if (!(shortfall_ >= need))
            shortfall_ = need;
        else
            shortfall_ = std::max(Lerp(shortfall_, need, Approach(releaseDamping, dt)), need);
        pulled_ = wanted - shortfall_;
        pos = lookAt + dir * pulled_;
    } else {
        pulled_ = wanted;
    }
    transform()->setPosition(pos);
    Vec3 look = lookAt - pos;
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
    if (!cycleButton.empty() && Input::GetButtonDown(cycleButton)) NextView();
    FollowView v = currentView();
    lastTargetPos_ = t->position();
    yaw_ = LerpAngle(yaw_, YawOf(t->forward()), Approach(rotationDamping, dt));
    yaw_ = std::fmod(yaw_, 360.f);
    currentHeight_ = Lerp(currentHeight_, t->position().y + v.height, Approach(heightDamping, dt));
    viewDistance_ = Lerp(viewDistance_, v.distance, Approach(viewDamping, dt));
    Place(t, dt);
}

}  // namespace kb
