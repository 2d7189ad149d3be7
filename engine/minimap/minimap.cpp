// Minimap views and markers.
//
// What must stay true: after Follow() the view's Transform sits above the
// target and looks straight down with map-up along the view's heading, and
// WorldToViewport agrees with that pose (the target maps to the centre when
// there is no offset).
#include <algorithm>
#include <cmath>

#include "platform/minimap.h"

namespace kb {

namespace {
// Heading of a transform about +Y in degrees (0 = facing +Z, 90 = facing +X).
float HeadingOf(const Transform* t) {
    Vec3 f = t->forward();
    if (f.x == 0 && f.z == 0) return 0;
    return std::atan2(f.x, f.z) * kRad2Deg;
}
}  // namespace

void MinimapView::SetZoom(float z) {
    float lo = std::min(minZoom, maxZoom), hi = std::max(minZoom, maxZoom);
    if (!(z == z)) z = 1;
    zoom = Clamp(z, lo > 0 ? lo : 0.0001f, hi > 0 ? hi : 0.0001f);
}

float MinimapView::orthographicSize() const {
    float z = zoom > 0 ? zoom : 1.f;
    return size / z;
}

float MinimapView::yaw() const {
    if (!followRotation) return 0;
    GameObject* t = target.get();
    return t ? HeadingOf(t->transform()) : 0;
}

void MinimapView::Follow() {
    GameObject* t = target.get();
    if (!t || !gameObject()) return;
    if (followPosition)
        transform()->setPosition(t->transform()->position() + offset + Vec3{0, height, 0});
    // Looking down (+90 about X) turns the view's up towards +Z, then the heading.
    transform()->setRotation(Quat::Euler(90, yaw(), 0));
}

UIRect MinimapView::screenViewport() const {
    if (RectTransform* e = viewportElement.get()) return e->screenRect();
    Vec2 s = UI::screenSize();
    return {viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y};
}

Vec2 MinimapView::WorldToViewport(Vec3 world) const {
    Vec3 center = transform()->position();
    float yawRad = yaw() * kDeg2Rad;
    // Map axes on the ground: right and up of the view after its heading.
    Vec3 right{std::cos(yawRad), 0, -std::sin(yawRad)};
    Vec3 up{std::sin(yawRad), 0, std::cos(yawRad)};
    Vec3 d = world - center;
    d.y = 0;
    UIRect vp = screenViewport();
    float halfH = orthographicSize();
    float aspect = vp.height > 0 ? vp.width / vp.height : 1.f;
    float halfW = halfH * aspect;
    if (halfH <= 0) return {0.5f, 0.5f};
    return {0.5f + Dot(d, right) / (2 * halfW), 0.5f + Dot(d, up) / (2 * halfH)};
}

bool MinimapView::InView(Vec3 world) const {
    Vec2 p = WorldToViewport(world);
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1;
}

std::vector<MinimapView::MarkerView> MinimapView::Markers() const {
    std::vector<MarkerView> out;
    float viewYaw = yaw();
    for (MinimapMarker* m : FindObjectsOfType<MinimapMarker>()) {
        if (!m->enabled()) continue;
        MarkerView v;
        v.marker = m;
        v.viewportPosition = WorldToViewport(m->transform()->position());
        Vec2 p = v.viewportPosition;
        v.inside = p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1;
        if (!v.inside) {
            if (!m->clampToEdge) continue;
            // Pull the point towards the centre until it lies on the edge.
            Vec2 d{p.x - 0.5f, p.y - 0.5f};
            float k = std::max(std::fabs(d.x), std::fabs(d.y)) * 2;
            v.viewportPosition = {0.5f + d.x / k, 0.5f + d.y / k};
        }
        // Counter-clockwise on the map: a heading to the right of map-up is negative.
        v.rotation = m->rotateWithObject ? -(HeadingOf(m->transform()) - viewYaw) : 0;
        out.push_back(v);
    }
    std::stable_sort(out.begin(), out.end(), [](const MarkerView& a, const MarkerView& b) {
        return a.marker->order < b.marker->order;
    });
    return out;
}

KB_REFLECT(MinimapView) {
    t.field("target", &MinimapView::target)
        .field("followPosition", &MinimapView::followPosition)
        .field("followRotation", &MinimapView::followRotation)
        .field("height", &MinimapView::height)
        .field("offset", &MinimapView::offset)
        .field("size", &MinimapView::size)
        .field("zoom", &MinimapView::zoom)
        .field("minZoom", &MinimapView::minZoom)
        .field("maxZoom", &MinimapView::maxZoom)
        .field("viewport", &MinimapView::viewport)
        .field("viewportElement", &MinimapView::viewportElement)
        .field("cullingMask", &MinimapView::cullingMask)
        .field("backgroundColor", &MinimapView::backgroundColor)
        .field("enabledForRender", &MinimapView::enabledForRender)
        .op("SetTarget", &MinimapView::SetTarget)
        .op("SetZoom", &MinimapView::SetZoom);
}

KB_REFLECT(MinimapMarker) {
    t.field("icon", &MinimapMarker::icon)
        .field("color", &MinimapMarker::color)
        .field("iconSize", &MinimapMarker::iconSize)
        .field("rotateWithObject", &MinimapMarker::rotateWithObject)
        .field("clampToEdge", &MinimapMarker::clampToEdge)
        .field("order", &MinimapMarker::order);
}

}  // namespace kb
