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

#include <string>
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

// One view of the driving camera: how far behind and how high above its
// target the rig rests.
struct FollowView {
    KB_RECORD(FollowView)
    float distance = 10;
    float height = 5;
};

// The driving camera. Put it on a rig object whose child "Pivot" (or the
// `pivot` field) holds the Camera, directly or further down:
//
//   Vehiclecamera [FollowCamera] -> Pivot [Transform] -> Camera [Camera]
//
// Each LateUpdate the rig moves behind the target by `distance` and up by
// `height`, turning with the target's heading, and faces the target's
// `lookAtHeight` point. Other components may move the pivot freely.
//
// Target: `target` when set; otherwise the active object tagged "Player",
// once found, or its child "FollowPivot" when it has one (a bus marks there
// the point to look at, so one distance suits a short and a long bus). Code
// that places a vehicle may set `target` to that child itself.
//
// Views: view 0 is `distance`/`height` (what a scene's camera settings
// change); `views` lists the further ones. The input button `cycleButton`
// (and the NextView operation) steps through them, wrapping round, and the
// rig eases to the new place at `viewDamping`.
//
// Walls: the rig never rests behind a solid collider as seen from the look
// point. A thick ray (`collisionRadius`) from the look point towards the
// wanted place finds the nearest solid collider on `collisionLayers`; triggers
// and the target's own body (every collider of its Rigidbody, and anything
// below the object that carries it) are not obstacles. The rig then sits
// that far along the line, less the radius: at once, so the view never shows
// the inside of a wall, and it eases back out at `releaseDamping` once clear.
class FollowCamera : public Component {
    KB_TYPE(FollowCamera, Component)
  public:
    Ref<Transform> target;  // empty: found as described above
    Ref<Transform> pivot;   // empty: the child named "Pivot", if any
    float distance = 10;    // behind the target, world units
    float height = 5;       // above the target
    float lookAtHeight = 1.5f;
    // Rates (1/s) of the exponential smoothing; 0 freezes that part, a large
    // value follows at once.
    float rotationDamping = 3;
    float heightDamping = 2;
    // Further views after view 0, and the one in use.
    std::vector<FollowView> views;
    int view = 0;
    std::string cycleButton = "Camera";  // empty: only NextView changes the view
    float viewDamping = 4;
    // Keeping out of walls.
    bool avoidObstacles = true;
    float collisionRadius = 0.35f;
    int collisionLayers = ~(1 << 2);  // all but "Ignore Raycast"
    float releaseDamping = 2;

    void OnEnable() override;
    void LateUpdate() override;
    // Puts the rig at its resting place behind the target at once. Done by
    // itself when the camera is switched on and when the target jumps more
    // than `snapDistance` in one frame (a reset to a save point).
    void Snap();
    float snapDistance = 25;
    // The next view (after the last, view 0 again).
    void NextView();
    int viewCount() const { return 1 + static_cast<int>(views.size()); }
    // The view in use, within 0..viewCount()-1 whatever `view` was set to.
    FollowView currentView() const;
    // How far the rig is from the look point now, after easing and walls.
    float shownDistance() const { return pulled_; }
    Transform* pivotTransform();
    Camera* camera() const;

  private:
    bool hasState_ = false;
    float yaw_ = 0;
    float currentHeight_ = 0;
    float viewDistance_ = 0;  // eases towards the view's distance
    float pulled_ = 0;        // distance from the look point after walls
    float shortfall_ = 0;     // how much nearer than the view the walls keep it
    Vec3 lastTargetPos_;
    Transform* Resolve();
    void Place(Transform* t, float dt);
    // Distance along `dir` from `from` to the nearest obstacle within
    // `reach`, or `reach` when there is none.
    float ClearDistance(Transform* t, Vec3 from, Vec3 dir, float reach) const;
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
