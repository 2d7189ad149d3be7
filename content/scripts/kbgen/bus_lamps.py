"""The lamps a drivable bus switches: brake, reverse and the two indicators,
under the bus's "Lights" point. The prefab carries no game component (the
menus and the bus tests load it as it is): the level gives the bus it places
IndicatorsLights, which finds these groups by name, makes the indicators
blink and lights each group's "Light" point.

  Lights
    <the lamp points of vehicles.py, unchanged>
    BrakeLight        [lamp_brake]    inactive; a red glow at each brake point
                                      and a red light behind the bus
    ReverseLight      [lamp_reverse]  inactive; white glows and a white light
    LeftIndicators    [lamp_left]     inactive; amber glows at the front and
                                      rear corners and a light
    RightIndicators   [lamp_right]    the same on the right

The glows are lit in any light (emissive); the lights light the road behind
and beside the bus, which shows at night. One light per group keeps the cost
to at most three lamps on the bus at once.

What must stay true: the group names, the groups start switched off, and an indicator group's
children are only its lamps (it blinks every child).
"""
from .common import write_material

LAMP_MATERIALS = {"bus_lamp_brake": [1.0, 0.06, 0.04], "bus_lamp_reverse": [1.0, 0.98, 0.92],
                  "bus_lamp_indicator": [1.0, 0.55, 0.05]}


def _glow(name, pos, size, material):
    return {"name": name, "position": [round(v, 4) for v in pos], "scale": list(size),
            "components": [{"type": "MeshFilter", "mesh": "box"},
                           {"type": "MeshRenderer", "materials": [{"asset": material}]}]}


def _light(pos):
    """Where the group's light goes; IndicatorsLights makes it (a Light in a
    prefab does not survive the copy) in the group's colour and reach."""
    return {"name": "Light", "position": [round(v, 4) for v in pos]}


def _group(name, oid, kids, comps=None):
    g = {"name": name, "id": oid, "active": False, "children": kids}
    if comps:
        g["components"] = comps
    return g


def lamp_groups(pts):
    """The switched lamps, from the lamp points {name: (x, y, z)}."""
    bl, br = pts["BrakeL"], pts["BrakeR"]
    rl, rr = pts["ReverseL"], pts["ReverseR"]
    back = (0, bl[1], bl[2] - 0.03)
    brake = _group("BrakeLight", "lamp_brake", [
        _glow("GlowL", (bl[0], bl[1], bl[2] - 0.03), (0.34, 0.2, 0.05), "bus_lamp_brake"),
        _glow("GlowR", (br[0], br[1], br[2] - 0.03), (0.34, 0.2, 0.05), "bus_lamp_brake"),
        _light((0, 0.9, back[2] - 1.2))])
    reverse = _group("ReverseLight", "lamp_reverse", [
        _glow("GlowL", (rl[0], rl[1], rl[2] - 0.03), (0.22, 0.14, 0.05), "bus_lamp_reverse"),
        _glow("GlowR", (rr[0], rr[1], rr[2] - 0.03), (0.22, 0.14, 0.05), "bus_lamp_reverse"),
        _light((0, 0.8, back[2] - 1.5))])

    def indicators(side, front, rear, oid):
        sx = 1 if front[0] > 0 else -1
        return _group(side + "Indicators", oid, [
            _glow("Front", (front[0] + 0.03 * sx, front[1], front[2] + 0.03), (0.1, 0.14, 0.14),
                  "bus_lamp_indicator"),
            _glow("Rear", (rear[0] + 0.03 * sx, rear[1], rear[2] - 0.03), (0.1, 0.14, 0.14),
                  "bus_lamp_indicator"),
            _light((front[0] + 0.8 * sx, 0.9, (front[2] + rear[2]) / 2))])
    left = indicators("Left", pts["IndicatorFL"], pts["IndicatorRL"], "lamp_left")
    right = indicators("Right", pts["IndicatorFR"], pts["IndicatorRR"], "lamp_right")
    return [brake, reverse, left, right]


def write_lamp_materials():
    for name, c in LAMP_MATERIALS.items():
        write_material("materials/%s.json" % name,
                       {"type": "Material", "shader": "Standard",
                        "colors": {"_Color": c + [1], "_EmissionColor": c}})
