"""The vehicle screen (garage) and the stage it shows the buses on: a
turntable under a night sky, circled by the orbit camera.
"""
from .common import *
from .vehicles import VEHICLE_NAMES

def vehicle_selection():
    g = "vehsel"
    thumbs = []
    hovers = []
    n = len(VEHICLE_NAMES)
    for i in range(n):
        x = (i - (n - 1) / 2) * 190
        thumbs.append(button("Bus%d" % i, "vs_bus%d" % i, str(i + 1),
                             [call(g, "ShowBus", i)],
                             rect((0.5, 0), pos=(x, 80), size=(160, 80)), CARD, 40))
        hovers.append(obj("BarHover%d" % i, [stretch(), ], [
            obj("Frame", [rect((0.5, 0), pos=(x, 80), size=(176, 96)),
                          img(YELLOW, "builtin/button", False)]),
            obj("NamePlate", [rect((0.5, 1), pos=(0, -200), size=(700, 80)),
                              img([0, 0, 0, 0.45], "builtin/pill", False)], [
                obj("Name", [stretch(), txt(VEHICLE_NAMES[i], 48)])]),
        ], oid="vs_hover%d" % i, active=False))
    drag = obj("DragZone", [stretch(), img(CLEAR), {"type": "DragArea"},
                            {"type": "MobileUIDragselection", "orbitCamera": {"ref": "stagecam"}}],
               oid="vs_drag")
    children = [drag] + header("GARAGE", [call(g, "OnPress_Back")], "vs_back") + [
        button("Prev", "vs_prev", "<", [call(g, "OnPress_Prev")],
               rect((0, 0.5), pos=(140, 0), size=(130, 170)), BLUE, 90),
        button("Next", "vs_next", ">", [call(g, "OnPress_Next")],
               rect((1, 0.5), pos=(-140, 0), size=(130, 170)), BLUE, 90),
        obj("LockPanel", [rect((0.5, 1), pos=(470, -200), size=(220, 70)),
                          img([0.05, 0.05, 0.1, 0.7], "builtin/pill", False)], [
            obj("Label", [stretch(), txt("LOCKED", 38, [1, 0.55, 0.5, 1])])],
            oid="vs_lock", active=False),
        obj("PriceTag", [rect((0.5, 0), pos=(0, 330), size=(380, 70)),
                         img([0, 0, 0, 0.5], "builtin/pill", False)], [
            coin_icon(50, (-120, 0)),
            obj("Cost", [rect(pos=(40, 0), size=(220, 70)), txt("0", 44, YELLOW)],
                oid="vs_cost")], oid="vs_price", active=False),
        button("Buy", "vs_buy", "BUY", [call(g, "OnPress_UnlockVehicle")],
               rect((0.5, 0), pos=(0, 220), size=(380, 120)), GREEN, 56, active=False),
        button("Play", "vs_play", "PLAY", [call(g, "OnPress_Play")],
               rect((1, 0), pos=(-230, 220), size=(360, 130)), ORANGE, 60, active=False),
        button("WatchVideo", "vs_video", "FREE +100", [call(g, "OnPress_WatchVideo")],
               rect((0, 0), pos=(230, 220), size=(340, 100)), GREEN, 36),
    ] + hovers + thumbs
    return obj("VehicleSelection", [stretch(),
                                    {"type": "GunSelectionListner", "next": {"ref": "vs_next"},
                                     "prev": {"ref": "vs_prev"}, "unlockVehicle": {"ref": "vs_buy"},
                                     "play": {"ref": "vs_play"}, "Back": {"ref": "vs_back"},
                                     "lockPanel": {"ref": "vs_lock"},
                                     "unlockBtn": {"ref": "vs_price"},
                                     "vehicleCost": {"ref": "vs_cost"},
                                     "BarHover": [{"ref": "vs_hover%d" % i} for i in range(n)],
                                     "vehicleSpawnPosition": {"ref": "display"}},
                                    select_on_show("vs_play", "vs_buy")],
               children, oid=g, active=False)


def stage():
    """The garage: a turntable on a floor under a night sky, lit for the
    vehicle screen; the orbit camera circles the display point."""
    return [
        obj("StageSettings", [{"type": "SceneRenderSettings", "skybox": {"asset": "menu_sky"},
                               "ambientLight": [0.42, 0.46, 0.56, 1]}]),
        obj("Sun", [{"type": "Light", "intensity": 1.15, "color": [1, 0.96, 0.9, 1]}],
            rotation=[50, -35, 0]),
        obj("Fill", [{"type": "Light", "intensity": 0.45, "color": [0.6, 0.7, 1, 1]}],
            rotation=[25, 150, 0]),
        obj("Floor", [{"type": "MeshFilter", "mesh": "plane"},
                      {"type": "MeshRenderer", "materials": [{"asset": "menu_floor"}]}],
            position=[0, 0, 0], scale=[80, 1, 80]),
        obj("Turntable", [{"type": "MeshFilter", "mesh": "cylinder"},
                          {"type": "MeshRenderer",
                           "materials": [{"asset": "menu_turntable"}]}],
            position=[0, 0.1, 0], scale=[16, 0.2, 16]),
        obj("TurntableRing", [{"type": "MeshFilter", "mesh": "cylinder"},
                              {"type": "MeshRenderer",
                               "materials": [{"asset": "menu_ring"}]}],
            position=[0, 0.05, 0], scale=[16.8, 0.1, 16.8]),
        obj("DisplayPoint", [], oid="display", active=False, position=[0, 0.2, 0]),
        obj("StageCamera", [{"type": "Camera", "fieldOfView": 40, "clearColor": NAVY},
                            {"type": "OrbitCamera", "target": {"ref": "display"},
                             "targetOffset": [0, 0.6, 0], "distance": 24, "yaw": 35,
                             "pitch": 10, "minPitch": 2, "maxPitch": 40,
                             "autoRotateSpeed": 14, "idleDelay": 0.5}],
            oid="stagecam", tag="MainCamera", position=[0, 4, -20]),
    ]
