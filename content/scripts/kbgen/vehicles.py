"""The six drivable buses: the prefabs the menu shows and the levels drive, and
the data assets of the vehicle screen.

A prefab is the look from bus_models.py with, on its root (tag "Player"):
  Rigidbody          mass per bus, centre of mass low and between the axles
  BoxCollider        the body, from the floor up: it clears the road, the
                     wheels are rays and carry the bus
  VehicleController  the wheels at the model's wheel centres (their models
                     referenced, so they spin and steer) and the bus's tuning
and these named children, which the level's parts look up by name (each
also has an id, given in brackets, for references within the prefab):
  Door, Door2, ...         [door, door2] the door models (boarding at Door,
                           alighting at the last door, all on the kerb side, +X)
  CameraPoints/DoorViewRight, DoorViewLeft, DoorViewExit
                           [doorview_right, doorview_left, doorview_exit]
                           where the driving camera's pivot goes to watch the
                           right (kerb-side) or left door, or the last door on
                           the kerb side; turned towards the doorway
  FollowPivot              [follow_pivot] the point the follow camera looks
                           at and keeps its distance from: near the back and
                           high, so one distance suits a short and a long bus
  Lights/HeadlightL ... IndicatorRR   [lamp_HeadlightL ...]
                           empty points at the lamps
  BoardingPaths/Board0..3  [board0..3] SplinePath, from the pavement beside the
                           door into a seat (the last waypoint is the seat,
                           facing ahead)
  AlightingPaths/Alight0..3   [alight0..3]
                           SplinePath, from a seat out onto the pavement
  TicketGates/Gate<n>      a trigger inside each door that passengers use,
                           where the level's ticket gate counts them on and off
Each door has an Animator on DOOR_ANIMATOR whose "doorOpen"/"doorClose"
triggers fold it open and shut. The level gives the bus its passenger
gadgets (BusGadgets, PassengerCameraHandler, a TicketCollector per gate),
which find these parts by name; the menus show the prefab without them.

What must stay true: each bus is heavy yet stops from 50 km/h in well under
40 m, its top speed stays in its range in the table below (75-105 km/h: the
speed-limit levels fail above 80 km/h, so passing 80 must take a while and
stay the driver's choice), and the bus
rests level on its springs with its origin on the ground (tests/buses checks
all of it on the prefabs themselves).
"""
import math

from .bus_models import bus_models
from .bus_lamps import lamp_groups, write_lamp_materials
from .common import *

VEHICLE_NAMES = ["CITY BUS", "DOUBLE-DECKER", "COACH", "MINIBUS", "ARTICULATED", "SCHOOL BUS"]
VEHICLE_COSTS = [0, 500, 1200, 2000, 3500, 5000]

G = 9.81
PAVEMENT = 0.15  # kerb height the walking paths step down to outside
REST_COMPRESSION = 0.1  # metres each spring gives under the bus's weight
SUSPENSION = 0.35  # free travel below a wheel's mount

# The shape of each bus, as bus_models builds it: body width, roof height,
# floor height, front and rear ends (z), axles (z, the first steers), wheel
# radius, driven axles (indices), the doors (name, z); `rear_steer` makes the
# last axle steer by that share of the front's angle.
GEOMETRY = [
    dict(width=2.55, roof=3.35, floor=0.35, front=6.0, rear=-6.0, axles=[3.9, -3.6],
         radius=0.55, driven=[1], doors=[("Door", 4.6), ("Door2", -0.6)]),
    dict(width=2.55, roof=4.75, floor=0.35, front=5.25, rear=-5.25, axles=[3.3, -3.2],
         radius=0.55, driven=[1], doors=[("Door", 4.2)]),
    dict(width=2.55, roof=3.95, floor=0.45, front=6.5, rear=-6.5, axles=[4.4, -3.2, -4.6],
         radius=0.55, driven=[1], doors=[("Door", 5.6)]),
    dict(width=2.2, roof=2.9, floor=0.3, front=3.25, rear=-3.25, axles=[2.2, -2.0],
         radius=0.45, driven=[1], doors=[("Door", 1.6)]),
    dict(width=2.55, roof=3.35, floor=0.35, front=9.0, rear=-9.2, axles=[7.6, 0.6, -7.6],
         radius=0.55, driven=[2], doors=[("Door", 8.2), ("Door2", 2.0), ("Door3", -4.0)],
         # The rear section's axle follows the front round a corner: it turns
         # the other way, as far as makes it roll about the same centre as the
         # front wheels, which lies level with the middle axle.
         rear_steer=-(0.6 + 7.6) / (7.6 - 0.6)),
    dict(width=2.45, roof=3.35, floor=0.45, front=5.93, rear=-5.55, axles=[4.6, -3.6],
         radius=0.55, driven=[1], doors=[("Door", 3.2)],
         # The bonnet is lower than the body: its own box, in front of the body's.
         bonnet=dict(front=5.93, back=3.95, top=1.95)),
]

# How each bus drives. `top` is the km/h range its top speed must stay in,
# `stop50` the most metres it may take to stop from 50 km/h on a dry road.
# Everything else is VehicleTuning (platform/vehicle.h) or the body.
HANDLING = [
    # 0 city bus: the all-rounder.
    dict(mass=12000, com_height=0.8, top=(84, 94), stop50=26,
         tuning=dict(maxEngineTorque=1700, maxSpeed=90, brakeForce=72000)),
    # 1 double-decker: tall and gentle; slow steering, softer tyres, lower limit.
    dict(mass=13500, com_height=1.05, top=(74, 82), stop50=28,
         tuning=dict(maxEngineTorque=1850, maxSpeed=79, brakeForce=78000, maxSteerAngle=32,
                     highSpeedSteerAngle=5, steerSpeed=1.6, steerReturnSpeed=2.8,
                     tyreGrip=0.9, airDrag=3.8)),
    # 2 coach: the fastest and steadiest; long gearing, little steering at speed.
    dict(mass=15000, com_height=0.95, top=(96, 105), stop50=28,
         tuning=dict(maxEngineTorque=2800, maxSpeed=101, maxRpm=2700,
                     gearRatios=[3.4, 2.2, 1.55, 1.2, 1.0], finalDrive=4.3,
                     brakeForce=90000, highSpeedSteerAngle=4.5, steerSpeed=1.9,
                     lateralStiffness=0.4, airDrag=2.8)),
    # 3 minibus: nimble and quick off the mark; wide steering, light.
    dict(mass=5200, com_height=0.7, top=(84, 92), stop50=22,
         tuning=dict(maxEngineTorque=1000, maxSpeed=88, launchRpm=1500, finalDrive=4.6,
                     gearRatios=[3.2, 2.0, 1.4, 1.0], brakeForce=34000, handbrakeForce=26000,
                     engineBrakeForce=1800, maxSteerAngle=40, highSpeedSteerAngle=9,
                     steerSpeed=3.0, steerReturnSpeed=4.5, airDrag=2.0)),
    # 4 articulated: long and slow to turn; the pusher axle at the back drives.
    dict(mass=18000, com_height=0.85, top=(76, 84), stop50=28,
         tuning=dict(maxEngineTorque=2600, maxSpeed=80, brakeForce=108000,
                     handbrakeForce=80000, engineBrakeForce=5000, maxSteerAngle=27,
                     highSpeedSteerAngle=5, steerSpeed=1.4, steerReturnSpeed=2.5,
                     airDrag=3.8)),
    # 5 school bus: middling in everything.
    dict(mass=11000, com_height=0.85, top=(82, 90), stop50=26,
         tuning=dict(maxEngineTorque=1650, maxSpeed=86, brakeForce=66000, maxSteerAngle=35)),
]


def vec(*v):
    return [round(x, 4) for x in v]


def point(name, pos, rot=None, comps=None, children=None, oid=None):
    o = {"name": name, "position": vec(*pos)}
    if oid:
        o["id"] = oid
    if rot:
        o["rotation"] = list(rot)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def wheel_setups(geo):
    """One WheelSetup per axle end, its mount right above the model's wheel
    centre so that the wheel rests where the model draws it."""
    out = []
    mount = geo["radius"] + SUSPENSION - REST_COMPRESSION
    last = len(geo["axles"]) - 1
    for i, z in enumerate(geo["axles"]):
        for side in (-1, 1):
            lr = "L" if side < 0 else "R"
            w = {"name": "Wheel%d%s" % (i, lr),
                 "position": vec(side * (geo["width"] / 2 - 0.25), mount, z),
                 "radius": geo["radius"], "suspensionLength": SUSPENSION,
                 "steer": i == 0, "drive": i in geo["driven"],
                 "handbrake": i in geo["driven"],
                 "model": {"ref": "wheel%d%s" % (i, lr)}}
            if i == last and "rear_steer" in geo:
                w["steer"] = True
                w["steerRatio"] = round(geo["rear_steer"], 4)
            out.append(w)
    return out


def tuning_for(geo, h):
    """The bus's tuning: its own values, plus springs that hold its weight at
    REST_COMPRESSION and dampers at about 0.6 of critical."""
    wheels = 2 * len(geo["axles"])
    share = h["mass"] / wheels
    spring = share * G / REST_COMPRESSION
    t = dict(h["tuning"])
    t.update(springRate=round(spring), damperRate=round(1.2 * math.sqrt(spring * share)),
             maxSuspensionForce=round(share * G * 3.5))
    return t


def body_colliders(geo):
    """The body box from the floor to the roof over the body's length; the
    school bus's bonnet adds a lower box in front (a child collider belongs
    to the root's body)."""
    front = geo.get("bonnet", {}).get("back", geo["front"])
    length = front - geo["rear"]
    h = geo["roof"] - geo["floor"]
    box = {"type": "BoxCollider", "center": vec(0, geo["floor"] + h / 2, geo["rear"] + length / 2),
           "size": vec(geo["width"], h, length)}
    extra = []
    if "bonnet" in geo:
        b = geo["bonnet"]
        bh = b["top"] - geo["floor"]
        extra.append(point("BonnetCollider", (0, 0, 0), comps=[
            {"type": "BoxCollider", "center": vec(0, geo["floor"] + bh / 2,
                                                  (b["front"] + b["back"]) / 2),
             "size": vec(geo["width"] - 0.25, bh, b["front"] - b["back"])}]))
    return box, extra


def camera_points(geo):
    """Door views: outside on the kerb, behind the door and a little up,
    turned towards the doorway and tilted down onto the pavement, so the
    people walking to and through the door fill the picture; close enough to
    the bus to stay clear of the shop awnings over the pavement. The right
    one is on the kerb side."""
    out, up, back = 2.4, 2.3, 6.5
    # Looking at the doorway (0.8 m out from the side, at chest height).
    look = (out - 0.8, up - 1.2, back)
    yaw = round(math.degrees(math.atan2(look[0], look[2])), 1)
    pitch = round(math.degrees(math.atan2(look[1], math.hypot(look[0], look[2]))), 1)
    x = geo["width"] / 2 + out
    z = geo["doors"][0][1] - back
    # The same view of the last door, which passengers leave by.
    exit_z = geo["doors"][-1][1] - back
    return point("CameraPoints", (0, 0, 0), children=[
        point("DoorViewRight", (x, up, z), (pitch, -yaw, 0), oid="doorview_right"),
        point("DoorViewLeft", (-x, up, z), (pitch, yaw, 0), oid="doorview_left"),
        point("DoorViewExit", (x, up, exit_z), (pitch, -yaw, 0), oid="doorview_exit")])


def follow_pivot(geo):
    return point("FollowPivot", (0, round(geo["roof"] * 0.75, 2), geo["rear"] + 4.0),
                 oid="follow_pivot")


def lights(geo):
    w, f, r = geo["width"] / 2, geo["front"] + 0.02, geo["rear"] - 0.02
    low = geo["floor"] + 0.55
    if "bonnet" in geo:
        low = 1.0  # on the bonnet
    tail = geo["floor"] + 0.6
    pts = [("HeadlightL", (-(w - 0.35), low, f)), ("HeadlightR", (w - 0.35, low, f)),
           ("BrakeL", (-(w - 0.3), tail, r)), ("BrakeR", (w - 0.3, tail, r)),
           ("ReverseL", (-(w - 0.75), tail - 0.2, r)), ("ReverseR", (w - 0.75, tail - 0.2, r)),
           ("IndicatorFL", (-(w - 0.08), low, f)), ("IndicatorFR", (w - 0.08, low, f)),
           ("IndicatorRL", (-(w - 0.08), tail + 0.35, r)),
           ("IndicatorRR", (w - 0.08, tail + 0.35, r))]
    return point("Lights", (0, 0, 0), children=[point(n, p, oid="lamp_" + n) for n, p in pts]
                 + lamp_groups(dict(pts)))


def waypoints(pts, last_rot=None):
    kids = [point("P%d" % k, p) for k, p in enumerate(pts)]
    if last_rot is not None:
        kids[-1]["rotation"] = list(last_rot)
    return kids


def seat(geo, i, door_z):
    """Seat i behind the boarding door, alternating sides of the aisle; buses
    short behind the door seat the later passengers ahead of it."""
    x = 0.6 if i % 2 == 0 else -0.6
    z = door_z - 1.6 - 1.0 * (i // 2)
    if z < geo["rear"] + 1.0:
        z = door_z - 0.6 - 0.5 * i
    return (x, geo["floor"], z)


def walking_paths(geo):
    """Four boarding paths from the pavement beside the first door to a seat,
    and four alighting paths from a seat out through the last door onto the
    pavement, spread so that passengers do not stand in one another."""
    w = geo["width"] / 2
    board_z = geo["doors"][0][1]
    alight_z = geo["doors"][-1][1]
    fl = geo["floor"]
    boarding, alighting = [], []
    for i in range(4):
        s = seat(geo, i, board_z)
        start = (w + 2.2 + 0.5 * (i % 2), PAVEMENT, board_z - 1.8 + 1.2 * i)
        pts = [start, (w + 0.7, PAVEMENT, board_z), (w - 0.3, fl, board_z),
               (0, fl, board_z - 0.6), (0, fl, s[2]), s]
        boarding.append(point("Board%d" % i, (0, 0, 0), comps=[{"type": "SplinePath"}],
                              children=waypoints(pts, (0, 0, 0)), oid="board%d" % i))
        s = seat(geo, i, alight_z)
        # Well onto the pavement, spread along it, so the people stand clear
        # of the kerb even where the bus halted a little out from it.
        end = (w + 3.2 + 0.6 * (i % 2), PAVEMENT, alight_z + 2.4 - 1.5 * i)
        pts = [s, (0, fl, s[2]), (0, fl, alight_z - 0.6), (w - 0.3, fl, alight_z),
               (w + 0.7, PAVEMENT, alight_z), end]
        alighting.append(point("Alight%d" % i, (0, 0, 0), comps=[{"type": "SplinePath"}],
                               children=waypoints(pts, (0, 90, 0)), oid="alight%d" % i))
    return [point("BoardingPaths", (0, 0, 0), children=boarding),
            point("AlightingPaths", (0, 0, 0), children=alighting)]


DOOR_ANIMATOR = "prefabs/bus_door/animator"


def door_animation():
    """The door's animator and its two clips: the door folds to a fifth of
    its length (about its middle, as a two-leaf folding door) and back."""
    def clip(a, b):
        return {"type": "AnimationClip", "length": 0.6, "wrapMode": "ClampForever",
                "curves": [{"path": "", "property": "localScale.z",
                            "keys": [{"time": 0, "value": [a]}, {"time": 0.6, "value": [b]}]}]}
    ctrl = {"type": "AnimatorController", "defaultState": "Closed",
            "parameters": [{"name": "doorOpen", "type": "Trigger"},
                           {"name": "doorClose", "type": "Trigger"}],
            "states": [{"name": "Closed"},
                       {"name": "Opening", "clip": {"asset": "prefabs/bus_door/open"}},
                       {"name": "Closing", "clip": {"asset": "prefabs/bus_door/close"}}],
            "transitions": [
                {"from": "Any", "to": "Opening",
                 "conditions": [{"parameter": "doorOpen", "mode": "If"}]},
                {"from": "Any", "to": "Closing",
                 "conditions": [{"parameter": "doorClose", "mode": "If"}]}]}
    return {"prefabs/bus_door/open.json": clip(1.2, 0.24),
            "prefabs/bus_door/close.json": clip(0.24, 1.2),
            DOOR_ANIMATOR + ".json": ctrl}


def ticket_gates(geo):
    """A counting trigger inside every door passengers use (the first and
    the last), on the aisle side of the step."""
    w, fl = geo["width"] / 2, geo["floor"]
    used = [geo["doors"][0]] + ([geo["doors"][-1]] if len(geo["doors"]) > 1 else [])
    gates = [point("Gate%d" % k, (w - 0.45, fl + 0.9, z), comps=[
        {"type": "BoxCollider", "isTrigger": True, "size": [0.9, 1.8, 1.1]}])
        for k, (_, z) in enumerate(used)]
    return point("TicketGates", (0, 0, 0), children=gates)


def drivable(i, parts):
    geo, h = GEOMETRY[i], HANDLING[i]
    for p in parts:
        if p["name"].startswith("Door"):
            p["id"] = p["name"].lower()  # door, door2, ...
            p["components"].append({"type": "Animator",
                                    "controller": {"asset": DOOR_ANIMATOR}})
    axles = geo["axles"]
    box, extra = body_colliders(geo)
    root = {
        "name": "PlayerVehicle%d" % i, "tag": "Player",
        "components": [
            {"type": "Rigidbody", "mass": h["mass"], "drag": 0.01, "angularDrag": 0.05,
             "automaticCenterOfMass": False,
             "centerOfMass": vec(0, h["com_height"], sum(axles) / len(axles))},
            box,
            {"type": "VehicleController", "tuning": tuning_for(geo, h),
             "wheels": wheel_setups(geo)},
        ],
        "children": parts + extra + [camera_points(geo), follow_pivot(geo), lights(geo)]
        + walking_paths(geo) + [ticket_gates(geo)],
    }
    return {"object": root}


def garage_values(i):
    """The vehicle screen's attribute values, 0..1, from how the bus drives."""
    t = HANDLING[i]["tuning"]
    speed = t["maxSpeed"] / 105
    handling = t.get("maxSteerAngle", 36) / 40 * (0.7 + 0.3 * t.get("steerSpeed", 2.2) / 3)
    accel = min(1.0, t["maxEngineTorque"] / HANDLING[i]["mass"] / 0.18)
    return round(speed, 2), round(handling, 2), round(accel, 2)


def write_vehicles():
    write_lamp_materials()
    for rel, doc in door_animation().items():
        write(rel, doc)
    for i, (title, parts) in enumerate(bus_models()):
        write("prefabs/vehicles/%d.json" % i, drivable(i, parts))
        speed, handling, accel = garage_values(i)
        write("data/vehicles/%d.json" % i,
              {"type": "GunSelection_Gun", "cost": VEHICLE_COSTS[i],
               "speed": speed, "handling": handling, "Aceleration": accel})
