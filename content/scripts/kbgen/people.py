"""People: the figures that wait at bus stops, ride the bus and walk the
pavements. A person is built from simple shapes (rounded boxes, spheres and
capsules) on a small skeleton of named pivots, so that keyframe clips can
swing the limbs, and comes in several looks (skin, clothes and hair colours,
short or long hair, trousers or a skirt).

Files written (all under content/, loaded by resource name):
  prefabs/people/<look>.json          one prefab per look, 0..len(LOOKS)-1
  prefabs/people/clips/stand.json     standing still, a slight breathing sway
  prefabs/people/clips/walk.json      one stride, looping (about 1.4 m/s)
  prefabs/people/clips/sit.json       seated: hips at seat height, thighs
                                      forward, shins down, hands on the knees
  prefabs/people/person_animator.json the controller the prefabs use
  materials/person_*.json             the colours of the looks

A prefab's root ("Person", origin between the feet on the ground, facing +Z)
carries an Animator with the controller above; its one float parameter
"passengerState" picks the pose: below 0.25 stand, 0.25..0.75 walk, above
0.75 sit (0 waiting, 0.5 walking, 1 seated, as the passengers of the route
set it). The root has no collider, follower or game component: whoever
places a person adds those on an object of its own and puts the prefab
under it as a child (a prefab instance takes no extra components), e.g.
  {"name": "Passenger0", "tag": "Passenger", "components": [...],
   "children": [{"name": "Figure", "prefab": "prefabs/people/3"}]}
and finds the Animator in its children. A pedestrian that should only walk
can set the parameter to 0.5 once.

Skeleton (pivot names, which the clips animate; each pivot holds its own
shape children):
  Hips                 at hip height (0.92); moved down when seated
    Torso, Head, Hair  torso and head are fixed on the hips
    ArmL, ArmR         shoulder pivots; swing about X
    LegL, LegR         hip pivots; swing about X
      KneeL, KneeR     knee pivots under them; bend about X

For use from other generators:
  LOOKS                 the looks (a dict each), index = prefab number
  person(look, name)    the prefab's root object as a dict
  PERSON_PREFAB % look  the resource name of a look's prefab
  write_people()        writes every file above (make_content.py calls it)

What must stay true: the pivot names above (the clips name them by path),
the parameter name "passengerState", and that a person stands on its origin
in the stand and walk poses and sits with its origin on the seat's floor
(the hips 0.45 above it) in the sit pose, so a path's waypoints are where
the feet (or, seated, the feet under the seat) go.
"""
from .common import write, write_material

PERSON_PREFAB = "prefabs/people/%d"
ANIMATOR = "prefabs/people/person_animator"
CLIPS = "prefabs/people/clips/"

# Colours by name; the materials are "person_<name>".
COLOURS = {
    "skin0": [0.96, 0.8, 0.69, 1], "skin1": [0.87, 0.66, 0.5, 1],
    "skin2": [0.64, 0.45, 0.3, 1], "skin3": [0.42, 0.28, 0.2, 1],
    "red": [0.78, 0.16, 0.15, 1], "blue": [0.16, 0.32, 0.7, 1],
    "green": [0.2, 0.52, 0.3, 1], "yellow": [0.92, 0.74, 0.18, 1],
    "white": [0.9, 0.9, 0.88, 1], "purple": [0.45, 0.24, 0.6, 1],
    "orange": [0.93, 0.45, 0.12, 1], "teal": [0.1, 0.55, 0.58, 1],
    "denim": [0.2, 0.27, 0.42, 1], "charcoal": [0.17, 0.18, 0.2, 1],
    "khaki": [0.6, 0.54, 0.38, 1], "brown": [0.4, 0.26, 0.16, 1],
    "hair_black": [0.06, 0.05, 0.05, 1], "hair_brown": [0.3, 0.18, 0.08, 1],
    "hair_blond": [0.86, 0.7, 0.36, 1], "hair_grey": [0.66, 0.66, 0.66, 1],
    "hair_red": [0.62, 0.22, 0.08, 1], "shoes": [0.08, 0.08, 0.09, 1],
}

# skin, shirt, legs (trousers or skirt), hair colour, hair style, skirt
LOOKS = [
    dict(skin="skin1", shirt="red", legs="denim", hair="hair_black", long_hair=False),
    dict(skin="skin0", shirt="yellow", legs="charcoal", hair="hair_blond", long_hair=True,
         skirt=True),
    dict(skin="skin3", shirt="white", legs="khaki", hair="hair_black", long_hair=False),
    dict(skin="skin2", shirt="teal", legs="denim", hair="hair_brown", long_hair=True),
    dict(skin="skin0", shirt="blue", legs="brown", hair="hair_grey", long_hair=False),
    dict(skin="skin2", shirt="purple", legs="charcoal", hair="hair_black", long_hair=True,
         skirt=True),
    dict(skin="skin1", shirt="green", legs="khaki", hair="hair_red", long_hair=False),
    dict(skin="skin3", shirt="orange", legs="denim", hair="hair_brown", long_hair=True),
]

HIP = 0.92  # hip pivot height standing
SEAT = 0.45  # hip pivot height seated, above the floor the figure stands on
THIGH = 0.44
SHIN = 0.44


def _r(v):
    return [round(x, 4) for x in v]


def _shape(name, mesh, colour, pos, scale, rot=None, roundness=None):
    mf = {"type": "MeshFilter", "mesh": mesh}
    if roundness is not None:
        mf["roundness"] = roundness
    o = {"name": name, "position": _r(pos)}
    if rot:
        o["rotation"] = _r(rot)
    o["scale"] = _r(scale)
    o["components"] = [mf, {"type": "MeshRenderer",
                            "materials": [{"asset": "person_" + colour}]}]
    return o


def _pivot(name, pos, children):
    return {"name": name, "position": _r(pos), "children": children}


def _leg(side, look):
    """A hip pivot with the thigh, and a knee pivot with the shin and shoe."""
    x = 0.11 * side
    lr = "L" if side < 0 else "R"
    legs = look["legs"]
    shin_colour = look["skin"] if look.get("skirt") else legs
    knee = _pivot("Knee" + lr, (0, -THIGH, 0), [
        _shape("Shin", "capsule", shin_colour, (0, -SHIN / 2, 0), (0.12, SHIN / 2 + 0.04, 0.12)),
        _shape("Shoe", "rounded_box", "shoes", (0, -SHIN + 0.02, 0.05), (0.12, 0.08, 0.26),
               roundness=0.04)])
    thigh = _shape("Thigh", "capsule", legs, (0, -THIGH / 2, 0), (0.15, THIGH / 2 + 0.05, 0.15))
    return _pivot("Leg" + lr, (x, 0, 0), [thigh, knee])


def _arm(side, look):
    x = 0.23 * side
    lr = "L" if side < 0 else "R"
    return _pivot("Arm" + lr, (x, 0.5, 0), [
        _shape("UpperArm", "capsule", look["shirt"], (0, -0.16, 0), (0.1, 0.2, 0.1)),
        _shape("Forearm", "capsule", look["skin"], (0, -0.42, 0), (0.085, 0.16, 0.085))])


def person(look_index, name="Person"):
    """The root object of a look's prefab (see the module's notes)."""
    look = LOOKS[look_index]
    hips_kids = [
        _shape("Torso", "rounded_box", look["shirt"], (0, 0.3, 0), (0.42, 0.56, 0.24),
               roundness=0.08),
        _shape("Neck", "cylinder", look["skin"], (0, 0.62, 0), (0.1, 0.06, 0.1)),
        _shape("Head", "sphere", look["skin"], (0, 0.76, 0.01), (0.22, 0.25, 0.23)),
        _shape("Nose", "sphere", look["skin"], (0, 0.75, 0.12), (0.04, 0.05, 0.05)),
        _shape("Hair", "sphere", look["hair"], (0, 0.81, -0.015), (0.235, 0.2, 0.24)),
    ]
    if look["long_hair"]:
        hips_kids.append(_shape("HairBack", "rounded_box", look["hair"], (0, 0.68, -0.1),
                                (0.22, 0.26, 0.07), roundness=0.03))
    if look.get("skirt"):
        hips_kids.append(_shape("Skirt", "cylinder", look["legs"], (0, -0.1, 0),
                                (0.4, 0.34, 0.3)))
    else:
        hips_kids.append(_shape("Belt", "rounded_box", look["legs"], (0, 0.0, 0),
                                (0.4, 0.1, 0.23), roundness=0.04))
    hips_kids += [_arm(-1, look), _arm(1, look), _leg(-1, look), _leg(1, look)]
    return {"name": name,
            "components": [{"type": "Animator", "controller": {"asset": ANIMATOR}}],
            "children": [_pivot("Hips", (0, HIP, 0), hips_kids)]}


# ---- clips -------------------------------------------------------------------


def _curve(path, prop, keys):
    return {"path": path, "property": prop,
            "keys": [{"time": round(t, 4), "value": _r(v)} for t, v in keys]}


def _swing(path, amp, length, phase=0.0, base=0.0, steps=4):
    """A back-and-forth swing about X: `base` +- `amp` degrees, one period over
    the clip, starting at `phase` of a period."""
    import math
    keys = []
    for k in range(steps * 2 + 1):
        t = length * k / (steps * 2)
        a = base + amp * math.sin(2 * math.pi * (k / (steps * 2) + phase))
        keys.append((t, [a, 0, 0]))
    return _curve(path, "localEulerAngles", keys)


def walk_clip():
    """One stride of each leg in 0.9 s (about 1.4 m/s at a follower's usual
    speed): legs and arms swing in opposition, knees bend on the forward
    swing, the hips bob twice."""
    n = 0.9
    curves = [
        _swing("Hips/LegL", 26, n, 0.0),
        _swing("Hips/LegR", 26, n, 0.5),
        _swing("Hips/ArmL", 22, n, 0.5),
        _swing("Hips/ArmR", 22, n, 0.0),
        _swing("Hips/LegL/KneeL", 18, n, 0.25, base=20),
        _swing("Hips/LegR/KneeR", 18, n, 0.75, base=20),
        _curve("Hips", "localPosition",
               [(0, [0, HIP - 0.03, 0]), (n / 4, [0, HIP, 0]), (n / 2, [0, HIP - 0.03, 0]),
                (3 * n / 4, [0, HIP, 0]), (n, [0, HIP - 0.03, 0])]),
    ]
    return {"type": "AnimationClip", "length": n, "wrapMode": "Loop", "curves": curves}


def stand_clip():
    n = 3.0
    zero = [0, 0, 0]
    curves = [
        _curve("Hips", "localPosition",
               [(0, [0, HIP, 0]), (n / 2, [0, HIP - 0.006, 0]), (n, [0, HIP, 0])]),
        _curve("Hips/ArmL", "localEulerAngles", [(0, [0, 0, -4]), (n / 2, [2, 0, -5]),
                                                 (n, [0, 0, -4])]),
        _curve("Hips/ArmR", "localEulerAngles", [(0, [0, 0, 4]), (n / 2, [2, 0, 5]),
                                                 (n, [0, 0, 4])]),
    ] + [_curve(p, "localEulerAngles", [(0, zero)])
         for p in ("Hips/LegL", "Hips/LegR", "Hips/LegL/KneeL", "Hips/LegR/KneeR")]
    return {"type": "AnimationClip", "length": n, "wrapMode": "Loop", "curves": curves}


def sit_clip():
    """Seated: the hips drop to seat height a little back, the thighs point
    ahead, the shins hang down, the hands rest on the thighs."""
    n = 0.4
    return {"type": "AnimationClip", "length": n, "wrapMode": "ClampForever", "curves": [
        _curve("Hips", "localPosition", [(0, [0, HIP, 0]), (n, [0, SEAT, -0.12])]),
        _curve("Hips/LegL", "localEulerAngles", [(0, [0, 0, 0]), (n, [-88, 0, 0])]),
        _curve("Hips/LegR", "localEulerAngles", [(0, [0, 0, 0]), (n, [-88, 0, 0])]),
        _curve("Hips/LegL/KneeL", "localEulerAngles", [(0, [0, 0, 0]), (n, [88, 0, 0])]),
        _curve("Hips/LegR/KneeR", "localEulerAngles", [(0, [0, 0, 0]), (n, [88, 0, 0])]),
        _curve("Hips/ArmL", "localEulerAngles", [(0, [0, 0, 0]), (n, [-40, 0, -4])]),
        _curve("Hips/ArmR", "localEulerAngles", [(0, [0, 0, 0]), (n, [-40, 0, 4])]),
    ]}


def animator_controller():
    p = "passengerState"

    def to(state, *conds):
        return {"from": "Any", "to": state, "duration": 0.15,
                "conditions": [{"parameter": p, "mode": m, "threshold": t} for m, t in conds]}
    return {"type": "AnimatorController", "defaultState": "Stand",
            "parameters": [{"name": p, "type": "Float"}],
            "states": [{"name": "Stand", "clip": {"asset": CLIPS + "stand"}},
                       {"name": "Walk", "clip": {"asset": CLIPS + "walk"}},
                       {"name": "Sit", "clip": {"asset": CLIPS + "sit"}}],
            "transitions": [to("Walk", ("Greater", 0.25), ("Less", 0.75)),
                            to("Sit", ("Greater", 0.75)),
                            to("Stand", ("Less", 0.25))]}


def write_people():
    for name, colour in COLOURS.items():
        write_material("materials/person_%s.json" % name,
                       {"type": "Material", "shader": "Standard",
                        "colors": {"_Color": colour}, "floats": {"_Glossiness": 0.15}})
    write(CLIPS + "stand.json", stand_clip())
    write(CLIPS + "walk.json", walk_clip())
    write(CLIPS + "sit.json", sit_clip())
    write(ANIMATOR + ".json", animator_controller())
    for i in range(len(LOOKS)):
        write(PERSON_PREFAB % i + ".json", {"object": person(i)})
