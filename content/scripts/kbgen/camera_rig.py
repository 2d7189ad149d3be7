"""The driving camera rig of the level scenes, content/prefabs/level/camera_rig.json:

  Vehiclecamera [FollowCamera]   the rig; moves behind the bus
    Pivot                        what the door view slides (FollowCamera.pivot)
      Camera [Camera]            tagged "MainCamera", far plane 600 m
        TrafficZone              the traffic's spawner zone round the camera
                                 (PedestrianSpawner; a kinematic trigger, 75 m
                                 across, on the "TrafficZone" layer 9)

Targeting: FollowCamera.target left empty finds the active object tagged
"Player" and looks at its child "FollowPivot" (every bus prefab has one), so
a scene only has to switch the rig on once the bus is placed. Code that
wants to be explicit sets FollowCamera.target to the bus's "FollowPivot"
transform. The view distances are measured from that point.

Views, stepped through by the "Camera" input button (content/input/bindings
.json) or the NextView operation: 0 behind the bus (distance/height, what a
scene's camera settings change), 1 a close chase, 2 high above.
"""
from .common import write

RIG = "prefabs/level/camera_rig.json"

BEHIND = (13, 3.5)  # distance, height above the follow pivot
CLOSE = (9, 2.2)
HIGH = (17, 12)
ZONE_RADIUS = 75  # between the manager's 60 and 80 m: waypoints entering it start movers
# Rays of the camera's wall check skip "Ignore Raycast" (2) and the traffic
# (8): a car passing between the bus and the camera does not pull the view in.
CAMERA_WALLS = ~((1 << 2) | (1 << 8))
LOOK_ABOVE = 1.0  # the point looked at, above the follow pivot: the road ahead shows over the roof


def traffic_zone():
    return {"name": "TrafficZone", "layer": 9, "components": [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "SphereCollider", "isTrigger": True, "radius": ZONE_RADIUS},
        {"type": "PedestrianSpawner"}]}


def camera_rig():
    follow = {"type": "FollowCamera", "distance": BEHIND[0], "height": BEHIND[1],
              "lookAtHeight": LOOK_ABOVE, "rotationDamping": 3, "heightDamping": 2.5,
              "views": [{"distance": CLOSE[0], "height": CLOSE[1]},
                        {"distance": HIGH[0], "height": HIGH[1]}],
              "view": 0, "cycleButton": "Camera", "viewDamping": 3,
              "avoidObstacles": True, "collisionRadius": 0.4, "collisionLayers": CAMERA_WALLS, "releaseDamping": 1.5,
              "pivot": {"ref": "rig_pivot"}}
    camera = {"name": "Camera", "id": "rig_camera", "tag": "MainCamera",
              "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3,
                              "farClipPlane": 600}],
              "children": [traffic_zone()]}
    pivot = {"name": "Pivot", "id": "rig_pivot", "children": [camera]}
    return {
        "comment": "The driving camera. FollowCamera.target empty: it follows the \"FollowPivot\" "
                   "child of the object tagged \"Player\"; set target to that transform to choose. "
                   "The door view moves \"Pivot\". The \"Camera\" button cycles behind, close, high.",
        "object": {"name": "Vehiclecamera", "id": "rig", "components": [follow],
                   "children": [pivot]}}


def write_camera_rig():
    write(RIG, camera_rig())
