"""The cutscene's sweep: prefabs/route/cutscene_sweep.json, the clip a route
cutscene (world/RouteCinematics) plays on its object. Its child "Camera" starts
behind the bus on the kerb side, rises round its nose and ends high on the
far side, always looking at the bus; the clip's last moment calls
"AnimationEnd" on the cutscene object, which hands the bus and the driving
camera back.

The clip's space is the cutscene object's: its origin is where the bus stands
(6 m short of the trigger), +Z along the road.
"""
import math

from .common import write

CLIP = "prefabs/route/cutscene_sweep"
LENGTH = 5.0
LOOK_AT = (0, 1.6, 0)
# time, position of the camera
PATH = [(0.0, (7, 2.6, -15)), (1.7, (11, 4, -1)), (3.4, (6, 4.5, 13)), (LENGTH, (-8, 7, 11))]


def _aim(p):
    d = [LOOK_AT[i] - p[i] for i in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return [round(pitch, 3), round(yaw, 3), 0]


def sweep_clip():
    pos = [{"time": t, "value": list(p)} for t, p in PATH]
    rot = [{"time": t, "value": _aim(p)} for t, p in PATH]
    return {"type": "AnimationClip", "length": LENGTH, "wrapMode": "ClampForever",
            "curves": [{"path": "Camera", "property": "localPosition", "keys": pos},
                       {"path": "Camera", "property": "localEulerAngles", "keys": rot}],
            "events": [{"time": LENGTH - 0.02, "function": "AnimationEnd"}]}


def write_route_scenes():
    write(CLIP + ".json", sweep_clip())
