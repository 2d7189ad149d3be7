"""The looks of the six buses, built from boxes and cylinders: bodies, windows,
trim, lamps, doors and wheels. The drivable prefabs (vehicles.py) put their
physics, wheels, camera and lamp points and walking paths on these parts.

What must stay true: the doors are named "Door", "Door2", ... and the wheels
"Wheel<axle><L|R>" with an id of "wheel<axle><L|R>", which the prefabs refer
to; a bus's origin is the ground line under its middle, +Z forward, and its
doors are on the right (+X), the kerb side.
"""
from .common import *


def part(name, mesh, mat, pos, scale, rot=(0, 0, 0), roundness=None):
    mf = {"type": "MeshFilter", "mesh": mesh}
    if roundness is not None:
        mf["roundness"] = roundness
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [mf, {"type": "MeshRenderer", "materials": [{"asset": mat}]}]}


def bus_section(prefix, body, length, width, height, z0, floor, windows_rows, mats,
                front=True, rear=True, stripe=True):
    """One box body standing on `floor`, centred at z0, with a row of side
    windows per deck and trim."""
    parts = []
    y = floor + height / 2
    parts.append(part(prefix + "Body", "rounded_box", body, (0, y, z0), (width, height, length),
                      roundness=0.12))
    for r, (wy, wh) in enumerate(windows_rows):
        glass_len = length - 2.4
        panes = max(2, int(round(glass_len / 1.7)))
        for side in (-1, 1):
            lr = "L" if side < 0 else "R"
            x = side * (width / 2 + 0.01)
            parts.append(part("%sWindows%d%s" % (prefix, r, lr), "box", mats["glass"],
                              (x, floor + wy, z0 - 0.4), (0.04, wh, glass_len)))
            # Pillars between the panes, in the body colour.
            for i in range(1, panes):
                z = z0 - 0.4 - glass_len / 2 + glass_len * i / panes
                parts.append(part("%sPillar%d%s%d" % (prefix, r, lr, i), "box", body,
                                  (x + side * 0.01, floor + wy, z), (0.04, wh + 0.02, 0.14)))
    if stripe:
        for side in (-1, 1):
            parts.append(part("%sStripe%s" % (prefix, "L" if side < 0 else "R"), "box",
                              mats["stripe"], (side * (width / 2 + 0.015), floor + 0.55, z0),
                              (0.03, 0.28, length - 0.6)))
    if front:
        zf = z0 + length / 2 + 0.01
        parts.append(part(prefix + "Windscreen", "box", mats["glass"],
                          (0, floor + windows_rows[-1][0], zf),
                          (width - 0.35, windows_rows[-1][1] + 0.3, 0.04)))
        for side in (-1, 1):
            parts.append(part("%sHeadlight%s" % (prefix, "L" if side < 0 else "R"), "box",
                              mats["light"], (side * (width / 2 - 0.35), floor + 0.55, zf),
                              (0.4, 0.22, 0.04)))
        parts.append(part(prefix + "Sign", "box", mats["sign"],
                          (0, floor + height - 0.25, zf + 0.005), (width - 0.7, 0.3, 0.04)))
    if rear:
        zr = z0 - length / 2 - 0.01
        for side in (-1, 1):
            parts.append(part("%sTaillight%s" % (prefix, "L" if side < 0 else "R"), "box",
                              mats["tail"], (side * (width / 2 - 0.3), floor + 0.6, zr),
                              (0.3, 0.35, 0.04)))
        parts.append(part(prefix + "RearWindow", "box", mats["glass"],
                          (0, floor + windows_rows[-1][0], zr), (width - 0.8, 0.7, 0.04)))
    return parts


def wheels(zs, width, radius=0.55):
    """A wheel object per axle end ("Wheel0L" ...), at the wheel's centre, with
    the tyre and the hub as its children: the controller poses the one object
    (spins and steers it), and both parts follow."""
    out = []
    for i, z in enumerate(zs):
        for side in (-1, 1):
            lr = "L" if side < 0 else "R"
            x = side * (width / 2 - 0.25)
            tyre = part("Tyre", "cylinder", "bus_tyre", (0, 0, 0), (radius * 2, 0.45, radius * 2),
                        rot=(0, 0, 90))
            hub = part("Hub", "cylinder", "bus_rim", (side * 0.06, 0, 0),
                       (radius * 1.1, 0.36, radius * 1.1), rot=(0, 0, 90))
            out.append({"id": "wheel%d%s" % (i, lr), "name": "Wheel%d%s" % (i, lr),
                        "position": [x, radius, z], "children": [tyre, hub]})
    return out


def door(z, width, floor, height, side=1, name="Door"):
    return part(name, "box", "bus_door", (side * (width / 2 + 0.02), floor + height / 2 - 0.1, z),
                (0.04, height - 0.4, 1.2))


def bus_models():
    common = {"glass": "bus_glass", "light": "bus_headlight", "tail": "bus_taillight",
              "sign": "bus_sign"}
    models = []
    # 0 city bus: long, low, red with a white stripe.
    m = dict(common, stripe="bus_white")
    p = bus_section("", "bus_red", 12, 2.55, 3.0, 0, 0.35, [(1.95, 1.1)], m)
    p += wheels([3.9, -3.6], 2.55) + [door(4.6, 2.55, 0.35, 3.0), door(-0.6, 2.55, 0.35, 3.0,
                                                                     name="Door2")]
    models.append(("City bus", p))
    # 1 double-decker: tall, green, two rows of windows.
    m = dict(common, stripe="bus_cream")
    p = bus_section("", "bus_green", 10.5, 2.55, 4.4, 0, 0.35, [(1.7, 1.0), (3.45, 1.0)], m)
    p += wheels([3.3, -3.2], 2.55) + [door(4.2, 2.55, 0.35, 2.6)]
    models.append(("Double-decker", p))
    # 2 coach: long, blue and silver, high floor, tinted windows.
    m = dict(common, stripe="bus_silver", glass="bus_glass_tint")
    p = bus_section("", "bus_blue", 13, 2.55, 3.5, 0, 0.45, [(2.35, 1.2)], m)
    p += [part("Luggage", "box", "bus_silver", (0, 0.95, 0), (2.57, 0.5, 6))]
    p += wheels([4.4, -3.2, -4.6], 2.55) + [door(5.6, 2.55, 0.45, 3.2)]
    models.append(("Coach", p))
    # 3 minibus: short, white and orange.
    m = dict(common, stripe="bus_orange")
    p = bus_section("", "bus_white", 6.5, 2.2, 2.6, 0, 0.3, [(1.65, 0.85)], m)
    p += wheels([2.2, -2.0], 2.2, 0.45) + [door(1.6, 2.2, 0.3, 2.4)]
    models.append(("Minibus", p))
    # 4 articulated: two yellow-green sections joined by a bellows.
    m = dict(common, stripe="bus_white")
    p = bus_section("Front", "bus_lime", 10, 2.55, 3.0, 4.0, 0.35, [(1.95, 1.1)], m, rear=False)
    p += bus_section("Rear", "bus_lime", 7.5, 2.55, 3.0, -5.45, 0.35, [(1.95, 1.1)], m,
                     front=False)
    p += [part("Bellows", "cylinder", "bus_bellows", (0, 1.85, -1.45), (2.3, 1.2, 2.6),
               rot=(90, 0, 0))]
    p += wheels([7.6, 0.6, -7.6], 2.55) + [door(8.2, 2.55, 0.35, 3.0),
                                           door(2.0, 2.55, 0.35, 3.0, name="Door2"),
                                           door(-4.0, 2.55, 0.35, 3.0, name="Door3")]
    models.append(("Articulated bus", p))
    # 5 school bus: yellow with a bonnet in front and black bands.
    m = dict(common, stripe="bus_black")
    p = bus_section("", "bus_school", 9.5, 2.45, 2.9, -0.8, 0.45, [(1.85, 0.95)], m)
    p += [part("Bonnet", "rounded_box", "bus_school", (0, 1.2, 4.85), (2.2, 1.5, 1.8),
               roundness=0.2),
          part("Grille", "box", "bus_black", (0, 1.15, 5.76), (1.4, 0.9, 0.04)),
          part("Bumper", "box", "bus_black", (0, 0.55, 5.8), (2.45, 0.25, 0.25)),
          part("BonnetHeadlightL", "box", "bus_headlight", (-0.8, 1.0, 5.77), (0.36, 0.22, 0.04)),
          part("BonnetHeadlightR", "box", "bus_headlight", (0.8, 1.0, 5.77), (0.36, 0.22, 0.04))]
    p += wheels([4.6, -3.6], 2.45) + [door(3.2, 2.45, 0.45, 2.9)]
    models.append(("School bus", p))
    return models
