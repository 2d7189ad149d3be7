#!/usr/bin/env python3
"""Writes the game's generated content: the first scene, the menu scene, the
level scenes, the bus prefabs and data, the driving camera rig, the
materials, the asset catalog and the painted road and sign textures. The
scene files are long and regular (fifteen level tiles, six mode cards, six
buses), so they are made by the modules of kbgen/ rather than by hand; the
scene build order is hand-kept in content/scenes/build_list.json, which this
reads and never writes.

Run from anywhere after changing a module:
    python3 content/scripts/make_content.py            (into content/)
    python3 content/scripts/make_content.py --out DIR  (into DIR, e.g. to compare)

What must stay true: every id is unique within its file, panels that the
menu's panel manager switches start hidden, the objects that the headless
scripts and tests name keep their names, and a run over unchanged modules
rewrites the checked-in files byte for byte (a test checks it).
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # no cache files among the content
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from kbgen import common  # noqa: E402
from kbgen.build_list import build_list  # noqa: E402
from kbgen.camera_rig import write_camera_rig  # noqa: E402
from kbgen.catalog import write_catalog  # noqa: E402
from kbgen.chase import write_chase  # noqa: E402
from kbgen.env_textures import write_env_textures  # noqa: E402
from kbgen.hud import write_hud  # noqa: E402
from kbgen.level_scenes import write_level_scenes  # noqa: E402
from kbgen.materials import write_materials  # noqa: E402
from kbgen.menu import menu_scene  # noqa: E402
from kbgen.people import write_people  # noqa: E402
from kbgen.promo_icons import write_promo_icons  # noqa: E402
from kbgen.route_scenes import write_route_scenes  # noqa: E402
from kbgen.splash import splash_scene  # noqa: E402
from kbgen.traffic import write_traffic  # noqa: E402
from kbgen.vehicles import write_vehicles  # noqa: E402
from kbgen.zigzag import write_zigzag  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", metavar="DIR",
                    help="write into DIR instead of the content folder (every material "
                         "included, so the result can be compared file by file)")
    args = ap.parse_args()
    if args.out:
        common.set_output(args.out)

    scenes = build_list()
    common.write(scenes.file("Splash"), splash_scene())
    common.write(scenes.file("Menu"), menu_scene())
    write_level_scenes()
    write_zigzag()
    write_chase()
    write_hud()
    write_vehicles()
    write_people()
    write_traffic()
    write_route_scenes()
    write_camera_rig()
    write_materials()
    write_catalog()
    write_promo_icons()
    write_env_textures()


if __name__ == "__main__":
    main()
