"""The painted road, crossing, sign and marker textures of the built worlds
(prefabs/env/*.png), written with the rest of the content.

They are painted by content/data/world/make_textures.py; writing them here as
well means a fresh checkout has them (without them every road is drawn plain
white) and the regeneration test names one that is stale or not checked in.
"""
import os
import runpy

from . import common


def write_env_textures():
    script = os.path.join(common.ROOT, "data", "world", "make_textures.py")
    painter = runpy.run_path(script, run_name="make_textures")
    painter["main"](os.path.join(common._out["dir"], "prefabs", "env"))
