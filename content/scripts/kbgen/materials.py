"""The plain materials of the buses and the garage stage, and the garage sky.
"""
from .common import *

MATERIALS = {
    "bus_red": ([0.82, 0.12, 0.1, 1], 0.6), "bus_green": ([0.13, 0.56, 0.3, 1], 0.5),
    "bus_blue": ([0.12, 0.28, 0.7, 1], 0.7), "bus_white": ([0.93, 0.93, 0.9, 1], 0.5),
    "bus_lime": ([0.62, 0.78, 0.14, 1], 0.55), "bus_school": ([1.0, 0.74, 0.05, 1], 0.55),
    "bus_cream": ([0.96, 0.9, 0.72, 1], 0.4), "bus_silver": ([0.75, 0.77, 0.8, 1], 0.8),
    "bus_orange": ([1.0, 0.5, 0.08, 1], 0.5), "bus_black": ([0.06, 0.06, 0.07, 1], 0.3),
    "bus_glass": ([0.15, 0.22, 0.3, 1], 0.95), "bus_glass_tint": ([0.06, 0.08, 0.12, 1], 0.95),
    "bus_tyre": ([0.07, 0.07, 0.07, 1], 0.1), "bus_rim": ([0.7, 0.72, 0.74, 1], 0.8),
    "bus_door": ([0.2, 0.26, 0.32, 1], 0.9), "bus_bellows": ([0.12, 0.12, 0.13, 1], 0.2),
    "bus_sign": ([0.1, 0.1, 0.1, 1], 0.5), "menu_floor": ([0.16, 0.19, 0.25, 1], 0.3),
    "menu_turntable": ([0.28, 0.32, 0.4, 1], 0.6), "menu_ring": ([1.0, 0.58, 0.1, 1], 0.5),
}
EMISSIVE = {"bus_headlight": [1, 0.97, 0.85], "bus_taillight": [0.9, 0.08, 0.05]}


def write_materials():
    for name, (color, gloss) in MATERIALS.items():
        write_material("materials/%s.json" % name,
                       {"type": "Material", "shader": "Standard",
                        "colors": {"_Color": color}, "floats": {"_Glossiness": gloss}})
    for name, c in EMISSIVE.items():
        write_material("materials/%s.json" % name,
                       {"type": "Material", "shader": "Standard",
                        "colors": {"_Color": c + [1], "_EmissionColor": c}})
    write_material("materials/menu_sky.json",
                   {"type": "Material", "shader": "Sky",
                    "colors": {"_SkyTint": [0.03, 0.06, 0.16, 1],
                               "_HorizonColor": [0.2, 0.24, 0.4, 1],
                               "_GroundColor": [0.06, 0.07, 0.1, 1]},
                    "floats": {"_Exposure": 0.8}})
