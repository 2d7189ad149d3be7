"""The asset catalog: which content file answers an address the game loads
(installed game) or a built-in resource name (development environment).

A prefix entry maps every address that starts with `address` (less `strip`
at its end) to `file` + the rest + ".json"; a resource or address entry names
one file. The level objects ("levels/modeM/L.json") and the two environments
("prefabs/env/...") are written by the level and world generators; an entry
whose file is not there yet loads nothing, which the loaders report.
"""
import os

from .common import ROOT, write
from .vehicles import VEHICLE_COSTS

PROJECT = "Assets/_Project/AdressableAssets/"
ENV = "Assets/_Assets/AdressableAssets/Env/"


def level_data_resources():
    """One resource name per level data file found under data/levels/modeM/."""
    resources = {}
    levels = os.path.join(ROOT, "data/levels")
    for mode in sorted(os.listdir(levels)):
        for f in sorted(os.listdir(os.path.join(levels, mode))):
            lvl = f[:-5]
            resources["ScriptableObj/LevelsData/LevelMode%s/%s" % (mode[4:], lvl)] = \
                "data/levels/%s/%s" % (mode, f)
    return resources


def level_object_resources():
    """The level object of every level that has level data: built-in resource
    "prefabs/LevelModeM/L" is levels/modeM/L.json. Resource names are looked
    up one by one (the prefix families below serve addresses only)."""
    out = {}
    for name in level_data_resources():
        mode_level = name[len("ScriptableObj/LevelsData/LevelMode"):]
        mode, lvl = mode_level.split("/")
        out["prefabs/LevelMode%s" % mode_level] = "levels/mode%s/%s.json" % (mode, lvl)
    return out


def catalog():
    resources = {}
    for i in range(len(VEHICLE_COSTS)):
        resources["ScriptableObj/Vehicles/%d" % i] = "data/vehicles/%d.json" % i
        resources["prefabs/PlayerVehicles/%d" % i] = "prefabs/vehicles/%d.json" % i
    resources.update(level_data_resources())
    resources.update(level_object_resources())
    a = PROJECT
    return {
        "addresses": {
            ENV + "Env.prefab": "prefabs/env/city.json",
            ENV + "Offroad.prefab": "prefabs/env/offroad.json",
        },
        "resources": resources,
        "prefixes": [
            {"address": a + "ScriptableObj/Vehicles/", "file": "data/vehicles/",
             "strip": ".asset"},
            {"address": a + "prefabs/PlayerVehicles/", "file": "prefabs/vehicles/",
             "strip": ".prefab"},
            {"address": a + "ScriptableObj/LevelsData/LevelMode", "file": "data/levels/mode",
             "strip": ".asset"},
            {"address": a + "prefabs/LevelMode", "file": "levels/mode", "strip": ".prefab"},
            {"address": "ScriptableObj/Vehicles/", "file": "data/vehicles/"},
            {"address": "prefabs/PlayerVehicles/", "file": "prefabs/vehicles/"},
            {"address": "ScriptableObj/LevelsData/LevelMode", "file": "data/levels/mode"},
            {"address": "prefabs/LevelMode", "file": "levels/mode"},
        ]}


def write_catalog():
    write("catalog.json", catalog())
