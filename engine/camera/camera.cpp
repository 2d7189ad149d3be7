// Camera registry and view maths. Cameras are kept in creation order so that
// Camera::main() and the draw order are stable from run to run.
#include <algorithm>

#include "engine/core/engine.h"
#include "platform/camera.h"

namespace kb {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cams;
    return cams;
}

// Live cameras only: templates (prefabs) and objects already destroyed this
// frame are not part of any view.
bool Live(const Camera* c) {
    const GameObject* g = c->gameObject();
    if (!g || g->destroyed() || !c->isActiveAndEnabled()) return false;
    Engine* e = Engine::current();
    return !(e && g->scene() == e->templateScene());
}
}  // namespace

KB_REFLECT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth)
        .field("rect", &Camera::rect)
        .field("clearColor", &Camera::clearColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("enabledForRender", &Camera::enabledForRender);
}

Camera::Camera() {
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (Live(c) && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::renderOrder() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (Live(c) && c->enabledForRender) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Mat4 Camera::worldToCameraMatrix() const {
    // The scene is left-handed (+X right, +Y up, +Z forward); GL's view space
    // looks down -Z with +X right. So: into the camera's own axes, then flip Z.
    // (A right-handed look-at would mirror the picture left to right.)
    const Transform* t = transform();
    Mat4 toLocal = Mat4::TRS(t->position(), t->rotation(), Vec3::one()).inverseAffine();
    Mat4 flipZ;
    flipZ.m[10] = -1;
    return flipZ * toLocal;
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (!(aspect > 0)) aspect = 1;
    float n = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    float f = farClipPlane > n + 1e-3f ? farClipPlane : n + 1e-3f;
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect;
        return Mat4::Ortho(-w, w, -h, h, n, f);
    }
    float fov = Clamp(fieldOfView, 1.f, 179.f);
    return Mat4::Perspective(fov, aspect, n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world, float aspect) const {
    if (!(aspect > 0)) aspect = 1;
    const Transform* t = transform();
    Vec3 local = t->rotation().inverse() * (world - t->position());
    float z = local.z;
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
    } else {
        float fov = Clamp(fieldOfView, 1.f, 179.f);
        halfH = std::tan(fov * kDeg2Rad * 0.5f) * (std::fabs(z) > 1e-6f ? std::fabs(z) : 1e-6f);
    }
    halfW = halfH * aspect;
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, z};
}

ViewRay Camera::ViewportPointToRay(Vec2 viewport, float aspect) const {
    if (!(aspect > 0)) aspect = 1;
    const Transform* t = transform();
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    if (orthographic) {
        Vec3 offset{nx * orthographicSize * aspect, ny * orthographicSize, 0};
        return {t->position() + t->rotation() * offset, t->forward()};
    }
    float th = std::tan(Clamp(fieldOfView, 1.f, 179.f) * kDeg2Rad * 0.5f);
    Vec3 dirLocal = Vec3{nx * th * aspect, ny * th, 1}.normalized();
    return {t->position(), t->rotation() * dirLocal};
}

}  // namespace kb
