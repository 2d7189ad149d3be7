"""The zigzag scene: a floating road of square tiles over a green valley, seen
from above at an angle; a little car drives it and turns at each tap. Coins
and gems pay, cones wreck the car, trees and rocks line the valley below.
Its screens: the score, the pause card, the game-over card, the victory card
and the shop with four cars.

What must stay true: road tiles are `SIZE` square and tagged "Road" (the
controller keeps the car on them); the first tiles of the road are in the
scene and the last of them is where the road goes on; the cars are listed in
the shop in the order of the controller's vehicle list; the screens' texts
sit where the controller writes them ("Base/TextScore", "Base/TextHighScore",
"Base/Text" of the message); the way out loads the scene named "Menu".
"""
from .build_list import build_list
from .common import *
from .mode_parts import *

SIZE = 2
START_TILES = 6
SPEED = 5.0

# name, body colour, roof colour, price (0 = owned from the start)
CARS = [
    ("Runabout", [0.86, 0.2, 0.18, 1], [0.95, 0.95, 0.92, 1], 0),
    ("Taxi", [1.0, 0.78, 0.1, 1], [0.15, 0.15, 0.16, 1], 500),
    ("Van", [0.2, 0.45, 0.9, 1], [0.95, 0.95, 0.95, 1], 1500),
    ("Minibus", [1.0, 0.52, 0.1, 1], [0.97, 0.93, 0.8, 1], 3000),
]
UNLOCK_KEYS = ["Van%dUnlock" % i for i in range(len(CARS))]


def mats():
    m = {
        "road": material("zz_road", [0.93, 0.9, 0.82, 1], 0.2),
        "side": material("zz_road_side", [0.62, 0.5, 0.4, 1], 0.1),
        "edge": material("zz_edge", [1.0, 0.6, 0.2, 1], 0.3),
        "line": material("zz_line", [0.55, 0.55, 0.52, 1], 0.2),
        "ground": material("zz_ground", [0.42, 0.7, 0.45, 1], 0.05,
                           texture={"texture": "builtin/noise", "offset": [0, 0],
                                    "scale": [24, 24]}),
        "trunk": material("zz_trunk", [0.45, 0.3, 0.18, 1], 0.1),
        "leaf": material("zz_leaf", [0.2, 0.6, 0.3, 1], 0.1),
        "leaf2": material("zz_leaf2", [0.5, 0.75, 0.25, 1], 0.1),
        "rock": material("zz_rock", [0.6, 0.6, 0.64, 1], 0.2),
        "coin": material("zz_coin", [1.0, 0.8, 0.15, 1], 0.8, emission=[0.35, 0.25, 0]),
        "gem": material("zz_gem", [0.3, 0.9, 1.0, 1], 0.9, emission=[0.1, 0.45, 0.6]),
        "cone": material("zz_cone", [1.0, 0.35, 0.05, 1], 0.3),
        "white": material("zz_white", [0.97, 0.97, 0.97, 1], 0.3),
        "tyre": material("zz_tyre", [0.08, 0.08, 0.09, 1], 0.1),
        "glass": material("zz_glass", [0.2, 0.3, 0.4, 1], 0.9),
        "fire": material("zz_fire", [1.0, 0.55, 0.1, 1], 0.2, emission=[0.9, 0.4, 0.05]),
        "smoke": material("zz_smoke", [0.3, 0.3, 0.32, 1], 0.1),
    }
    for i, (name, body, roof, _) in enumerate(CARS):
        m["body%d" % i] = material("zz_car%d" % i, body, 0.6)
        m["roof%d" % i] = material("zz_car%d_roof" % i, roof, 0.5)
    return m


# ---- road, items, scenery ---------------------------------------------------------------

def tile_parts(M, turn):
    h = SIZE / 2
    p = [part("Top", "box", M["road"], (0, -0.1, 0), (SIZE, 0.2, SIZE)),
         part("Side", "box", M["side"], (0, -0.55, 0), (SIZE * 0.98, 0.7, SIZE * 0.98))]
    if not turn:
        # Along +z: edges left and right, a dash down the middle.
        p += [part("EdgeL", "box", M["edge"], (-h + 0.06, 0.01, 0), (0.12, 0.04, SIZE)),
              part("EdgeR", "box", M["edge"], (h - 0.06, 0.01, 0), (0.12, 0.04, SIZE)),
              part("Dash", "box", M["line"], (0, 0.005, 0), (0.08, 0.02, SIZE * 0.45))]
    else:
        # In from -z, out to +x: closed on the +z and -x sides.
        p += [part("EdgeFar", "box", M["edge"], (0, 0.01, h - 0.06), (SIZE, 0.04, 0.12)),
              part("EdgeL", "box", M["edge"], (-h + 0.06, 0.01, 0), (0.12, 0.04, SIZE)),
              part("Post", "cylinder", M["white"], (-h + 0.15, 0.15, h - 0.15), (0.16, 0.3, 0.16))]
    return p


def remover(distance=14):
    return {"type": "WENRemoveAfterDistance", "distance": distance}


def road_tile(M, name, oid, turn, pos=(0, 0, 0), template=True):
    return group(name, pos, tile_parts(M, turn), [remover()] if template else [remover()],
                 oid=oid, tag="Road")


def coin(M):
    return group("Coin", (0, 0, 0), [
        part("Disc", "cylinder", M["coin"], (0, 0.45, 0), (0.42, 0.05, 0.42), rot=(90, 0, 0)),
        part("Mark", "box", M["white"], (0, 0.45, 0), (0.08, 0.2, 0.07))],
        [{"type": "SphereCollider", "isTrigger": True, "radius": 0.35, "center": [0, 0.45, 0]},
         {"type": "RotateAlways", "speed": 4},
         {"type": "WENBlock", "touchFunctions": [{"functionName": "ChangeScore",
                                                  "targetTag": "GameController",
                                                  "functionParameter": 100}],
          "removeAfterTouches": 1, "soundHit": {"asset": "singleCoinsSound"},
          "deathEffect": {"ref": "fx_coin"}},
         remover()], oid="item_coin")


def gem(M):
    """Worth more than a coin and tougher: it takes two touches to break."""
    return group("Gem", (0, 0, 0), [
        part("Stone", "box", M["gem"], (0, 0.5, 0), (0.3, 0.3, 0.3), rot=(45, 0, 45)),
        part("Base", "cylinder", M["white"], (0, 0.06, 0), (0.36, 0.06, 0.36))],
        [{"type": "SphereCollider", "isTrigger": True, "radius": 0.32, "center": [0, 0.45, 0]},
         {"type": "RotateAlways", "speed": 2},
         {"type": "WENBlock", "touchFunctions": [{"functionName": "ChangeScore",
                                                  "targetTag": "GameController",
                                                  "functionParameter": 250}],
          "removeAfterTouches": 2, "soundHit": {"asset": "soundLevelUp"},
          "deathEffect": {"ref": "fx_gem"}},
         remover()], oid="item_gem")


def cone(M):
    """Deadly: it sends "Die" to the car and stays where it is."""
    return group("Cone", (0, 0, 0), [
        part("Foot", "box", M["cone"], (0, 0.03, 0), (0.4, 0.06, 0.4)),
        part("Low", "cylinder", M["cone"], (0, 0.17, 0), (0.3, 0.22, 0.3)),
        part("Band", "cylinder", M["white"], (0, 0.34, 0), (0.22, 0.12, 0.22)),
        part("Tip", "cylinder", M["cone"], (0, 0.48, 0), (0.13, 0.16, 0.13))],
        [{"type": "BoxCollider", "isTrigger": True, "size": [0.3, 0.5, 0.3], "center": [0, 0.25, 0]},
         {"type": "WENBlock", "touchFunctions": [{"functionName": "Die", "targetTag": "Player",
                                                  "functionParameter": 0}],
          "removeAfterTouches": 0, "soundHit": {"asset": "CarHitAlarm"}},
         remover()], oid="item_cone")


def tree(M, name, oid, leaf, tall):
    return group(name, (0, 0, 0), [
        part("Trunk", "cylinder", M["trunk"], (0, 0.5 * tall, 0), (0.28, tall, 0.28)),
        part("Crown", "sphere", M[leaf], (0, tall + 0.5, 0), (1.5, 1.7, 1.5)),
        part("Crown2", "sphere", M[leaf], (0.3, tall + 1.2, 0.1), (0.9, 1.0, 0.9))],
        [{"type": "WENRandomizeTransform", "rotationRangeX": [0, 0], "rotationRangeY": [0, 360],
          "rotationRangeZ": [0, 0], "scaleRangeX": [0.8, 1.3]}, remover(18)], oid=oid)


def rock(M):
    return group("Rock", (0, 0, 0), [
        part("Stone", "rounded_box", M["rock"], (0, 0.3, 0), (1.0, 0.6, 0.8), roundness=0.4),
        part("Pebble", "rounded_box", M["rock"], (0.7, 0.15, 0.3), (0.4, 0.3, 0.35),
             roundness=0.4)],
        [{"type": "WENRandomizeTransform", "rotationRangeX": [0, 0], "rotationRangeY": [0, 360],
          "rotationRangeZ": [0, 0], "scaleRangeX": [0.7, 1.6]}, remover(18)], oid="detail_rock")


def effects(M):
    coin_kids, coin_comps = burst("zz_coin", M["coin"], 8, 0.12, 0.9, 0.45, 0.7)
    gem_kids, gem_comps = burst("zz_gem", M["gem"], 10, 0.14, 1.3, 0.6, 0.9, core=M["white"],
                                core_size=0.9)
    crash_kids, crash_comps = burst("zz_crash", M["smoke"], 12, 0.3, 1.8, 1.2, 1.2,
                                    core=M["fire"], core_size=1.3)
    return [
        group("CoinBurst", (0, 0, 0), coin_kids, coin_comps + [{"type": "WENRemoveAfterTime",
                                                                 "removeAfter": 0.6}], oid="fx_coin"),
        group("GemBurst", (0, 0, 0), gem_kids, gem_comps + [{"type": "WENRemoveAfterTime",
                                                              "removeAfter": 0.7}], oid="fx_gem"),
        group("Crash", (0, 0, 0), crash_kids, crash_comps + [{"type": "WENRemoveAfterTime",
                                                               "removeAfter": 1.5}], oid="fx_crash"),
    ]


def car_model(M, i, oid):
    """A small car, its origin on the road under its middle, +z forward."""
    b, r = M["body%d" % i], M["roof%d" % i]
    bus = CARS[i][0] == "Minibus"
    length = 1.2 if bus else 0.95
    body_h = 0.42 if bus else 0.26
    kids = [
        part("Body", "rounded_box", b, (0, 0.13 + body_h / 2, 0), (0.6, body_h, length),
             roundness=0.25),
        part("Cabin", "rounded_box", r, (0, 0.13 + body_h + 0.1, -0.05 if not bus else 0),
             (0.52, 0.2, length * (0.5 if not bus else 0.9)), roundness=0.3),
        part("Screen", "box", M["glass"], (0, 0.13 + body_h + 0.08, length * (0.2 if not bus else 0.44)),
             (0.48, 0.14, 0.03)),
    ]
    if CARS[i][0] == "Taxi":
        kids.append(part("Sign", "box", M["white"], (0, 0.13 + body_h + 0.25, -0.05),
                         (0.22, 0.08, 0.12)))
    wheels = []
    for axle, z in (("F", length * 0.32), ("B", -length * 0.32)):
        for side, x in (("L", -0.3), ("R", 0.3)):
            w = group("Wheel%s%s" % (axle, side), (x, 0.12, z), [
                part("Tyre", "cylinder", M["tyre"], (0, 0, 0), (0.24, 0.08, 0.24), rot=(0, 0, 90))],
                oid="%s_w%s%s" % (oid, axle, side) if axle == "F" else None)
            wheels.append(w)
    return kids + wheels


def vehicle(M, i):
    oid = "car%d" % i
    comps = [
        {"type": "WENPlayer", "speed": SPEED, "turnSpeed": 100,
         "wheels": [{"ref": "%s_wFL" % oid}, {"ref": "%s_wFR" % oid}],
         "deathEffect": {"ref": "fx_crash"},
         "soundTurn": [{"asset": "soundTurn1"}, {"asset": "soundTurn2"}]},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "size": [0.56, 0.5, 0.9], "center": [0, 0.3, 0]},
    ]
    return group(CARS[i][0], (0, 0, 0), car_model(M, i, oid), comps, oid=oid, tag="Player",
                 active=(i == 0))


# ---- screens ----------------------------------------------------------------------------------

def game_canvas():
    return canvas([
        # Behind everything: the whole screen turns the car when pressed.
        obj("TapArea", [stretch(), img(CLEAR),
                        {"type": "EventTrigger", "triggers": [
                            {"eventID": 0, "callback": {"calls": [call("gc", "TurnPlayer")]}}]}]),
    ] + big_text("Score", "0$", (0, -90), (700, 150), 110, WHITE, amin=(0.5, 1), oid="zz_score",
                 comps=[animation({"asset": CLIPS + "pop"})]) + [
        hint("TAP, CLICK OR PRESS ENTER TO TURN", width=1000,
             comps=[{"type": "WENTextByPlatform", "computerText": "CLICK OR PRESS ENTER TO TURN",
                     "mobileText": "TAP TO TURN", "consoleText": "PRESS 'A' TO TURN"}]),
        round_button("Pause", "zz_pause", "II", [call("gc", "Pause")],
                     rect((1, 1), pos=(-100, -100), size=(120, 120)), [0, 0, 0, 0.45], 48),
    ], name="GameCanvas", oid="zz_game")


def message_canvas():
    return canvas([
        obj("Message", [rect((0.5, 0.5), pos=(0, 150), size=(10, 10)),
                        animation({"asset": CLIPS + "message"})], [
            obj("Base", [rect(size=(900, 130)), img([0.1, 0.1, 0.2, 0.75], "builtin/pill", False)],
                [obj("Text", [stretch(), txt("GO!", 70, YELLOW)])])], oid="zz_message"),
    ], name="MessageCanvas", order=5)


def pause_canvas():
    sound = button("Sound", "zz_sound", "SOUND", [call("zz_sound", "ToggleSound")],
                   rect(pos=(-130, -120), size=(230, 100)), BLUE, 40)
    sound["components"].append({"type": "WENToggleSound", "soundObjectTag": "Sound",
                                "volumeKey": "SoundVolume"})
    return canvas([
        obj("Dim", [stretch(), img([0, 0, 0, 0.6])]),
        obj("Base", [rect(size=(820, 620)), img(PANEL, "builtin/panel"),
                     {"type": "WENSelectButton", "selectedButton": {"ref": "zz_resume"}}], [
            obj("Title", [rect((0.5, 1), pos=(0, -90), size=(700, 110)), txt("PAUSED", 84)]),
            button("Resume", "zz_resume", "RESUME", [call("gc", "Unpause")],
                   rect(pos=(0, 40), size=(480, 120)), GREEN, 52),
            sound,
            button("Menu", "zz_pmenu", "MENU", [call("gc", "MainMenu")],
                   rect(pos=(130, -120), size=(230, 100)), GREY, 40),
        ]),
    ], name="PauseCanvas", oid="zz_pausecanvas", order=30)


def end_buttons(prefix):
    return [
        button("Restart", prefix + "_restart", "PLAY AGAIN", [call("gc", "Restart")],
               rect((0.5, 0), pos=(0, 190), size=(520, 120)), GREEN, 50),
        button("Shop", prefix + "_shop", "SHOP", [call("zz_shop", "Show")],
               rect((0.5, 0), pos=(-180, 70), size=(300, 96)), BLUE, 42),
        button("Menu", prefix + "_menu", "MENU", [call("gc", "MainMenu")],
               rect((0.5, 0), pos=(180, 70), size=(300, 96)), GREY, 42),
    ]


def panel_anim(first):
    return {"type": "WENAnimateUI", "introAnimation": {"asset": CLIPS + "panel_in"},
            "playOnEnabled": True}


def car_icon(i, k=1.0):
    """The shop's drawing of car i, from the side."""
    body, roof = CARS[i][1], CARS[i][2]
    bus = CARS[i][0] == "Minibus"

    def S(n, x, y, w, h, c, sp="builtin/rounded"):
        return shape(n, (x * k, y * k), (w * k, h * k), c, sp)
    parts = [S("Body", 0, 0, 300, 90 if not bus else 120, body),
             S("Cabin", -10 if not bus else 0, 70 if not bus else 85, 180 if not bus else 280,
               70, roof),
             S("Window", 20 if not bus else 0, 70 if not bus else 85, 90 if not bus else 240, 44,
               NAVY2),
             S("WheelF", 90, -50, 70, 70, [0.1, 0.1, 0.1, 1], "builtin/circle"),
             S("WheelB", -90, -50, 70, 70, [0.1, 0.1, 0.1, 1], "builtin/circle")]
    return obj("Icon", [rect(pos=(0, 40 * k), size=(320 * k, 200 * k))], parts)


def shop_canvas():
    items = []
    buttons = []
    for i, (name, _, _, price) in enumerate(CARS):
        x = -660 + i * 440
        oid = "zz_item%d" % i
        kids = [car_icon(i, 0.9),
                obj("Name", [rect((0.5, 1), pos=(0, -40), size=(380, 60)), txt(name.upper(), 40)]),
                obj("TextPrice", [rect((0.5, 0), pos=(0, 50), size=(340, 70)),
                                  img([0, 0, 0, 0.5], "builtin/pill", False)],
                    [obj("Label", [stretch(), txt("%d$" % price, 42, YELLOW)])], oid=oid + "_price")]
        b = obj("Item%d" % i, [rect(pos=(x, 10), size=(400, 460)), img(WHITE, "builtin/panel"),
                               button_comp([call("zz_shop", "BuyItem", i)])],
                [obj("Card", [stretch(10), img(CARD, "builtin/panel", False)])] + kids, oid=oid)
        buttons.append(b)
        items.append({"itemButton": {"ref": oid}, "lockState": 1 if price == 0 else 0,
                      "costToUnlock": price, "unlockKey": UNLOCK_KEYS[i]})
    shop = obj("Shop", [stretch(), img([0.04, 0.07, 0.14, 1]),
                        {"type": "WENShop", "moneyText": {"ref": "zz_money"},
                         "moneyTextSuffix": "$", "moneyKey": "Money", "shopItems": items,
                         "currentItemKey": "CurrentPlayer"},
                        {"type": "PanelSwitch"},
                        {"type": "WENSelectButton", "selectedButton": {"ref": "zz_item0"}}], [
        obj("Title", [rect((0.5, 1), pos=(0, -90), size=(900, 110)), txt("GARAGE", 84)]),
        obj("Money", [rect((1, 1), pos=(-260, -90), size=(440, 90)), img(YELLOW, "builtin/pill")],
            [obj("Text", [stretch(), txt("0$", 52, [0.35, 0.2, 0, 1])], oid="zz_money")]),
        obj("Help", [rect((0.5, 0.5), pos=(0, -300), size=(1500, 60)),
                     txt("Pick a car to drive it, or buy it with the money your runs earn.", 34,
                         SOFT, MC, False)]),
        button("Play", "zz_shop_play", "PLAY", [call("gc", "Restart")],
               rect((0.5, 0), pos=(160, 110), size=(380, 120)), GREEN, 52),
        button("Back", "zz_shop_back", "BACK", [call("zz_shop", "Hide")],
               rect((0.5, 0), pos=(-260, 110), size=(340, 110)), GREY, 44),
    ] + buttons, oid="zz_shop", active=False)
    return canvas([shop], name="ShopCanvas", order=40)


# ---- the scene -------------------------------------------------------------------------------

def controller():
    menu = "Menu"
    build_list().index(menu)  # the way out must be a scene of the build list
    return group("GameController", (0, 0, 0), [], [
        {"type": "WENGameController",
         "cameraObject": {"ref": "zz_rig"},
         "playerObjects": [{"ref": "car%d" % i} for i in range(len(CARS))],
         "groundObject": {"ref": "zz_ground"},
         "groundDetails": [{"ref": "detail_tree"}, {"ref": "detail_tree2"},
                           {"ref": "detail_rock"}, {"ref": "detail_tree"}],
         "detailsOffset": 4.0,
         "nextRoadSection": {"ref": "start%d" % (START_TILES - 1)},
         "defaultRoadSize": SIZE,
         "roadStraight": {"ref": "tpl_straight"}, "roadTurn": {"ref": "tpl_turn"},
         "roadSectionLength": [0, 5], "precreateRoads": 20,
         "itemDrops": [{"droppedObject": {"ref": "item_coin"}, "dropChance": 6},
                       {"droppedObject": {"ref": "item_gem"}, "dropChance": 1},
                       {"droppedObject": {"ref": "item_cone"}, "dropChance": 1},
                       {"droppedObject": None, "dropChance": 7}],
         "itemDropOffset": 0.5,
         "scoreText": {"ref": "zz_score"}, "scoreTextSuffix": "$",
         "moneyKey": "Money", "levelUpEveryScore": 500, "levelUpSpeedIncrease": 0.1,
         "levelUpMessages": ["FASTER!", "SPEED UP!", "KEEP GOING!", "WHOA!", "NICE DRIVING!"],
         "messageObject": {"ref": "zz_message"},
         "gameCanvas": {"ref": "zz_game"}, "pauseCanvas": {"ref": "zz_pausecanvas"},
         "gameOverCanvas": {"ref": "zz_over"}, "victoryCanvas": {"ref": "zz_win"},
         "mainMenuLevelName": menu,
         "soundLevelUp": {"asset": "soundLevelUp"}, "soundGameOver": {"asset": "soundGameOver"},
         "soundVictory": {"asset": "soundVictory"}},
        {"type": "AudioSource", "playOnAwake": False}], oid="gc", tag="GameController")


def zigzag_scene():
    M = mats()
    start = [road_tile(M, "Start%d" % i, "start%d" % i, False, (0, 0, i * SIZE), False)
             for i in range(START_TILES)]
    templates = group("Templates", (0, -50, 0), [
        road_tile(M, "RoadStraight", "tpl_straight", False),
        road_tile(M, "RoadTurn", "tpl_turn", True),
        coin(M), gem(M), cone(M),
        tree(M, "Tree", "detail_tree", "leaf", 1.2),
        tree(M, "TreeLight", "detail_tree2", "leaf2", 0.8),
        rock(M),
    ] + effects(M), active=False)
    rig = group("CameraRig", (0, 0, 0), [
        group("Camera", (-7, 14, -7), [], [
            {"type": "Camera", "orthographic": True, "orthographicSize": 6.5,
             "nearClipPlane": 0.3, "farClipPlane": 80, "clearColor": [0.55, 0.8, 0.95, 1]},
            {"type": "AudioListener"}], rot=(48, 45, 0), tag="MainCamera")], oid="zz_rig")
    ground = group("Ground", (0, -3, 0), [], [
        {"type": "MeshFilter", "mesh": "plane"},
        {"type": "MeshRenderer", "materials": [{"asset": M["ground"]}]}], oid="zz_ground")
    ground["scale"] = [60, 1, 60]
    over = result_panel("GameOverCanvas", "zz_over", "GAME OVER", RED, end_buttons("zz_over"),
                        anim=panel_anim("zz_over_restart"))
    win = result_panel("VictoryCanvas", "zz_win", "YOU WIN!", GREEN, end_buttons("zz_win"),
                       anim=panel_anim("zz_win_restart"))
    return {"objects": [
        obj("Sun", [{"type": "Light", "color": [1, 0.96, 0.88, 1], "intensity": 1.15}],
            rotation=[55, -30, 0]),
        obj("RenderSettings", [{"type": "SceneRenderSettings",
                                "ambientLight": [0.55, 0.58, 0.65, 1], "fog": False}]),
        controller(),
        obj("Music", [{"type": "AudioSource", "clip": {"asset": "gameBG2"}, "loop": True,
                       "playOnAwake": True, "volume": 0.5}], tag="Sound"),
        rig, ground,
    ] + start + [vehicle(M, i) for i in range(len(CARS))] + [
        templates,
        event_system("zz_resume"),
        game_canvas(), message_canvas(), pause_canvas(), over, win, shop_canvas(),
    ]}


def write_zigzag():
    write_mode_clips()
    write(build_list().file("ZIGZAG"), zigzag_scene())
