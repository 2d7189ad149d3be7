"""The level scenes. For now each is a placeholder that names the scene and
leads back to the menu; the driving scenes replace them.

Which file a scene goes into comes from the build list.
"""
from .build_list import build_list
from .common import *

# Scene name in the build list -> the title shown on its placeholder.
LEVEL_TITLES = [("Career", "CAREER"), ("ZIGZAG", "ZIGZAG"), ("Day", "DAY"), ("Night", "NIGHT"),
                ("Autumn", "AUTUMN"), ("Snow", "SNOW"), ("PoliceChase", "POLICE CHASE"),
                ("Offroad", "OFF-ROAD")]


def back_button():
    """Loads the menu at once through the game manager, by its build index."""
    menu = build_list().index("Menu")
    b = button("Back", "back", "BACK TO MENU", [call("back", "LoadLevelWithLoading", menu)],
               rect((0.5, 0), pos=(0, 220), size=(520, 130)), ORANGE, 50)
    b["components"].append({"type": "CommonMethods"})
    return b


def placeholder_scene(name, title):
    return {"objects": [
        ui_camera(NAVY),
        event_system("back"),
        canvas([
            obj("Background", [stretch(), img(NAVY2)], [
                obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.4], "builtin/vignette", False)]),
                obj("SceneName", [rect(pos=(0, 220), size=(1600, 180)), txt(title, 130)]),
                obj("Notice", [rect(pos=(0, 60), size=(1500, 80)),
                               txt("This level is not built yet.", 54, ORANGE)]),
                obj("Detail", [rect(pos=(0, -30), size=(1500, 60)),
                               txt("The scene \"%s\" was loaded; its road, stops and traffic "
                                   "come later." % name, 32, SOFT, MC, False)]),
                back_button(),
            ]),
        ]),
    ]}


def write_level_scenes():
    for name, title in LEVEL_TITLES:
        write(build_list().file(name), placeholder_scene(name, title))
