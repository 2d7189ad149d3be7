// Cameras: the view component a renderer draws from, the driving camera that
// follows the player's vehicle, and the turntable camera of the vehicle screen.
//
// What must stay true:
// - A Camera is a plain component: its view is its object's world pose
//   (looking along +Z, +Y up). Renderers draw every camera that is active,
//   enabled and enabledForRender, in ascending depth (equal depths in creation
//   order), each into its viewport rect (fractions 0..1 of the screen).
// - Camera::main() is the first active and enabled camera, in creation order,
//   on an object tagged "MainCamera"; null when there is none.
// - FollowCamera moves only its own object (the rig). The rig's pivot child and
//   everything below it belong to whoever wants to move them (the door view
//   slides the pivot); the follow camera never writes the pivot's pose.
// - Follow smoothing runs on scaled time, so a paused game holds the view; the
//   orbit camera turns on unscaled time, so menus that slow time keep turning.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

// A screen area in viewport fractions: origin bottom-left, 0..1 on each axis.
struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    friend bool operator==(Rect a, Rect b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

template <>
struct FieldCodec<Rect> {
    static const char* Name() { return "Rect"; }
    static bool Read(Rect& v, const json& j, RefContext*, std::string& e) {
        return detail::ReadFloats(j, &v.x, 4, e);
    }
    static json Write(Rect v, RefContext*) {
        return {ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.width),
                ShortestFloat(v.height)};
    }
};

// A ray in world space; direction is unit length.
struct ViewRay {
    Vec3 origin;
    Vec3 direction;
};

class Camera : public Component {
    KB_TYPE(Camera, Component)
  public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float depth = 0;             // draw order: lower first
    Rect rect;                   // viewport, fractions of the screen
    Color clearColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;  // layers drawn: bit n set draws layer n
    // The render switch: false keeps the component (and Camera::main()) but a
    // renderer draws nothing for it.
    bool enabledForRender = true;

    static Camera* main();
    // Every live camera a renderer should draw this frame, in draw order.
    static std::vector<Camera*> renderOrder();

    // World to camera space as GL expects it: right-handed, looking down -Z, +X
    // right on screen (use this, not Mat4::LookAt, which mirrors our scenes).
    Mat4 worldToCameraMatrix() const;
    // For a screen of `aspect` = width / height of the viewport in pixels.
    Mat4 projectionMatrix(float aspect) const;
    // World point to viewport (x, y in 0..1 inside the view; z = distance in
    // front of the camera, negative behind it).
    Vec3 WorldToViewportPoint(Vec3 world, float aspect) const;
    // Ray from the camera through a viewport point (0..1).
    ViewRay ViewportPointToRay(Vec2 viewport, float aspect) const;
    // Layer test for renderers.
    bool DrawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1) != 0;
    }
};

// The driving camera. Put it on a rig object whose child "Pivot" (or the
// `pivot` field) holds the Camera, directly or further down:
//
//   Vehiclecamera [FollowCamera] -> Pivot [Transform] -> Camera [Camera]
//
// Each LateUpdate the rig moves behind the target by `distance` and up by
// `height`, turning with the target's heading, and faces the target's
// `lookAtHeight` point. Other components may move the pivot freely.
class FollowCamera : public Component {
    KB_TYPE(FollowCamera, Component)
  public:
    Ref<Transform> target;  // empty: the active object tagged "Player", once found
    Ref<Transform> pivot;   // empty: the child named "Pivot", if any
    float distance = 10;    // behind the target, world units
    float height = 5;       // above the target
    float lookAtHeight = 1.5f;
    // Rates (1/s) of the exponential smoothing; 0 freezes that part, a large
    // value follows at once.
    float rotationDamping = 3;
    float heightDamping = 2;

    void OnEnable() override;
    void LateUpdate() override;
    // Puts the rig at its resting place behind the target at once. Done by
    // itself when the camera is switched on and when the target jumps more
    // than `snapDistance` in one frame (a reset to a save point).
    void Snap();
    float snapDistance = 25;
    Transform* pivotTransform();
    Camera* camera() const;

  private:
    bool hasState_ = false;
    float yaw_ = 0;
    float currentHeight_ = 0;
    Vec3 lastTargetPos_;
    Transform* Resolve();
    void Place(Transform* t);
};

// The vehicle screen's camera: orbits a target, turned by drag deltas.
class OrbitCamera : public Component {
    KB_TYPE(OrbitCamera, Component)
  public:
    Ref<Transform> target;
    Vec3 targetOffset{0, 1, 0};
    float distance = 9;
    float yaw = 0;     // degrees about world up; 0 looks at the target from -Z
    float pitch = 15;  // degrees above the horizon
    float minPitch = 0;
    float maxPitch = 60;
    bool limitYaw = false;
    float minYaw = -180;
    float maxYaw = 180;
    float dragSensitivity = 0.25f;  // degrees per pixel of drag
    float smoothing = 10;           // 1/s; the shown angles chase yaw/pitch
    bool autoRotate = true;
    float autoRotateSpeed = 12;  // degrees per second while idle
    float idleDelay = 3;         // seconds after the last drag before auto-rotation

    // A drag of `deltaPixels` (x right, y up) turns the view: right raises yaw,
    // up lowers pitch; both stay within their limits. Any drag restarts the
    // idle wait before auto-rotation.
    void Drag(Vec2 deltaPixels);
    void BeginDrag();
    void EndDrag();
    bool dragging() const { return dragging_; }
    float shownYaw() const { return shownYaw_; }
    float shownPitch() const { return shownPitch_; }

    void Start() override;
    void LateUpdate() override;
    // Places the camera at the current yaw/pitch at once.
    void Snap();

  private:
    bool dragging_ = false;
    float idleFor_ = 0;
    float autoSign_ = 1;
    float shownYaw_ = 0, shownPitch_ = 0;
    void Place();
    void ClampAngles();
};

}  // namespace kb
