// Minimap views: an overhead orthographic view that follows a target object,
// and the markers (icons on objects) it shows.
//
// The view's own Transform is the camera: each LateUpdate (after the frame's
// movement, also at time scale 0) it is placed `height` above the target plus
// `offset`, looking straight down, turned with the target's heading when
// followRotation is on and facing world north (+Z up on the map) otherwise. A
// renderer draws the world from that pose with half-height orthographicSize()
// into screenViewport(), then the markers that Markers() lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace kb {

class MinimapMarker;

class MinimapView : public Component {
    KB_TYPE(MinimapView, Component)
  public:
    Ref<GameObject> target;
    bool followPosition = true;
    bool followRotation = false;
    float height = 100;  // metres above the target
    Vec3 offset;         // world offset added to the target's position
    float size = 60;     // half the view's height in metres at zoom 1
    float zoom = 1;
    float minZoom = 0.25f, maxZoom = 8;
    // Normalised screen rectangle (0..1, origin bottom-left) the view is drawn into.
    UIRect viewport{0.74f, 0.62f, 0.24f, 0.36f};
    // When set, the view is drawn into this UI element's rectangle instead.
    Ref<RectTransform> viewportElement;
    int cullingMask = -1;
    Color backgroundColor{0.1f, 0.12f, 0.1f, 1};
    bool enabledForRender = true;

    void SetTarget(GameObject* obj) { target = obj; }
    void SetZoom(float z);  // clamped to minZoom..maxZoom
    float orthographicSize() const;
    // The heading (degrees about +Y) the map is turned by: the target's when
    // followRotation is on, else 0.
    float yaw() const;
    // Where the view is drawn, in pixels.
    UIRect screenViewport() const;
    // World point -> the view's normalised coordinates (0..1 inside the view).
    Vec2 WorldToViewport(Vec3 world) const;
    bool InView(Vec3 world) const;

    struct MarkerView {
        MinimapMarker* marker = nullptr;
        Vec2 viewportPosition;  // 0..1 inside the view (clamped to the edge for edge markers)
        float rotation = 0;     // degrees counter-clockwise on the map
        bool inside = true;     // false: shown at the edge because clampToEdge is on
    };
    // Markers to draw, in order (lower `order` first): every active enabled marker
    // inside the view, plus those outside with clampToEdge.
    std::vector<MarkerView> Markers() const;

    // Places the view over the target now (LateUpdate does it every frame).
    void Follow();
    void LateUpdate() override { Follow(); }
    void OnEnable() override { Follow(); }
};

class MinimapMarker : public Component {
    KB_TYPE(MinimapMarker, Component)
  public:
    std::string icon;
    Color color = Color::white();
    float iconSize = 32;            // pixels
    bool rotateWithObject = false;  // the icon turns with the object's heading
    bool clampToEdge = false;       // stay visible at the view's edge when outside
    int order = 0;
};

}  // namespace kb
