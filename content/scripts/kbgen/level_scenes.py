"""The level scenes: one driving scene per weather of the open world (Day,
Night, Autumn, Snow), the Career scene (the open world when a level names no
weather) and the off-road scene. Each holds the level controller, the loaders
of the environment and the level object, the camera rig, the HUD, the sun,
the sky and fog of its weather, rain ready to be switched on, and the panel
that says a load failed with a way back to the menu.

Which file a scene goes into comes from the build list.

The open-world scenes switch their day or night set with ModesData (day is
the day look, the night set is the scene's own look: night, autumn or snow);
the off-road scene, played in every weather, picks its look per weather with
WeatherLooks. The night scene's rain brings lightning with it. Every driving
scene has a frame-rate watcher that lowers the render size on a slow device.

What must stay true: the level-manager object starts switched off (the level
controller switches it on once the bus has loaded, which starts the level
object's load), the load-failure panel starts hidden, and a scene carries
one level loader only. A sky that flashes rests at exposure 0.5.
"""
from .build_list import build_list
from .common import *

CITY = "Assets/_Assets/AdressableAssets/Env/Env.prefab"
COUNTRY = "Assets/_Assets/AdressableAssets/Env/Offroad.prefab"

# Sky, sun, ambient light and fog of each look. Colours are linear RGB.
LOOKS = {
    "day": {
        "sky": ([0.22, 0.45, 0.85, 1], [0.72, 0.82, 0.94, 1], [0.36, 0.36, 0.34, 1], 0.5),
        "sun": ([50, -35, 0], [1, 0.95, 0.86, 1], 1.1),
        "ambient": [0.42, 0.46, 0.55, 1], "fog": ([0.7, 0.79, 0.9, 1], 0.004),
    },
    "night": {
        "sky": ([0.028, 0.049, 0.14, 1], [0.126, 0.168, 0.28, 1], [0.042, 0.042, 0.056, 1], 0.5),
        "sun": ([35, -35, 0], [0.45, 0.55, 0.8, 1], 0.15),
        "ambient": [0.12, 0.14, 0.22, 1], "fog": ([0.05, 0.06, 0.1, 1], 0.009),
    },
    "autumn": {
        "sky": ([0.3, 0.42, 0.66, 1], [0.93, 0.76, 0.56, 1], [0.4, 0.32, 0.24, 1], 0.55),
        "sun": ([24, -60, 0], [1, 0.8, 0.58, 1], 1.0),
        "ambient": [0.46, 0.41, 0.36, 1], "fog": ([0.86, 0.73, 0.58, 1], 0.006),
    },
    "snow": {
        "sky": ([0.55, 0.6, 0.68, 1], [0.86, 0.88, 0.92, 1], [0.8, 0.82, 0.86, 1], 0.6),
        "sun": ([40, -30, 0], [0.92, 0.95, 1, 1], 0.75),
        "ambient": [0.6, 0.63, 0.7, 1], "fog": ([0.82, 0.85, 0.9, 1], 0.011),
    },
    "country": {
        "sky": ([0.2, 0.45, 0.88, 1], [0.78, 0.86, 0.94, 1], [0.4, 0.38, 0.3, 1], 0.5),
        "sun": ([42, 25, 0], [1, 0.96, 0.88, 1], 1.15),
        "ambient": [0.44, 0.47, 0.52, 1], "fog": ([0.76, 0.83, 0.9, 1], 0.003),
    },
}

# The weathers of the off-road scene (LevelsData.Weather value -> look).
COUNTRY_WEATHERS = [(0, "country"), (1, "night"), (2, "autumn"), (3, "snow")]

# Scene name -> (look, environment, snowfall, tutorial at the start).
SCENES = [
    ("Career", "day", CITY, False, False),
    ("Day", "day", CITY, False, True),
    ("Night", "night", CITY, False, False),
    ("Autumn", "autumn", CITY, False, False),
    ("Snow", "snow", CITY, True, False),
    ("Offroad", "country", COUNTRY, False, False),
]

# Scenes still to be built, shown as placeholders: scene name -> title (none
# now: the side modes' scenes come from zigzag.py and chase.py).
PLACEHOLDERS = []


def sky_material(look):
    tint, horizon, ground, exposure = LOOKS[look]["sky"]
    return {"type": "Material", "shader": "Sky",
            "colors": {"_SkyTint": tint, "_HorizonColor": horizon, "_GroundColor": ground},
            "floats": {"_Exposure": exposure, "_SunSize": 0.04 if look != "night" else 0.02}}


def sun(look, name="Sun"):
    euler, color, intensity = LOOKS[look]["sun"]
    return obj(name, [{"type": "Light", "color": color, "intensity": intensity}],
               rotation=euler)


def modes_data(look):
    """The day set is the day look; the night set is this scene's own look (the
    moon for the day scenes). Only the set applied at start is switched on."""
    night = "night" if look == "day" else look
    return [
        obj("DayLights", [], [sun("day")], oid="daylights", active=look == "day"),
        obj("NightLights", [], [sun(night)], oid="nightlights", active=look != "day"),
        obj("ModesData", [{"type": "ModesData", "Materials": [], "daytexturesetting": [],
                           "Nightexturesetting": [], "Daylights": {"ref": "daylights"},
                           "NightLights": {"ref": "nightlights"},
                           "Dayskybox": {"asset": "sky_day"},
                           "NightSkybox": {"asset": "sky_%s" % night}}]),
    ]


def weather_looks():
    """The off-road scene in each weather: its sky, sun, ambient light and fog,
    and snowfall in the snow."""
    suns, looks = [], []
    for weather, look in COUNTRY_WEATHERS:
        sun_id = "sun_%s" % look
        suns.append(dict(sun(look, "Sun%s" % look.capitalize()), id=sun_id, active=weather == 0))
        fog_color, density = LOOKS[look]["fog"]
        objects = [{"ref": sun_id}]
        if look == "snow":
            objects.append({"ref": "country_snowfall"})
        looks.append({"weather": weather, "skybox": {"asset": "sky_%s" % look},
                      "ambientLight": LOOKS[look]["ambient"], "fogColor": fog_color,
                      "fogDensity": density, "objects": objects})
    snowfall = dict(snowfall_emitter(), id="country_snowfall", active=False)
    return suns + [snowfall, obj("WeatherLooks", [{"type": "WeatherLooks", "looks": looks}])]


def quality_watcher():
    """Lowers the render size while the level runs below 20 frames a second."""
    return obj("QualitySettings", [{"type": "QualitySettingsAdjuster", "thisSceneType": 1,
                                    "timerForFPS_Low": 5}])


def render_settings(look):
    fog_color, density = LOOKS[look]["fog"]
    return obj("RenderSettings", [{"type": "SceneRenderSettings",
                                   "skybox": {"asset": "sky_%s" % look},
                                   "ambientLight": LOOKS[look]["ambient"], "fog": True,
                                   "fogColor": fog_color, "fogDensity": density}])


def snowfall_emitter():
    return obj("Snowfall", [{"type": "ParticleEmitter", "kind": 1, "maxParticles": 4000,
                             "fallSpeed": 1.6, "size": 0.07, "color": [1, 1, 1, 0.85]}])


def lightning():
    """Flashes the sky and rolls the thunder while it rains."""
    return obj("Lightning", [{"type": "thander_effect", "thandersounds": {"ref": "thunder"}},
                             {"type": "AudioSource", "clip": {"asset": "Thunder"},
                              "playOnAwake": False, "volume": 0.8}], oid="thunder")


def weather(snowfall, storms):
    rain = obj("Rain", [{"type": "ParticleEmitter", "kind": 0, "maxParticles": 3000,
                         "fallSpeed": 15, "color": [0.72, 0.77, 0.86, 0.45]},
                        {"type": "AudioSource", "clip": {"asset": "Rain"}, "loop": True,
                         "playOnAwake": True, "volume": 0.5}],
               [lightning()] if storms else None, oid="rain", active=False)
    out = [rain]
    if snowfall:
        out.append(snowfall_emitter())
    return out


def load_fail_panel():
    """Hidden until a load fails: what could not be loaded, and the way back."""
    menu = build_list().index("Menu")
    back = button("Back", "loadfail_back", "BACK TO MENU",
                  [call("loadfail_back", "LoadLevelWithLoading", menu)],
                  rect((0.5, 0), pos=(0, 70), size=(480, 110)), ORANGE, 44)
    back["components"].append({"type": "CommonMethods"})
    body = obj("Text", [rect(pos=(0, 40), size=(980, 200)),
                        txt("The level could not be loaded.", 40, SOFT, MC, False)],
               oid="loadfail_text")
    return canvas([window("LoadFailPanel", "loadfail", "LEVEL NOT LOADED", 1100, 560,
                          [body, back], title_color=RED)],
                  name="LoadFailCanvas", order=50)


# The driving camera's resting place behind the bus per world (distance,
# height): the open country is seen from a little further and higher.
CAMERA_VIEWS = {CITY: (13, 3.5), COUNTRY: (14, 4.2)}


def camera_configure(env):
    distance, height = CAMERA_VIEWS[env]
    return obj("CameraConfigure", [{"type": "CameraConfigure", "distance": distance,
                                    "height": height}])


def controller(tutorial):
    return obj("GameplayController", [
        {"type": "GameplayController", "Vehiclecamera": {"ref": "camera_rig"},
         "Brakesound": {"ref": "brakesound"}, "Levelmanager": {"ref": "levelmanager"},
         "Rain": {"ref": "rain"}, "gametutorial": tutorial,
         "LoadFailPanel": {"ref": "loadfail"}, "LoadFailText": {"ref": "loadfail_text"}},
        {"type": "AudioSource", "clip": {"asset": "Brake"}, "playOnAwake": False}],
        oid="brakesound", tag="GameController")


def driving_scene(look, env, snowfall, tutorial):
    looks = weather_looks() if env == COUNTRY else modes_data(look)
    return {"objects": [render_settings(look)] + looks + [
        quality_watcher(),
        controller(tutorial),
        camera_configure(env),
        obj("LevelManager", [{"type": "LevelsManager"}], oid="levelmanager", active=False),
        obj("Environment", [{"type": "GameplayAssetsHandler", "SpawnPointenv": {"ref": "envspawn"},
                             "address": env}],
            [obj("EnvSpawn", [], oid="envspawn")]),
        {"prefab": "prefabs/level/camera_rig", "id": "camera_rig", "name": "CameraRig",
         "active": False},
        {"prefab": "prefabs/level/hud", "id": "hud", "name": "HUD"},
        obj("Minimap", [{"type": "MinimapView", "size": 75, "height": 150, "followRotation": True,
                         "backgroundColor": [0.16, 0.2, 0.18, 1]}]),
        event_system("loadfail_back"),
        load_fail_panel(),
    ] + weather(snowfall, look == "night")}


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
    for look in LOOKS:
        write("materials/sky_%s.json" % look, sky_material(look))
    for name, look, env, snowfall, tutorial in SCENES:
        write(build_list().file(name), driving_scene(look, env, snowfall, tutorial))
    for name, title in PLACEHOLDERS:
        write(build_list().file(name), placeholder_scene(name, title))
