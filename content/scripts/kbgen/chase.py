"""The police-chase scene: a getaway car seen from high above on an endless
asphalt lot, police cars spawned in a ring around it closing in, barrels and
road blocks in the way, cash and repair kits to pick up. Its screens: the car
shop first (the car on a turntable under its own camera, four stat bars, the
price or "GO!"), then the score, the health bar, the minimap, the pause card
and the "BUSTED" card.

What must stay true: the ground is on the layer named "Ground" (rays for the
ground only see that layer); car templates carry the names that are their
lock keys in the stored settings, and the first one is owned from the start;
every spawned object removes itself after a while, so an endless chase keeps
a bounded number of objects; the way out loads the scene named "Menu".
"""
from .build_list import build_list
from .common import *
from .mode_parts import *

GROUND_LAYER = 8
GROUND_MASK = 1 << GROUND_LAYER
STAND = (1000, 0, 1000)  # the shop's turntable, far from the chase

# name (= lock key), body, stripe, price, speed, rotateSpeed, health, damage
CARS = [
    ("Getaway Coupe", [0.85, 0.15, 0.12, 1], [0.98, 0.98, 0.95, 1], 0, 10, 200, 10, 1),
    ("Street Racer", [0.1, 0.75, 0.35, 1], [0.05, 0.05, 0.06, 1], 800, 12, 230, 8, 1),
    ("Muscle Car", [0.95, 0.6, 0.05, 1], [0.05, 0.05, 0.06, 1], 2000, 11, 190, 14, 2),
    ("Armoured Van", [0.25, 0.27, 0.3, 1], [0.95, 0.8, 0.1, 1], 4000, 9, 160, 24, 3),
]


def mats():
    m = {
        "ground": material("qrv_ground", [0.5, 0.52, 0.55, 1], 0.1,
                           texture={"texture": "builtin/asphalt", "offset": [0, 0],
                                    "scale": [96, 96]}),
        "tyre": material("qrv_tyre", [0.07, 0.07, 0.08, 1], 0.1),
        "rim": material("qrv_rim", [0.75, 0.77, 0.8, 1], 0.8),
        "glass": material("qrv_glass", [0.12, 0.18, 0.26, 1], 0.95),
        "police": material("qrv_police", [0.95, 0.96, 0.98, 1], 0.6),
        "police_dark": material("qrv_police_dark", [0.06, 0.08, 0.16, 1], 0.5),
        "siren_red": material("qrv_siren_red", [1, 0.1, 0.1, 1], 0.3, emission=[0.9, 0.05, 0.05]),
        "siren_blue": material("qrv_siren_blue", [0.1, 0.3, 1, 1], 0.3, emission=[0.05, 0.2, 0.95]),
        "light": material("qrv_headlight", [1, 0.97, 0.85, 1], 0.3, emission=[1, 0.95, 0.8]),
        "barrel": material("qrv_barrel", [0.85, 0.2, 0.1, 1], 0.4),
        "stripe": material("qrv_stripe", [0.98, 0.98, 0.98, 1], 0.3),
        "block": material("qrv_block", [1.0, 0.75, 0.1, 1], 0.3),
        "cash": material("qrv_cash", [0.25, 0.75, 0.3, 1], 0.3, emission=[0.05, 0.3, 0.08]),
        "repair": material("qrv_repair", [0.95, 0.95, 0.95, 1], 0.4, emission=[0.3, 0.3, 0.3]),
        "cross": material("qrv_cross", [0.9, 0.12, 0.12, 1], 0.3, emission=[0.5, 0.02, 0.02]),
        "fire": material("qrv_fire", [1.0, 0.55, 0.1, 1], 0.2, emission=[0.9, 0.4, 0.05]),
        "smoke": material("qrv_smoke", [0.25, 0.25, 0.27, 1], 0.1),
        "spark": material("qrv_spark", [1, 0.9, 0.4, 1], 0.2, emission=[1, 0.8, 0.3]),
        "bar_back": material("qrv_bar_back", [0.1, 0.1, 0.1, 1], 0.1),
        "bar_red": material("qrv_bar_red", [0.9, 0.15, 0.1, 1], 0.1, emission=[0.5, 0.05, 0.02]),
        "stand": material("qrv_stand", [0.22, 0.25, 0.32, 1], 0.6),
        "stand_ring": material("qrv_stand_ring", [1.0, 0.58, 0.1, 1], 0.5, emission=[0.4, 0.2, 0]),
        "paint": material("qrv_paint", [0.95, 0.95, 0.92, 1], 0.1),
    }
    for i, car in enumerate(CARS):
        m["body%d" % i] = material("qrv_car%d" % i, car[1], 0.7)
        m["stripe%d" % i] = material("qrv_car%d_stripe" % i, car[2], 0.5)
    return m


def remove_after(seconds):
    return {"type": "QRVRemoveAfterTime", "removeAfterTime": seconds}


def marker(color, size=26, order=0):
    return {"type": "MinimapMarker", "icon": "builtin/circle", "color": color, "iconSize": size,
            "order": order}


# ---- cars -------------------------------------------------------------------------------

def car_body(M, body, stripe, van=False, police=False):
    """A car from boxes: origin on the ground under its middle, +z forward,
    about 2 wide and 4 long. Returns the parts under the chassis."""
    h = 1.1 if van else 0.7
    parts = [
        part("Body", "rounded_box", body, (0, 0.35 + h / 2, 0), (1.9, h, 4.0), roundness=0.18),
        part("Cabin", "rounded_box", M["glass"] if not van else body,
             (0, 0.35 + h + 0.3, -0.3 if not van else -0.2), (1.6, 0.6, 2.0 if not van else 3.2),
             roundness=0.25),
        part("Roof", "rounded_box", body if not police else M["police"],
             (0, 0.35 + h + 0.62, -0.35 if not van else -0.2), (1.5, 0.08, 1.6 if not van else 3.0),
             roundness=0.3),
        part("LampL", "box", M["light"], (-0.65, 0.35 + h * 0.6, 2.0), (0.4, 0.18, 0.05)),
        part("LampR", "box", M["light"], (0.65, 0.35 + h * 0.6, 2.0), (0.4, 0.18, 0.05)),
    ]
    if police:
        parts += [part("Doors", "box", M["police_dark"], (0, 0.35 + h * 0.45, -0.1),
                       (1.94, h * 0.5, 1.8)),
                  part("SirenRed", "box", M["siren_red"], (-0.35, 0.35 + h + 0.76, -0.35),
                       (0.6, 0.18, 0.3)),
                  part("SirenBlue", "box", M["siren_blue"], (0.35, 0.35 + h + 0.76, -0.35),
                       (0.6, 0.18, 0.3))]
        parts[-2]["components"].append({"type": "QRVAnimateColors", "emission": True,
                                         "changeTime": 0.25,
                                         "colorList": [[1, 0.1, 0.1, 1], [0.2, 0, 0, 1]]})
        parts[-1]["components"].append({"type": "QRVAnimateColors", "emission": True,
                                         "changeTime": 0.25,
                                         "colorList": [[0, 0.05, 0.2, 1], [0.1, 0.3, 1, 1]]})
    else:
        parts.append(part("Stripe", "box", stripe, (0, 0.35 + h + 0.005, 0.9), (0.4, 0.02, 2.1)))
    return parts


def wheels(M, oid):
    out, refs = [], []
    for axle, z in (("F", 1.35), ("B", -1.35)):
        for side, x in (("L", -0.95), ("R", 0.95)):
            wid = "%s_w%s%s" % (oid, axle, side)
            out.append(group("Wheel%s%s" % (axle, side), (x, 0.38, z), [
                group("WheelObject", (0, 0, 0), [
                    part("Tyre", "cylinder", M["tyre"], (0, 0, 0), (0.76, 0.32, 0.76),
                         rot=(0, 0, 90)),
                    part("Rim", "cylinder", M["rim"], (0, 0, 0), (0.42, 0.34, 0.42),
                         rot=(0, 0, 90))])], oid=wid))
            refs.append({"ref": wid})
    return out, refs


def no_shadow(o):
    """The part casts no shadow: a bar floating over a car is read, not lit."""
    for c in o["components"]:
        if c["type"] == "MeshRenderer":
            c["castShadows"] = False
    return o


def health_bar(M, oid):
    """A bar over the car, in the world: "HealthBar/Empty/Full" is stretched
    from its left end to the health left."""
    return group("HealthBar", (0, 2.2, 2.6), [
        group("Empty", (0, 0, 0), [
            no_shadow(part("Back", "box", M["bar_back"], (0, 0, 0), (2.2, 0.25, 0.05))),
            group("Full", (-1.05, 0, -0.03), [
                no_shadow(part("Fill", "box", M["bar_red"], (1.05, 0, 0), (2.1, 0.18, 0.05)))],
                oid=oid + "_full")])], oid=oid + "_bar")


def car(M, oid, name, body, stripe, stats, police=False, van=False, extra=None):
    speed, turn, health, damage = stats
    wheel_objs, wheel_refs = wheels(M, oid)
    chassis = group("Chassis", (0, 0, 0), car_body(M, body, stripe, van, police), oid=oid + "_chassis")
    base = group("Base", (0, 0, 0), [chassis] + wheel_objs)
    comps = [
        {"type": "QRVCar", "health": health, "speed": speed, "rotateSpeed": turn, "damage": damage,
         "hurtDelay": 1.0 if not police else 2.0, "chassis": {"ref": oid + "_chassis"},
         "wheels": wheel_refs, "frontWheels": 2, "healthBar": {"ref": oid + "_bar"},
         "healthBarFill": {"ref": oid + "_full"}, "driftAngle": 20, "leanAngle": 6,
         "speedVariation": 2 if police else 0, "chaseAngleRange": [0, 30],
         "hitEffect": {"ref": "fx_sparks"}, "deathEffect": {"ref": "fx_wreck"},
         "detectAngle": 2, "detectDistance": 5},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "isTrigger": True, "size": [1.9, 1.4, 4.0], "center": [0, 0.8, 0]},
    ] + (extra or [])
    return group(name, (0, 0, 0), [base, health_bar(M, oid)], comps, oid=oid)


def player_cars(M):
    out = []
    for i, (name, _, _, _, speed, turn, health, damage) in enumerate(CARS):
        out.append(car(M, "car%d" % i, name, M["body%d" % i], M["stripe%d" % i],
                       (speed, turn, health, damage), van=name == "Armoured Van",
                       extra=[marker([1, 1, 1, 1], 34, 2)]))
    return out


def police_car(M):
    return car(M, "police", "PoliceCar", M["police"], M["police"], (9, 140, 3, 1), police=True,
               extra=[marker([0.2, 0.45, 1, 1], 26, 1), remove_after(45)])


# ---- obstacles, items, effects ------------------------------------------------------------

def barrel(M):
    return group("Barrel", (0, 0, 0), [
        part("Drum", "cylinder", M["barrel"], (0, 0.6, 0), (0.9, 1.2, 0.9)),
        part("Ring1", "cylinder", M["stripe"], (0, 0.35, 0), (0.93, 0.08, 0.93)),
        part("Ring2", "cylinder", M["stripe"], (0, 0.85, 0), (0.93, 0.08, 0.93))],
        [{"type": "QRVObstacle", "damage": 2, "removeOnHit": True,
          "hitEffect": {"ref": "fx_blast"}},
         {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.45, "height": 1.2,
          "center": [0, 0.6, 0]},
         marker([1, 0.4, 0.1, 1], 16), remove_after(25)], oid="obs_barrel")


def roadblock(M):
    bars = []
    for i in range(5):
        bars.append(part("Stripe%d" % i, "box", M["stripe"] if i % 2 else M["block"],
                         (-1.6 + i * 0.8, 0.8, 0), (0.8, 0.35, 0.2)))
    return group("Roadblock", (0, 0, 0), bars + [
        part("LegL", "box", M["stripe"], (-1.5, 0.4, 0), (0.12, 0.8, 0.5)),
        part("LegR", "box", M["stripe"], (1.5, 0.4, 0), (0.12, 0.8, 0.5))],
        [{"type": "QRVObstacle", "damage": 3, "removeOnHit": True,
          "hitEffect": {"ref": "fx_blast"}},
         {"type": "BoxCollider", "isTrigger": True, "size": [4, 1.2, 0.5], "center": [0, 0.6, 0]},
         marker([1, 0.8, 0.1, 1], 16), remove_after(25)], oid="obs_block")


def cash(M):
    return group("Cash", (0, 0, 0), [
        part("Stack", "box", M["cash"], (0, 0.35, 0), (0.9, 0.3, 0.5)),
        part("Band", "box", M["stripe"], (0, 0.35, 0), (0.2, 0.32, 0.52)),
        part("Stack2", "box", M["cash"], (0.15, 0.68, 0.05), (0.9, 0.3, 0.5), rot=(0, 20, 0))],
        [{"type": "QRVItem", "touchFunction": "ChangeScore", "functionParameter": 100,
          "functionTarget": "GameController", "pickupEffect": {"ref": "fx_cash"}},
         {"type": "RotateAlways", "speed": 3},
         {"type": "SphereCollider", "isTrigger": True, "radius": 1.0, "center": [0, 0.5, 0]},
         marker([0.3, 1, 0.4, 1], 18), remove_after(20)], oid="item_cash")


def repair(M):
    return group("Repair", (0, 0, 0), [
        part("Box", "rounded_box", M["repair"], (0, 0.5, 0), (0.9, 0.9, 0.9), roundness=0.2),
        part("CrossH", "box", M["cross"], (0, 0.5, 0), (0.95, 0.25, 0.6)),
        part("CrossV", "box", M["cross"], (0, 0.5, 0), (0.6, 0.25, 0.95))],
        [{"type": "QRVItem", "touchFunction": "ChangeHealth", "functionParameter": 3,
          "functionTarget": "GameController", "pickupEffect": {"ref": "fx_heal"}},
         {"type": "RotateAlways", "speed": 2},
         {"type": "SphereCollider", "isTrigger": True, "radius": 1.0, "center": [0, 0.5, 0]},
         marker([1, 1, 1, 1], 18), remove_after(20)], oid="item_repair")


def effects(M):
    def fx(name, oid, kids_comps, seconds, sound=None, pitch=(0.9, 1.1)):
        kids, comps = kids_comps
        comps = comps + [remove_after(seconds)]
        if sound:
            comps.append({"type": "QRVPlaySound", "sound": {"asset": sound},
                          "pitchRange": list(pitch), "soundSourceTag": "GameController"})
        return group(name, (0, 0, 0), kids, comps, oid=oid)
    return [
        fx("Sparks", "fx_sparks", burst("qrv_sparks", M["spark"], 6, 0.15, 1.4, 0.35, 0.8), 0.4,
           "Brake", (1.2, 1.5)),
        fx("Wreck", "fx_wreck", burst("qrv_wreck", M["smoke"], 14, 0.45, 3.5, 1.3, 2.0,
                                      core=M["fire"], core_size=4.5), 1.5, "CarHitAlarm"),
        fx("Blast", "fx_blast", burst("qrv_blast", M["fire"], 10, 0.3, 2.2, 0.7, 1.2,
                                      core=M["smoke"], core_size=2.4), 0.8, "Thunder",
           (1.6, 2.0)),
        fx("CashBurst", "fx_cash", burst("qrv_cash", M["cash"], 8, 0.25, 1.6, 0.5, 1.4), 0.6,
           "singleCoinsSound"),
        fx("HealBurst", "fx_heal", burst("qrv_heal", M["repair"], 8, 0.25, 1.6, 0.6, 1.6,
                                         core=M["cross"], core_size=1.6), 0.7, "soundLevelUp"),
        fx("Unlock", "fx_unlock", burst("qrv_unlock", M["spark"], 12, 0.3, 3.0, 0.8, 2.0,
                                        core=M["stand_ring"], core_size=3.0), 0.9, "soundVictory",
           (1, 1)),
    ]


# ---- screens -----------------------------------------------------------------------------

def game_canvas():
    wheel = obj("SteeringWheel", [rect((0, 0), pos=(260, 230), size=(380, 380)),
                                  img([1, 1, 1, 0.01]),
                                  {"type": "Slider", "minValue": -1, "maxValue": 1, "value": 0}], [
        obj("Wheel", [rect(size=(360, 360)), img([0.1, 0.1, 0.12, 0.8], "builtin/ring", False)], [
            obj("Spoke", [rect(size=(300, 40)), img([0.1, 0.1, 0.12, 0.8], "builtin/rounded",
                                                    False)])])], oid="qrv_wheel", active=False)
    return canvas([
    ] + big_text("Score", "0", (0, -90), (600, 150), 110, WHITE, amin=(0.5, 1), oid="qrv_score",
                 comps=[animation({"asset": CLIPS + "pop"})]) + [
        hint("STEER: LEFT / RIGHT, A / D, OR HOLD EITHER SIDE OF THE SCREEN", pos=(-150, 60),
             width=1250, size=30),
        wheel,
        round_button("Pause", "qrv_pause", "II", [call("gc", "Pause", "true", component="QRVGameController")],
                     rect((1, 1), pos=(-100, -100), size=(120, 120)), [0, 0, 0, 0.45], 48),
    ], name="GameCanvas", oid="qrv_game")


def health_canvas():
    return canvas([
        obj("HealthCanvas", [rect((0, 1), pos=(330, -90), size=(520, 90)),
                             animation({"asset": CLIPS + "pop"})], [
            obj("Back", [stretch(), img([0, 0, 0, 0.55], "builtin/pill", False)]),
            obj("Full", [rect((0, 0.5), pos=(60, 0), size=(420, 40), pivot=(0, 0.5)),
                         img(RED, "", False, imageType=3, fillMethod=0, fillAmount=1)]),
            obj("Heart", [rect((0, 0.5), pos=(45, 0), size=(70, 70)),
                          img(RED, "builtin/circle", False)],
                [obj("Plus", [stretch(), txt("+", 56)])]),
            obj("Text", [rect((1, 0.5), pos=(-60, 0), size=(100, 70)), txt("10", 44)]),
        ], oid="qrv_health", active=False),
    ], name="HealthCanvas", order=2)


def pause_canvas():
    def audio_button(name, oid, label, op, x, color):
        b = button(name, oid, label, [call(oid, op)], rect(pos=(x, -120), size=(300, 100)),
                   color, 36)
        b["components"].append({"type": "QRVAudioControl"})
        b["children"][-1]["name"] = "Text"
        return b
    return canvas([
        obj("Dim", [stretch(), img([0, 0, 0, 0.6])]),
        obj("Base", [rect(size=(900, 640)), img(PANEL, "builtin/panel"),
                     {"type": "QRVSelectButton", "selectedButton": {"ref": "qrv_resume"}}], [
            obj("Title", [rect((0.5, 1), pos=(0, -90), size=(700, 110)), txt("PAUSED", 84)]),
            button("Resume", "qrv_resume", "RESUME", [call("gc", "Unpause")],
                   rect(pos=(0, 50), size=(480, 120)), GREEN, 52),
            audio_button("Music", "qrv_music", "MUSIC:ON", "ToggleMusic", -170, BLUE),
            audio_button("Sound", "qrv_sound", "SOUND:ON", "ToggleSound", 170, BLUE),
            button("Menu", "qrv_pmenu", "MENU", [call("gc", "MainMenu")],
                   rect((0.5, 0), pos=(0, 70), size=(300, 90)), GREY, 40),
        ]),
    ], name="PauseCanvas", oid="qrv_pausecanvas", order=30)


def over_canvas():
    return result_panel("GameOverCanvas", "qrv_over", "BUSTED!", RED, [
        button("Restart", "qrv_restart", "DRIVE AGAIN", [call("gc", "Restart")],
               rect((0.5, 0), pos=(-180, 110), size=(460, 120)), GREEN, 46),
        button("Menu", "qrv_menu", "MENU", [call("gc", "MainMenu")],
               rect((0.5, 0), pos=(250, 110), size=(300, 110)), GREY, 42),
    ], extra=[obj("Money", [rect(pos=(0, -110), size=(900, 60)),
                            txt("Your score joins your money for new cars.", 34, SOFT, MC,
                                False)])],
        anim={"type": "QRVAnimateUI", "introAnimation": {"asset": CLIPS + "panel_in"},
              "playOnEnabled": True})


def stat_bar(name, y):
    label = {"RotateSpeed": "HANDLING"}.get(name, name.upper())
    return obj(name, [rect((0, 1), pos=(290, y), size=(540, 70))], [
        obj("Label", [rect((0, 0.5), pos=(90, 0), size=(180, 60)), txt(label, 30, SOFT, MR)]),
        obj("Back", [rect((0, 0.5), pos=(195, 0), size=(260, 28), pivot=(0, 0.5)),
                     img([0, 0, 0, 0.5], "builtin/pill", False)]),
        obj("Full", [rect((0, 0.5), pos=(195, 0), size=(260, 28), pivot=(0, 0.5)),
                     img(ORANGE, "", False, imageType=3, fillMethod=0, fillAmount=0.5)]),
        obj("Text", [rect((0, 0.5), pos=(500, 0), size=(80, 60)), txt("0", 32)]),
    ])


def shop_canvas():
    items = [{"itemIcon": {"ref": "car%d" % i}, "lockState": 1 if c[3] == 0 else 0,
              "price": c[3]} for i, c in enumerate(CARS)]
    shop = obj("Shop", [stretch(), img([0, 0, 0, 0], raycast=False),
                        {"type": "QRVShop", "gameController": {"ref": "gc"},
                         "moneyText": {"ref": "qrv_money"}, "priceText": {"ref": "qrv_price"},
                         "moneySign": "$", "moneyKey": "Money", "currentItemKey": "CurrentCar",
                         "items": items, "unlockEffect": {"ref": "fx_unlock"},
                         "buttonNextItem": {"ref": "qrv_next"}, "buttonPrevItem": {"ref": "qrv_prev"},
                         "buttonSelectItem": {"ref": "qrv_select"},
                         "shopCamera": {"ref": "qrv_shopcam"}, "itemIconPosition": {"ref": "qrv_stand"},
                         "itemSpinSpeed": 40}], [
        obj("Title", [rect((0.5, 1), pos=(0, -80), size=(1000, 110)), txt("CHOOSE YOUR RIDE", 72)]),
        obj("Money", [rect((1, 1), pos=(-260, -80), size=(440, 90)), img(YELLOW, "builtin/pill")],
            [obj("Text", [stretch(), txt("0$", 52, [0.35, 0.2, 0, 1])], oid="qrv_money")]),
        obj("Base", [rect((0, 0.5), pos=(320, -40), size=(600, 400)),
                     img([0.04, 0.07, 0.14, 0.8], "builtin/panel", False)], [
            obj("Stats", [stretch()], [stat_bar("Speed", -70), stat_bar("RotateSpeed", -160),
                                       stat_bar("Health", -250), stat_bar("Damage", -340)])]),
        button("Prev", "qrv_prev", "<", [call("qrv_shop", "ChangeItem", -1)],
               rect((0.5, 0), pos=(-340, 140), size=(140, 130)), GREY, 70),
        button("Next", "qrv_next", ">", [call("qrv_shop", "ChangeItem", 1)],
               rect((0.5, 0), pos=(340, 140), size=(140, 130)), GREY, 70),
        button("Select", "qrv_select", "GO!", [call("qrv_shop", "SelectItem")],
               rect((0.5, 0), pos=(0, 140), size=(460, 140)), GREEN, 64, label_id="qrv_price"),
        button("Menu", "qrv_shop_menu", "MENU", [call("gc", "MainMenu")],
               rect((0, 0), pos=(200, 90), size=(260, 100)), GREY, 40),
    ], oid="qrv_shop", active=False)
    return canvas([shop], name="ShopCanvas", order=40)


# ---- the scene ---------------------------------------------------------------------------

def controller():
    build_list().index("Menu")
    return group("GameController", (0, 0, 0), [], [
        {"type": "QRVGameController", "cameraHolder": {"ref": "qrv_rig"},
         "miniMap": {"ref": "qrv_minimap"}, "cameraRotate": 0,
         "playerObject": {"ref": "car0"}, "groundObject": {"ref": "qrv_ground"},
         "groundLayer": GROUND_MASK, "groundTextureSpeed": -0.4, "startDelay": 1.0,
         "readyGoEffect": {"ref": "fx_readygo"}, "scorePerSecond": 1,
         "scoreText": {"ref": "qrv_score"}, "moneyKey": "Money",
         "shopMenu": {"ref": "qrv_shop"}, "steeringWheel": {"ref": "qrv_wheel"},
         "gameCanvas": {"ref": "qrv_game"}, "healthCanvas": {"ref": "qrv_health"},
         "pauseCanvas": {"ref": "qrv_pausecanvas"}, "gameOverCanvas": {"ref": "qrv_over"},
         "mainMenuLevelName": "Menu", "soundGameOver": {"asset": "soundGameOver"}},
        {"type": "QRVSpawnAroundObject", "spawnAroundTag": "Player", "groundLayer": GROUND_MASK,
         "spawnGroups": [
             {"spawnObjects": [{"ref": "police"}], "spawnRate": 4, "spawnRateCount": 2,
              "spawnObjectDistance": [22, 28]},
             {"spawnObjects": [{"ref": "obs_barrel"}, {"ref": "obs_block"}, {"ref": "obs_barrel"}],
              "spawnRate": 0.7, "spawnObjectDistance": [16, 28]},
             {"spawnObjects": [{"ref": "item_cash"}, {"ref": "item_cash"}, {"ref": "item_repair"},
                               {"ref": "item_cash"}], "spawnRate": 1.5,
              "spawnObjectDistance": [10, 22]}]},
        {"type": "AudioSource", "playOnAwake": False}], oid="gc", tag="GameController")


def ready_go():
    return canvas([
        obj("Ready", [rect(pos=(0, 120), size=(900, 200)), txt("READY?", 120, YELLOW)]),
        obj("Go", [rect(pos=(0, 120), size=(900, 220)), txt("GO!", 160, GREEN)]),
    ], name="ReadyGo", comps=[animation({"asset": CLIPS + "ready_go"}, auto=True),
                              remove_after(1.6)], oid="fx_readygo", order=10)


def shop_stage(M):
    return group("ShopStage", STAND, [
        part("Turntable", "cylinder", M["stand"], (0, -0.15, 0), (9, 0.3, 9)),
        part("Ring", "cylinder", M["stand_ring"], (0, -0.2, 0), (9.6, 0.2, 9.6)),
        part("Floor", "plane", M["police_dark"], (0, -0.35, 0), (80, 1, 80)),
        group("Stand", (0, 0, 0), oid="qrv_stand"),
        group("ShopCamera", (0, 0, 0), [
            group("Lens", (6.5, 4.2, -9.5), [], [
                {"type": "Camera", "fieldOfView": 40, "depth": 5, "nearClipPlane": 0.3,
                 "farClipPlane": 120, "clearColor": [0.04, 0.06, 0.12, 1]}], rot=(18, -34, 0)),
            ], oid="qrv_shopcam", active=False),
    ])


def chase_scene():
    M = mats()
    templates = group("Templates", (0, -200, 0), player_cars(M) + [
        police_car(M), barrel(M), roadblock(M), cash(M), repair(M)] + effects(M) + [ready_go()],
        active=False)
    rig = group("CameraRig", (0, 0, 0), [
        group("Shake", (0, 0, 0), [
            group("Camera", (0, 30, -14), [], [
                {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 150,
                 "clearColor": [0.3, 0.32, 0.36, 1]},
                {"type": "AudioListener"}], rot=(64, 0, 0), tag="MainCamera")],
            [animation({"asset": CLIPS + "shake"})])], oid="qrv_rig")
    # The ground follows the car; its top is at height 0. The texture repeats
    # every 2.5 units (240 / 96), which the controller's texture offset of
    # -0.4 per unit cancels, so the asphalt stays put under the moving plane.
    ground = group("Ground", (0, 0, 0), [], [
        {"type": "MeshFilter", "mesh": "plane"},
        {"type": "MeshRenderer", "materials": [{"asset": M["ground"]}]},
        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, -0.5, 0]}], oid="qrv_ground",
        layer=GROUND_LAYER)
    ground["scale"] = [240, 1, 240]
    minimap = group("MiniMap", (0, 0, 0), [], [
        {"type": "MinimapView", "target": {"ref": "qrv_minimap"}, "size": 45, "height": 80,
         "followRotation": False, "backgroundColor": [0.12, 0.13, 0.16, 1],
         "viewport": [0.78, 0.05, 0.2, 0.32]}], oid="qrv_minimap", active=False)
    return {"objects": [
        obj("Sun", [{"type": "Light", "color": [1, 0.95, 0.86, 1], "intensity": 1.1}],
            rotation=[58, -25, 0]),
        obj("RenderSettings", [{"type": "SceneRenderSettings",
                                "ambientLight": [0.5, 0.52, 0.58, 1], "fog": False}]),
        controller(),
        obj("Music", [{"type": "AudioSource", "clip": {"asset": "gameBG1"}, "loop": True,
                       "playOnAwake": True, "volume": 0.45}], tag="Music"),
        rig, ground, minimap, shop_stage(M), templates,
        event_system("qrv_select"),
        game_canvas(), health_canvas(), pause_canvas(), over_canvas(), shop_canvas(),
    ]}


def write_chase():
    write(build_list().file("PoliceChase"), chase_scene())
