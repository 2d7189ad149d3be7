"""The city's ambient life: traffic cars and pedestrians, the templates the
world's PedestrianSystemManager makes its movers from.

Files written (loaded by resource name):
  prefabs/traffic/car<k>.json          a car each, len(CARS) of them
  prefabs/traffic/pedestrian<k>.json   a walking figure each, one per look of people.py
  prefabs/traffic/pedestrian_animator.json  walk / run / idle by "MoveState"
  materials/traffic_*.json             the cars' paints, glass, tyres and lamps

A car ("TrafficCar", origin on the ground between its wheels, facing +Z) is a
kinematic body with one solid box (the bus bumps into it, rays see it), on
the "Traffic" layer (8). Its parts are few and share their materials: body,
cabin, a lamp bar at each end and four wheels. A wheel is a pivot that the
TrafficVehicle spins about its own x axis, with the tyre under it; the tyre
carries a chequer so the spin shows. "Detect" is the halting zone ahead of
the car: a trigger on "Ignore Raycast" (2) with PlayerDetect.

A pedestrian ("Pedestrian") is a kinematic body with a capsule, the figure
of people.py under it (its animator switched to the one here, which reads
the integer "MoveState": 1 walk, 2 run, 3 idle) and its own "Detect" zone.

What must stay true: the tags "TrafficCar" and "Pedestrian" on the roots,
the wheel pivots unrotated (the spin is about their own x axis), the zones
on layer 2 and the bodies on layer 8 (world/TrafficLayers.h).
"""
import copy

from .common import write, write_material
from .people import LOOKS, person

PREFAB = "prefabs/traffic/"
ANIMATOR = PREFAB + "pedestrian_animator"
MOVER_LAYER = 8
TRIGGER_LAYER = 2

# name, paint, body (width, height, length), cabin (width, height, length, z), speed m/s
CARS = [
    ("Hatchback", "red", (1.76, 0.72, 3.9), (1.56, 0.62, 2.1, -0.25), 8.5),
    ("Saloon", "blue", (1.82, 0.68, 4.5), (1.6, 0.58, 2.3, -0.1), 9.5),
    ("Taxi", "yellow", (1.8, 0.7, 4.4), (1.58, 0.6, 2.3, -0.1), 9.0),
    ("Van", "white", (1.9, 1.25, 4.8), (1.86, 0.7, 1.4, 1.45), 7.5),
    ("Estate", "green", (1.8, 0.72, 4.6), (1.6, 0.6, 3.0, -0.45), 8.0),
    ("Coupe", "silver", (1.8, 0.62, 4.2), (1.5, 0.52, 1.8, -0.2), 10.0),
]

PAINTS = {"red": [0.72, 0.1, 0.09, 1], "blue": [0.12, 0.25, 0.62, 1],
          "yellow": [0.95, 0.72, 0.08, 1], "white": [0.9, 0.9, 0.88, 1],
          "green": [0.14, 0.42, 0.26, 1], "silver": [0.62, 0.64, 0.68, 1]}
WHEEL_RADIUS = 0.33


def _r(v):
    return [round(x, 4) for x in v]


def _piece(name, mesh, material, pos, scale, rot=None, roundness=None):
    o = {"name": name, "position": _r(pos)}
    if rot:
        o["rotation"] = _r(rot)
    o["scale"] = _r(scale)
    mf = {"type": "MeshFilter", "mesh": mesh}
    if roundness is not None:
        mf["roundness"] = roundness
    o["components"] = [mf, {"type": "MeshRenderer", "materials": [{"asset": material}]}]
    return o


def _wheel(name, x, z):
    tyre = _piece("Tyre", "cylinder", "traffic_tyre", (0, 0, 0),
                  (WHEEL_RADIUS * 2, 0.24, WHEEL_RADIUS * 2), rot=(0, 0, 90))
    return {"name": name, "id": name.lower(), "position": _r((x, WHEEL_RADIUS, z)),
            "children": [tyre]}


def _detect(centre, size, field):
    return {"name": "Detect", "layer": TRIGGER_LAYER, "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": _r(centre), "size": _r(size)},
        {"type": "PlayerDetect", field: {"ref": "mover"}}]}


def car(k):
    name, paint, (w, h, length), (cw, ch, cl, cz), speed = CARS[k]
    floor = 0.28
    axle = length / 2 - 0.85
    wheels = [_wheel("WheelFL", -w / 2 + 0.12, axle), _wheel("WheelFR", w / 2 - 0.12, axle),
              _wheel("WheelRL", -w / 2 + 0.12, -axle), _wheel("WheelRR", w / 2 - 0.12, -axle)]
    parts = [
        _piece("Body", "rounded_box", "traffic_paint_" + paint,
               (0, floor + h / 2, 0), (w, h, length), roundness=0.12),
        _piece("Cabin", "rounded_box", "traffic_glass",
               (0, floor + h + ch / 2 - 0.02, cz), (cw, ch, cl), roundness=0.2),
        _piece("Headlights", "box", "traffic_headlight",
               (0, floor + h * 0.62, length / 2 + 0.01), (w - 0.3, 0.12, 0.04)),
        _piece("Taillights", "box", "traffic_taillight",
               (0, floor + h * 0.7, -length / 2 - 0.01), (w - 0.3, 0.12, 0.04)),
    ]
    if paint == "yellow":  # the taxi's roof sign
        parts.append(_piece("Sign", "box", "traffic_headlight",
                            (0, floor + h + ch + 0.08, cz), (0.6, 0.16, 0.22)))
    top = floor + h + ch
    root = {
        "name": "TrafficCar%d" % k, "id": "mover", "tag": "TrafficCar", "layer": MOVER_LAYER,
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 1200},
            {"type": "BoxCollider", "center": _r((0, top / 2 + 0.05, 0)),
             "size": _r((w, top - 0.1, length))},
            {"type": "TrafficVehicle", "Wheels": [{"ref": wh["id"]} for wh in wheels],
             "Speed": speed, "rotationSpeed": 2.5},
        ],
        "children": parts + wheels + [
            _detect((0, 1.0, length / 2 + 3.2), (2.4, 2.0, 6.0), "vehicle")],
    }
    return {"object": root}


def pedestrian(look):
    fig = copy.deepcopy(person(look, "Figure"))
    for c in fig.get("components", []):
        if c["type"] == "Animator":
            c["controller"] = {"asset": ANIMATOR}
    root = {
        "name": "Pedestrian%d" % look, "id": "mover", "tag": "Pedestrian", "layer": MOVER_LAYER,
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 70},
            {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.25, "height": 1.8},
            {"type": "Pedestrian", "walkSpeed": 1.3 + 0.05 * (look % 3), "runSpeed": 2.6,
             "rotationSpeed": 4},
        ],
        "children": [fig, _detect((0, 1.0, 2.3), (1.2, 2.0, 3.4), "pedestrain")],
    }
    return {"object": root}


def animator_controller():
    clips = "prefabs/people/clips/"

    def when(state, value):
        return {"from": "Any", "to": state, "duration": 0.2,
                "conditions": [{"parameter": "MoveState", "mode": "Equals", "threshold": value}]}
    return {"type": "AnimatorController", "defaultState": "Walk",
            "parameters": [{"name": "MoveState", "type": "Int", "defaultValue": 1}],
            "states": [{"name": "Walk", "clip": {"asset": clips + "walk"}},
                       {"name": "Run", "clip": {"asset": clips + "walk"}, "speed": 1.8},
                       {"name": "Idle", "clip": {"asset": clips + "stand"}}],
            "transitions": [when("Walk", 1), when("Run", 2), when("Idle", 3)]}


def car_templates():
    return [PREFAB + "car%d" % k for k in range(len(CARS))]


def pedestrian_templates():
    return [PREFAB + "pedestrian%d" % k for k in range(len(LOOKS))]


def write_traffic():
    for name, c in PAINTS.items():
        write_material("materials/traffic_paint_%s.json" % name,
                       {"type": "Material", "shader": "Standard",
                        "colors": {"_Color": c}, "floats": {"_Glossiness": 0.7}})
    write_material("materials/traffic_glass.json",
                   {"type": "Material", "shader": "Standard",
                    "colors": {"_Color": [0.1, 0.14, 0.2, 1]}, "floats": {"_Glossiness": 0.95}})
    write_material("materials/traffic_tyre.json",
                   {"type": "Material", "shader": "Standard",
                    "colors": {"_Color": [0.32, 0.32, 0.34, 1]},
                    "textures": {"_MainTex": {"texture": "builtin/checker", "offset": [0, 0],
                                              "scale": [4, 1]}}})
    for name, c in {"headlight": [1, 0.95, 0.8], "taillight": [0.85, 0.05, 0.04]}.items():
        write_material("materials/traffic_%s.json" % name,
                       {"type": "Material", "shader": "Standard",
                        "colors": {"_Color": c + [1], "_EmissionColor": c}})
    write(ANIMATOR + ".json", animator_controller())
    for k in range(len(CARS)):
        write(PREFAB + "car%d.json" % k, car(k))
    for k in range(len(LOOKS)):
        write(PREFAB + "pedestrian%d.json" % k, pedestrian(k))
