#!/usr/bin/env python3
"""Writes the game's front-end content: the first scene, the menu scene, the
placeholder level scenes, the build list, the vehicle data and bus models, their
materials and the asset catalog.

The scene files are long and regular (fifteen level tiles, six mode cards, six
buses), so they are made here rather than by hand. Run it from the repository
root after changing the layout:  python3 content/scripts/make_menus.py

What must stay true: every id is unique within its file, panels that the menu's
panel manager switches start hidden, and the objects that the headless scripts
and tests name keep their names.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# ---- palette ------------------------------------------------------------------
NAVY = [0.05, 0.09, 0.17, 1]
NAVY2 = [0.09, 0.15, 0.27, 1]
PANEL = [0.11, 0.18, 0.31, 0.97]
CARD = [0.16, 0.25, 0.41, 1]
ORANGE = [1.0, 0.58, 0.1, 1]
YELLOW = [1.0, 0.82, 0.18, 1]
GREEN = [0.2, 0.74, 0.36, 1]
RED = [0.86, 0.24, 0.22, 1]
BLUE = [0.18, 0.5, 0.92, 1]
GREY = [0.36, 0.42, 0.52, 1]
WHITE = [1, 1, 1, 1]
SOFT = [0.78, 0.84, 0.93, 1]
DIM = [0, 0, 0, 0.72]
CLEAR = [1, 1, 1, 0]

# Text alignment numbers of the UI toolkit.
UL, UC, UR, ML, MC, MR, LL, LC, LR = range(9)


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin),
            "anchorMax": list(amax if amax else amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def img(color, sprite="", raycast=True, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
        if sprite in ("builtin/rounded", "builtin/panel", "builtin/button", "builtin/pill"):
            c["imageType"] = 1  # sliced
    c.update(extra)
    return c


def txt(text, size=40, color=WHITE, align=MC, bold=True, **extra):
    c = {"type": "Text", "text": text, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False, "font": "bold" if bold else ""}
    c.update(extra)
    return c


def obj(name, comps, children=None, oid=None, active=True, **extra):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    o["components"] = comps
    if children:
        o["children"] = children
    o.update(extra)
    return o


def call(target, op, arg="", component="", objarg=None, dynamic=False, path=""):
    c = {"operation": op}
    if target:
        c["target"] = {"ref": target}
    if path:
        c["targetPath"] = path
    if component:
        c["component"] = component
    if arg != "":
        c["argument"] = str(arg)
    if objarg:
        c["objectArgument"] = {"ref": objarg}
    if dynamic:
        c["dynamic"] = True
    return c


def button_comp(calls, graphic=None):
    b = {"type": "Button", "onClick": {"calls": calls},
         "highlightedColor": [1.0, 0.93, 0.75, 1], "selectedColor": [1.0, 0.9, 0.62, 1],
         "pressedColor": [0.75, 0.75, 0.75, 1]}
    if graphic:
        b["targetGraphic"] = {"ref": graphic}
    return b


def button(name, oid, label, calls, r, color=ORANGE, size=44, sprite="builtin/button",
           label_color=WHITE, extra_children=None, active=True, label_id=None):
    """A rounded button with a centred label; the image is the tinted graphic."""
    gid = oid + "_g"
    children = [obj("Label", [stretch(), txt(label, size, label_color)], oid=label_id)]
    if extra_children:
        children = extra_children + children
    return obj(name, [r, dict(img(color, sprite), ), button_comp(calls)], children, oid=oid,
               active=active)


def glow(name, pos, size, amin=(0.5, 0.5), color=YELLOW):
    """A soft halo that breathes behind a call to action (alpha back and forth)."""
    return obj(name, [rect(amin, pos=pos, size=size), img(color, "builtin/button", False),
                      {"type": "UITweenAnimationHandler", "EnableAlpha": True,
                       "_alpha": {"Start": 0.15, "End": 0.75, "time": 0.9, "delay": 0.2,
                                  "easeType": "InOutSine"}}])


def icon_button(name, oid, glyph, caption, calls, r, color=BLUE):
    """A round button with a glyph and a caption under it (rate, more games)."""
    return obj(name, [r, img(color, "builtin/circle"), button_comp(calls)], [
        obj("Glyph", [stretch(), txt(glyph, 54)]),
        obj("Caption", [rect((0.5, 0), pos=(0, -30), size=(190, 36)), txt(caption, 24, SOFT)]),
    ], oid=oid)


def window(name, oid, title, w, h, children, comps=None, active=False, title_color=ORANGE):
    """A pop-up: a full-screen dimmer that blocks the panels beneath, a window
    with a title ribbon."""
    body = obj("Window", [rect(size=(w, h)), img(PANEL, "builtin/panel")], [
        obj("Ribbon", [rect((0.5, 1), pos=(0, 0), size=(w * 0.62, 92)),
                       img(title_color, "builtin/pill")], [
            obj("Title", [stretch(), txt(title, 46)], oid=oid + "_title")]),
    ] + children)
    return obj(name, [stretch(), img(DIM)] + (comps or []), [body], oid=oid, active=active)


def coin_icon(size=56, pos=(0, 0), amin=(0.5, 0.5)):
    return obj("CoinIcon", [rect(amin, pos=pos, size=(size, size)),
                            img(YELLOW, "builtin/circle", False)], [
        obj("Rim", [stretch(size * 0.12), img([0.93, 0.62, 0.08, 1], "builtin/ring", False)]),
        obj("Mark", [stretch(), txt("$", int(size * 0.55), [0.6, 0.35, 0.02, 1])])])


def padlock(size=70, pos=(0, 0), color=WHITE):
    """A padlock drawn from shapes: a ring shackle over a rounded body."""
    return obj("Padlock", [rect(pos=pos, size=(size, size * 1.2))], [
        obj("Shackle", [rect((0.5, 1), pos=(0, -size * 0.3), size=(size * 0.7, size * 0.7)),
                        img(color, "builtin/ring", False)]),
        obj("Body", [rect((0.5, 0), pos=(0, size * 0.34), size=(size, size * 0.68)),
                     img(color, "builtin/rounded", False)]),
        obj("Hole", [rect((0.5, 0), pos=(0, size * 0.36), size=(size * 0.16, size * 0.3)),
                     img(NAVY, "builtin/pill", False)]),
    ])


def event_system(first):
    """Keyboard and pad navigation through the interface buttons of the input
    bindings (arrows or d-pad move, Return or the pad's A presses)."""
    return obj("EventSystem", [{"type": "EventSystem", "firstSelected": {"ref": first},
                                "upButton": "UIUp", "downButton": "UIDown",
                                "leftButton": "UILeft", "rightButton": "UIRight",
                                "submitButton": "UISubmit"}])


def canvas(children, name="Canvas", comps=None, oid=None, order=0):
    return obj(name, [{"type": "RectTransform"},
                      {"type": "Canvas", "referenceResolution": [1920, 1080],
                       "matchWidthOrHeight": 0.5, "sortingOrder": order}] + (comps or []),
               children, oid=oid)


def ui_camera(color):
    return obj("UICamera", [{"type": "Camera", "clearColor": color}], tag="MainCamera",
               position=[0, 1, -10])


# ---- the first scene -------------------------------------------------------------

def privacy_panel(oid, prefix):
    """The privacy notice: its answer is recorded before anything else loads."""
    return obj("PrivacyPolicy", [stretch(), img([0.02, 0.04, 0.09, 0.9]),
                                 {"type": "PrivacyPolicyListner"}], [
        obj("Window", [rect(size=(1120, 660)), img(PANEL, "builtin/panel")], [
            obj("Ribbon", [rect((0.5, 1), size=(700, 92)), img(BLUE, "builtin/pill")], [
                obj("Title", [stretch(), txt("YOUR PRIVACY", 46)])]),
            obj("Body", [rect((0.5, 0.5), pos=(0, 60), size=(960, 300)),
                         txt("Kerbside keeps your progress on this device. We also use your "
                             "data to show you ads and to learn how the game is played, so we "
                             "can make it better. You can change your mind at any time in "
                             "Settings.", 34, SOFT, MC, False)]),
            button("PrivacyLink", prefix + "link", "Read the Privacy Policy",
                   [call(oid, "OnPress_PrivacyLink")],
                   rect((0.5, 0.5), pos=(0, -130), size=(520, 64)), CLEAR, 30,
                   sprite="", label_color=[0.55, 0.78, 1, 1]),
            button("PrivacyNo", prefix + "no", "NO, THANKS", [call(oid, "OnPress_No")],
                   rect((0.5, 0), pos=(-240, 90), size=(400, 110)), GREY),
            button("PrivacyYes", prefix + "yes", "I AGREE", [call(oid, "OnPress_Yes")],
                   rect((0.5, 0), pos=(240, 90), size=(400, 110)), GREEN),
        ])], oid=oid, active=False)


def message_popup(oid, name="MessagePopup", title="MESSAGE"):
    return window(name, oid, title, 1000, 560, [
        obj("Message", [rect(pos=(0, 30), size=(860, 260)), txt("", 38, SOFT, MC, False)],
            oid=oid + "_msg"),
        button("OK", oid + "_ok", "OK", [call(oid, "OnPress_Okay")],
               rect((0.5, 0), pos=(0, 90), size=(360, 110)), GREEN),
    ], comps=[{"type": "MessageListner", "messageTxt": {"ref": oid + "_msg"},
               "HeaderTxt": {"ref": oid + "_title"}}])


def shape(name, pos, size, color, sprite="", rot=0):
    o = obj(name, [rect(pos=pos, size=size), img(color, sprite, False)])
    if rot:
        o["rotation"] = [0, 0, rot]
    return o


def bus_icon(k=1.0, pos=(0, 0), body=ORANGE, name="BusLogo"):
    """A side view of a bus from shapes, `k` times 360 x 150 units."""
    def S(n, x, y, w, h, c, sp="builtin/rounded"):
        return shape(n, (x * k, y * k), (w * k, h * k), c, sp)
    return obj(name, [rect(pos=pos, size=(360 * k, 150 * k))], [
        S("Body", 0, 10, 360, 120, body),
        S("Stripe", 0, -16, 360, 18, WHITE, ""),
        S("Win1", -120, 34, 80, 50, NAVY2), S("Win2", -25, 34, 80, 50, NAVY2),
        S("Win3", 70, 34, 80, 50, NAVY2), S("Front", 150, 34, 40, 50, [0.6, 0.85, 1, 1]),
        S("WheelL", -100, -60, 70, 70, [0.1, 0.1, 0.1, 1], "builtin/circle"),
        S("WheelR", 110, -60, 70, 70, [0.1, 0.1, 0.1, 1], "builtin/circle"),
    ])


def mode_icon(k):
    """A picture per mode, drawn from shapes inside the card's emblem."""
    w = WHITE
    if k == 0:
        return [bus_icon(0.42, (0, 0), YELLOW, "Bus")]
    if k == 1:  # a zigzag road
        return [shape("Leg%d" % i, (-69 + 46 * i, 0), (20, 92), w, "builtin/pill",
                      30 if i % 2 else -30) for i in range(4)]
    if k == 2:  # a siren, red and blue
        return [shape("Base", (0, -40), (120, 26), w, "builtin/pill"),
                shape("Red", (-22, 5), (44, 70), RED, "builtin/rounded"),
                shape("Blue", (22, 5), (44, 70), BLUE, "builtin/rounded"),
                shape("Glow", (0, 5), (150, 150), [1, 1, 1, 0.25], "builtin/ring")]
    if k == 3:  # hills
        return [shape("Hill1", (-30, -20), (90, 90), w, "builtin/rounded", 45),
                shape("Hill2", (35, -35), (70, 70), [1, 1, 1, 0.7], "builtin/rounded", 45),
                shape("Ground", (0, -62), (170, 20), w, "builtin/pill")]
    if k == 4:  # a compass
        return [shape("Ring", (0, 0), (130, 130), w, "builtin/ring"),
                shape("Needle", (0, 0), (22, 100), w, "builtin/pill", 30),
                shape("Hub", (0, 0), (30, 30), [0.15, 0.65, 0.62, 1], "builtin/circle")]
    # a trophy
    return [shape("Cup", (0, 20), (90, 80), YELLOW, "builtin/rounded"),
            shape("HandleL", (-52, 26), (40, 40), YELLOW, "builtin/ring"),
            shape("HandleR", (52, 26), (40, 40), YELLOW, "builtin/ring"),
            shape("Stem", (0, -32), (20, 40), YELLOW, ""),
            shape("Foot", (0, -55), (80, 18), YELLOW, "builtin/pill")]


def splash_scene():
    bus_logo = bus_icon(1.0, (0, 250))
    splash = obj("Splash", [stretch(), img(NAVY)], [
        obj("Glow", [stretch(), img([0.2, 0.35, 0.6, 0.35], "builtin/vignette", False)]),
        bus_logo,
        obj("Logo", [rect(pos=(0, 60), size=(1400, 200)), txt("KERBSIDE", 170, WHITE)]),
        obj("Tagline", [rect(pos=(0, -50), size=(1400, 60)),
                        txt("CITY BUS DRIVER", 44, ORANGE),
                        {"type": "UITextTypeWriter", "StartTyping_Delay": 0.4,
                         "Typing_Delay": 0.06}]),
        obj("LoadingBox", [rect((0.5, 0), pos=(0, 150), size=(900, 60))], [
            obj("Assetloadingtext", [rect((0, 0.5), pos=(0, 0), size=(700, 60), pivot=(0, 0.5)),
                                     txt("LOADING ASSETS", 36, SOFT, ML)], oid="splash_phase"),
            obj("LOADINDOT", [rect((1, 0.5), pos=(0, 0), size=(180, 60), pivot=(1, 0.5)),
                              txt(".", 36, SOFT, MR)], oid="splash_dots"),
        ], oid="splash_box"),
        obj("Note", [rect((0.5, 0), pos=(0, 60), size=(1400, 40)),
                     txt("Made for drivers who stop at every kerb", 26, GREY, MC, False)]),
    ], oid="splash")
    splash["components"].append({"type": "Splashloading",
                                 "Assetloadingtext": {"ref": "splash_phase"},
                                 "LOADINDOT": {"ref": "splash_dots"}})
    registry = obj("Registry", [
        {"type": "Toolbox"},
        {"type": "SoundsManager"},
        {"type": "DB"},
        {"type": "GameManager", "PrivacyPolicy": {"ref": "privacy"},
         "MessagePopup": {"ref": "splash_msg"}},
    ], oid="registry")
    return {"objects": [
        registry,
        ui_camera(NAVY),
        event_system("pp_yes"),
        canvas([splash, privacy_panel("privacy", "pp_"), message_popup("splash_msg")]),
    ]}


# ---- the menu scene ----------------------------------------------------------------

MODES = [
    # name, subtitle, colour, level counter shown
    ("OPEN WORLD", "Drive the city routes", [0.16, 0.56, 0.9, 1], True),
    ("ZIGZAG", "Endless turns", [0.62, 0.3, 0.86, 1], False),
    ("POLICE CHASE", "Outrun the patrol", [0.85, 0.25, 0.3, 1], False),
    ("OFF-ROAD", "Dirt tracks and farms", [0.45, 0.62, 0.22, 1], True),
    ("FREE MODE", "Roam without a timetable", [0.15, 0.65, 0.62, 1], False),
    ("CAREER", "From rookie to legend", [0.92, 0.5, 0.12, 1], False),
]

VEHICLE_NAMES = ["CITY BUS", "DOUBLE-DECKER", "COACH", "MINIBUS", "ARTICULATED", "SCHOOL BUS"]
VEHICLE_COSTS = [0, 500, 1200, 2000, 3500, 5000]


def header(title, back_calls, back_id):
    return [
        obj("HeaderBar", [rect((0, 1), (1, 1), (0, 0), (0, 150), pivot=(0.5, 1)),
                          img([0.04, 0.07, 0.14, 0.85], raycast=False)]),
        obj("Title", [rect((0.5, 1), pos=(0, -75), size=(1000, 100)), txt(title, 64)]),
        button("Back", back_id, "< BACK", back_calls,
               rect((0, 1), pos=(150, -75), size=(230, 90)), GREY, 36),
    ]


def main_menu():
    m = "mainmenu"
    side = obj("Buttons", [rect((0, 0.5), pos=(420, -60), size=(600, 700))], [
        glow("PlayGlow", (0, -80), (596, 186), (0.5, 1)),
        button("Play", "mm_play", "PLAY", [call(m, "OnPress_Next")],
               rect((0.5, 1), pos=(0, -80), size=(560, 150)), ORANGE, 72),
        button("Vehicles", "mm_shop", "GARAGE", [call(m, "On_Press_Shop")],
               rect((0.5, 1), pos=(0, -250), size=(520, 110)), BLUE, 46),
        button("Settings", "mm_settings", "SETTINGS", [call(m, "OnPress_Settings")],
               rect((0.5, 1), pos=(0, -385), size=(520, 110)), BLUE, 46),
        button("Quit", "mm_quit", "QUIT", [call(m, "OnPress_Quit")],
               rect((0.5, 1), pos=(0, -520), size=(520, 110)), GREY, 46),
    ])
    city = obj("Skyline", [rect((0, 0), (1, 0), (0, 0), (0, 420), pivot=(0.5, 0))], [
        obj("B%d" % i, [rect((x, 0), pos=(0, 0), size=(w, h), pivot=(0.5, 0)),
                        img([0.08 + 0.02 * (i % 3), 0.13 + 0.02 * (i % 2), 0.24, 1],
                            raycast=False)])
        for i, (x, w, h) in enumerate([(0.05, 180, 260), (0.13, 140, 360), (0.2, 200, 220),
                                       (0.3, 160, 400), (0.4, 220, 300), (0.5, 150, 380),
                                       (0.6, 240, 250), (0.7, 170, 340), (0.8, 210, 280),
                                       (0.9, 160, 390), (0.97, 150, 230)])
    ] + [obj("Road", [rect((0, 0), (1, 0), (0, 0), (0, 70), pivot=(0.5, 0)),
                      img([0.06, 0.06, 0.08, 1], raycast=False)]),
         obj("Kerb", [rect((0, 0), (1, 0), (0, 70), (0, 10), pivot=(0.5, 0)),
                      img(YELLOW, raycast=False)])])
    return obj("MainMenu", [stretch(), img(NAVY2), {"type": "MainMenuListner"}], [
        obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.4], "builtin/vignette", False)]),
        city,
        bus_icon(0.8, (400, 335), ORANGE),
        obj("Logo", [rect((1, 0.5), pos=(-560, 170), size=(900, 180)), txt("KERBSIDE", 150)]),
        obj("Tagline", [rect((1, 0.5), pos=(-560, 60), size=(900, 60)),
                        txt("CITY BUS DRIVER", 44, ORANGE)]),
        side,
        button("WatchVideo", "mm_video", "FREE +100", [call(m, "OnPress_WatchVideo")],
               rect((1, 0.5), pos=(-560, -90), size=(420, 100)), GREEN, 40),
        icon_button("RateUs", "mm_rate", "*", "RATE US", [call(m, "OnPress_RateUs")],
                    rect((1, 0), pos=(-330, 190), size=(110, 110)), [0.95, 0.7, 0.1, 1]),
        icon_button("MoreGames", "mm_more", "+", "MORE GAMES", [call(m, "OnPress_MoreGames")],
                    rect((1, 0), pos=(-130, 190), size=(110, 110)), [0.3, 0.6, 0.95, 1]),
        icon_button("Privacy", "mm_privacy", "i", "PRIVACY", [call(m, "OnPress_PrivacyPolicy")],
                    rect((1, 0), pos=(-530, 190), size=(110, 110)), GREY),
    ], oid=m)


def mode_card(k):
    name, sub, color, has_level = MODES[k]
    cid = "mode%d" % k
    lock_id = cid + "_lock"
    children = [
        obj("Hover", [rect(size=(420, 560)), img(YELLOW, "builtin/panel", False)],
            oid=cid + "_hover", active=False),
        obj("Face", [rect(size=(380, 520)), img(color, "builtin/panel", False)], [
            obj("Shine", [stretch(), {"type": "ShineEffect", "enabled": False,
                                      "color": [1, 1, 1, 0.5]}]),
            obj("Emblem", [rect((0.5, 1), pos=(0, -150), size=(190, 190)),
                           img([1, 1, 1, 0.18], "builtin/circle", False)], mode_icon(k)),
            obj("Name", [rect((0.5, 0), pos=(0, 200), size=(360, 70)), txt(name, 44)]),
            obj("Sub", [rect((0.5, 0), pos=(0, 150), size=(360, 40)),
                        txt(sub, 26, [1, 1, 1, 0.85], MC, False)]),
            obj("Counter", [rect((0.5, 0), pos=(0, 70), size=(200, 64)),
                            img([0, 0, 0, 0.35], "builtin/pill", False)], [
                obj("Levelcounter", [stretch(), txt("0/0", 36)], oid=cid + "_count")],
                active=has_level),
        ]),
        obj("Lock", [rect(size=(380, 520)), img([0.03, 0.05, 0.1, 0.7], "builtin/panel"),
                     # Off-road opens with the chapter unlock; the last two are not built yet.
                     button_comp([call(cid, "OnPress_ChapterLockButton" if k <= 3
                                       else "OnPress_ChapterLock_ComingSoon")])], [
            padlock(90, (0, 110)),
            obj("Soon", [rect((0.5, 0), pos=(0, 262), size=(360, 40)),
                         txt("LOCKED" if k <= 3 else "COMING SOON", 34, SOFT)])],
            oid=lock_id, active=False),
    ]
    return obj("Mode%d" % k, [rect((0, 0.5), size=(420, 560), pivot=(0, 0.5)),
                              img(CLEAR),
                              button_comp([call("modesel", "OnPress_Mode", k)]),
                              {"type": "modebtnListner", "lockObj": {"ref": lock_id},
                               "HasLevel": has_level,
                               "Levelcounter": {"ref": cid + "_count"}}],
               children, oid=cid)


def mode_selection():
    cards = [mode_card(k) for k in range(len(MODES))]
    view = obj("Scroll", [rect((0, 0.5), (1, 0.5), (0, -40), (-160, 620)), img(CLEAR),
                          {"type": "RectMask"},
                          {"type": "ScrollRect", "content": {"ref": "mode_content"},
                           "horizontal": True, "vertical": False}], [
        obj("Content", [rect((0, 0.5), pos=(0, 0), size=(0, 560), pivot=(0, 0.5)),
                        {"type": "LayoutGroup", "kind": 0, "spacing": 30, "paddingLeft": 20,
                         "paddingRight": 20, "fitContent": True}], cards, oid="mode_content"),
    ])
    return obj("ModeSelection", [stretch(), img(NAVY2),
                                 {"type": "ModeSelectionListner",
                                  "content": {"ref": "mode_content"},
                                  "ModesItem": [{"ref": "mode%d" % k} for k in range(6)],
                                  "Modes": [{"ref": "mode%d" % k} for k in range(6)],
                                  "Hover": [{"ref": "mode%d_hover" % k} for k in range(6)]}],
               [obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.35], "builtin/vignette", False)])]
               + header("SELECT MODE", [call("modesel", "OnPress_Back")], "ms_back") + [view,
               obj("Hint", [rect((0.5, 0), pos=(0, 60), size=(1200, 50)),
                            txt("Swipe to see every mode", 30, GREY, MC, False)])],
               oid="modesel", active=False)


def level_tile(i):
    tid = "lvl%d" % i
    return obj("Level%d" % (i + 1), [
        rect((0, 0.5), size=(230, 300), pivot=(0, 0.5)),
        button_comp([call(tid, "OnPress_LevelButton", objarg=tid)]),
        {"type": "LevelButtonListner", "levelNoTxt": {"ref": tid + "_no"},
         "buttonObj": {"ref": tid + "_face"}, "lockObj": {"ref": tid + "_lock"},
         "watchVideoUnlockBtn": {"ref": tid + "_video"}},
    ], [
        obj("Face", [rect(size=(230, 300)), img(CARD, "builtin/panel")], [
            # The first child of the face is the selection marker.
            obj("Marker", [rect(size=(250, 320)), img(YELLOW, "builtin/panel", False)], [
                obj("Inner", [stretch(12), img(ORANGE, "builtin/panel", False)]),
                obj("Current", [rect((0.5, 1), pos=(0, 10), size=(170, 44)),
                                img(YELLOW, "builtin/pill", False)], [
                    obj("Label", [stretch(), txt("PLAY", 28, NAVY)])]),
            ], active=False),
            obj("Shine", [stretch(), {"type": "ShineEffect", "enabled": False}]),
            obj("Caption", [rect((0.5, 1), pos=(0, -60), size=(200, 40)),
                            txt("LEVEL", 30, SOFT)]),
            obj("Number", [rect(pos=(0, -10), size=(200, 130)), txt(str(i + 1), 110)],
                oid=tid + "_no"),
            obj("Stars", [rect((0.5, 0), pos=(0, 40), size=(200, 40)),
                          txt("* * *", 34, [1, 0.82, 0.18, 0.5])]),
        ], oid=tid + "_face"),
        obj("Lock", [rect(size=(230, 300)), img([0.02, 0.04, 0.08, 0.72], "builtin/panel"),
                     button_comp([call(tid, "OnPress_LevelLockButton", objarg=tid)])],
            [padlock(70, (0, 0))], oid=tid + "_lock", active=False),
        obj("WatchVideo", [rect((0.5, 0), pos=(0, -20), size=(200, 60)),
                           img(GREEN, "builtin/pill"),
                           button_comp([call(tid, "On_presswatchvideo")])],
            [obj("Label", [stretch(), txt("UNLOCK", 28)])], oid=tid + "_video", active=False),
    ], oid=tid)


def level_selection():
    tiles = [level_tile(i) for i in range(15)]
    view = obj("Scroll", [rect((0, 0.5), (1, 0.5), (0, -20), (-160, 400)), img(CLEAR),
                          {"type": "RectMask"},
                          {"type": "ScrollRect", "content": {"ref": "lvl_content"},
                           "horizontal": True, "vertical": False}], [
        obj("Content", [rect((0, 0.5), pos=(0, 0), size=(0, 330), pivot=(0, 0.5)),
                        {"type": "LayoutGroup", "kind": 0, "spacing": 40, "paddingLeft": 30,
                         "paddingRight": 30, "fitContent": True}], tiles, oid="lvl_content"),
    ], oid="lvl_view")
    return obj("LevelSelection", [stretch(), img(NAVY2),
                                  {"type": "LevelSelectionListner",
                                   "content": {"ref": "lvl_content"},
                                   "PlayButon": {"ref": "ls_play"}, "tileWidth": 230,
                                   "tileSpacing": 40},
                                  {"type": "ChapterSelection"}],
               [obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.35], "builtin/vignette", False)])]
               + header("SELECT LEVEL", [call("levelsel", "OnPress_Back")], "ls_back") + [
                   obj("Chapter", [rect((0.5, 1), pos=(0, -190), size=(900, 50)),
                                   txt("Finish a level to open the next one", 32, SOFT, MC,
                                       False)]),
                   view,
                   glow("PlayGlow", (-230, 110), (396, 166), (1, 0)),
                   button("Play", "ls_play", "PLAY", [call("levelsel", "OnPress_Play")],
                          rect((1, 0), pos=(-230, 110), size=(360, 130)), ORANGE, 60),
               ], oid="levelsel", active=False)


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
                                     "vehicleSpawnPosition": {"ref": "display"}}],
               children, oid=g, active=False)


def slider(name, oid, label, y, op):
    return obj(name + "Row", [rect(pos=(0, y), size=(900, 90))], [
        obj("Label", [rect((0, 0.5), pos=(0, 0), size=(260, 80), pivot=(0, 0.5)),
                      txt(label, 38, WHITE, ML)]),
        obj(name, [rect((1, 0.5), pos=(-170, 0), size=(440, 40), pivot=(1, 0.5)),
                   img([0.05, 0.08, 0.15, 1], "builtin/pill"),
                   {"type": "Slider", "value": 1, "fillRect": {"ref": oid + "_fill"},
                    "handleRect": {"ref": oid + "_handle"},
                    "onValueChanged": {"calls": [call("settings", op, dynamic=True)]}}], [
            obj("FillArea", [stretch()], [
                obj("Fill", [stretch(), img(ORANGE, "builtin/pill", False)], oid=oid + "_fill")]),
            obj("HandleArea", [stretch()], [
                obj("Handle", [rect(size=(64, 64)), img(WHITE, "builtin/circle", False)],
                    oid=oid + "_handle")]),
        ], oid=oid),
    ])


def toggle(name, oid, y, op):
    return obj(name, [rect((1, 0.5), pos=(0, y), size=(100, 56), pivot=(1, 0.5)),
                      img(GREY, "builtin/pill"),
                      {"type": "Toggle", "isOn": True, "graphic": {"ref": oid + "_on"},
                       "onValueChanged": {"calls": [call("settings", op, dynamic=True)]}}], [
        obj("On", [stretch(), img(GREEN, "builtin/pill", False)], [
            obj("Knob", [rect((1, 0.5), pos=(-28, 0), size=(48, 48)),
                         img(WHITE, "builtin/circle", False)])], oid=oid + "_on"),
    ], oid=oid)


def settings_popup():
    s = "settings"
    rows = obj("Rows", [rect(pos=(0, 110), size=(900, 300))], [
        slider("SoundSlider", "set_sound", "SOUND", 80, "OnSoundSliderValueChange"),
        slider("MusicSlider", "set_music", "MUSIC", -40, "OnMusicSliderValueChange"),
        toggle("SoundToggle", "set_soundon", 80, "OnPress_Sound"),
        toggle("MusicToggle", "set_musicon", -40, "OnPress_Music"),
    ])
    quality = obj("Quality", [rect(pos=(0, -90), size=(900, 100))], [
        obj("Label", [rect((0, 0.5), size=(260, 80), pivot=(0, 0.5)),
                      txt("GRAPHICS", 38, WHITE, ML)]),
        button("Low", "set_low", "LOW", [call(s, "OnPress_Low")],
               rect((1, 0.5), pos=(-440, 0), size=(170, 80), pivot=(1, 0.5)), BLUE, 32),
        button("Medium", "set_med", "MEDIUM", [call(s, "OnPress_Medium")],
               rect((1, 0.5), pos=(-215, 0), size=(200, 80), pivot=(1, 0.5)), BLUE, 32),
        button("High", "set_high", "HIGH", [call(s, "OnPress_High")],
               rect((1, 0.5), pos=(-20, 0), size=(170, 80), pivot=(1, 0.5)), BLUE, 32),
    ])
    return window("SettingsPanel", s, "SETTINGS", 1160, 820, [
        rows, quality,
        button("PrivacyPolicy", "set_pp", "PRIVACY POLICY", [call(s, "OnPress_PrivacyPolicy")],
               rect((0.5, 0), pos=(-210, 90), size=(380, 90)), BLUE, 32),
        button("Withdraw", "set_withdraw", "WITHDRAW CONSENT", [call(s, "OnPress_Withdraw")],
               rect((0.5, 0), pos=(210, 90), size=(400, 90)), GREY, 30),
        button("Close", "set_close", "X", [call(s, "OnPress_Close")],
               rect((1, 1), pos=(-20, -20), size=(100, 100)), RED, 50),
        obj("Version", [rect((1, 0), pos=(-110, 40), size=(200, 40)),
                        txt("V", 26, GREY, MR, False)], oid="set_version"),
    ], comps=[{"type": "SettingsListner", "soundSlider": {"ref": "set_sound"},
               "musicSlider": {"ref": "set_music"}, "versionTxt": {"ref": "set_version"},
               "soundToggle": {"ref": "set_soundon"}, "musicToggle": {"ref": "set_musicon"}}])


def quit_popup():
    q = "quit"
    return window("QuitPanel", q, "QUIT?", 1000, 600, [
        obj("Question", [rect(pos=(0, 90), size=(860, 120)),
                         txt("Do you really want to leave the depot?", 40, SOFT, MC, False)]),
        button("MoreGames", "q_more", "MORE GAMES", [call(q, "OnPress_visitmoregames")],
               rect((0.5, 0.5), pos=(-200, -40), size=(340, 80)), BLUE, 30),
        button("RateUs", "q_rate", "RATE US", [call(q, "OnPress_rateus")],
               rect((0.5, 0.5), pos=(200, -40), size=(340, 80)), [0.95, 0.7, 0.1, 1], 30),
        button("No", "q_no", "NO", [call(q, "OnPress_No")],
               rect((0.5, 0), pos=(-200, 90), size=(340, 110)), GREEN),
        button("Yes", "q_yes", "YES", [call(q, "OnPress_Yes")],
               rect((0.5, 0), pos=(200, 90), size=(340, 110)), RED),
    ], comps=[{"type": "QuitListner"}], title_color=RED)


def sure_popup():
    s = "sure"
    return window("SurePopup", s, "ARE YOU SURE?", 1000, 560, [
        obj("Question", [rect(pos=(0, 50), size=(860, 200)),
                         txt("Withdraw your consent? The privacy notice will be shown again.",
                             38, SOFT, MC, False)]),
        button("No", "sure_no", "NO", [call(s, "OnPress_No")],
               rect((0.5, 0), pos=(-200, 90), size=(340, 110)), GREY),
        button("Yes", "sure_yes", "YES", [call(s, "OnPress_Yes")],
               rect((0.5, 0), pos=(200, 90), size=(340, 110)), ORANGE),
    ], comps=[{"type": "SureListner"}])


def lowcoin_popup():
    return window("LowCoinPanel", "lowcoin", "NOT ENOUGH COINS", 1000, 560, [
        coin_icon(120, (0, 110)),
        obj("Message", [rect(pos=(0, -20), size=(860, 120)),
                        txt("Finish levels or watch a video to earn more coins.", 36, SOFT, MC,
                            False)]),
        button("WatchVideo", "lc_video", "FREE +100", [call("vehsel", "OnPress_WatchVideo")],
               rect((0.5, 0), pos=(-200, 90), size=(340, 110)), GREEN, 40),
        button("Close", "lc_close", "CLOSE", [call("lowcoin", "OnPress_Close")],
               rect((0.5, 0), pos=(200, 90), size=(340, 110)), GREY),
    ], comps=[{"type": "LowCoinVehicleBuy"}])


def gameplay_loading():
    return obj("GameplayLoading", [stretch(), img(NAVY),
                                   {"type": "Async_Loading", "loadingSlider": {"ref": "gl_fill"},
                                    "loadingText": {"ref": "gl_pct"}, "LoadTime": 0.6}], [
        obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.4], "builtin/vignette", False)]),
        obj("Logo", [rect(pos=(0, 200), size=(1200, 170)), txt("KERBSIDE", 140)]),
        obj("Tip", [rect(pos=(0, 40), size=(1400, 60)),
                    txt("Tip: stop close to the kerb so passengers can board quickly.", 34,
                        SOFT, MC, False)]),
        obj("Bar", [rect((0.5, 0), pos=(0, 200), size=(1100, 46)),
                    img([0.03, 0.05, 0.1, 1], "builtin/pill", False)], [
            obj("Fill", [stretch(6), img(ORANGE, "builtin/pill", False, imageType=3,
                                         fillMethod=0, fillAmount=0.05)], oid="gl_fill")]),
        obj("Percent", [rect((0.5, 0), pos=(0, 270), size=(300, 60)), txt("0%", 40)],
            oid="gl_pct"),
        obj("Caption", [rect((0.5, 0), pos=(0, 130), size=(600, 50)),
                        txt("LOADING ROUTE", 32, GREY)]),
    ], oid="gameplay_loading", active=False)


def dummy_loading():
    return obj("UIDummyLoading", [stretch(), img([0.02, 0.04, 0.09, 0.86]),
                                  {"type": "LoadingListner"}], [
        obj("Spinner", [rect(pos=(0, 40), size=(160, 160)),
                        img(ORANGE, "builtin/ring", False),
                        {"type": "RotateAlways", "speed": -6, "yRotation": False,
                         "zRotation": True}], [
            obj("Dot", [rect((0.5, 1), pos=(0, -10), size=(34, 34)),
                        img(WHITE, "builtin/circle", False)])]),
        obj("Label", [rect(pos=(0, -110), size=(600, 60)), txt("LOADING...", 44)]),
    ], oid="dummy_loading", active=False)


def coins_bar():
    return obj("CoinsBar", [rect((1, 1), pos=(-230, -75), size=(340, 84)),
                            img([0, 0, 0, 0.55], "builtin/pill", False)], [
        coin_icon(64, (-120, 0)),
        obj("Coins", [rect(pos=(40, 0), size=(220, 80)), txt("0", 48, YELLOW)], oid="coins"),
    ])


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


def menu_scene():
    panels = [main_menu(), mode_selection(), level_selection(), vehicle_selection()]
    ui = obj("Canvas", [{"type": "RectTransform"},
                        {"type": "Canvas", "referenceResolution": [1920, 1080],
                         "matchWidthOrHeight": 0.5},
                        {"type": "UIManager",
                         "uiList": [{"ref": p["id"]} for p in panels],
                         "shopIndex": 3, "LevelselectionIndex": 2,
                         "coinsTxt": {"ref": "coins"},
                         "ModeLockPopup": {"ref": "modelock"},
                         "MessagePopup": {"ref": "menu_msg"},
                         "LowCoinUnlockCar_Panel": {"ref": "lowcoin"},
                         "Quit_Panel": {"ref": "quit"},
                         "Settings_Panel": {"ref": "settings"},
                         "Gameplay_Loading": {"ref": "gameplay_loading"},
                         "UIDummy_Loading": {"ref": "dummy_loading"},
                         "PrivacyPolicy": {"ref": "menu_privacy"},
                         "SurePop": {"ref": "sure"}}],
             panels + [coins_bar(), settings_popup(), quit_popup(), sure_popup(),
                       message_popup("modelock", "ModeLockPopup", "LOCKED"),
                       message_popup("menu_msg"), lowcoin_popup(),
                       privacy_panel("menu_privacy", "mpp_"), gameplay_loading(),
                       dummy_loading()], oid="canvas")
    return {"objects": stage() + [event_system("mm_play"), ui]}


# ---- placeholder level scenes ----------------------------------------------------

def back_button():
    """Loads the menu (build index 4) at once through the game manager."""
    b = button("Back", "back", "BACK TO MENU", [call("back", "LoadLevelWithLoading", 4)],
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


# ---- vehicles ------------------------------------------------------------------------

def part(name, mesh, mat, pos, scale, rot=(0, 0, 0), roundness=None):
    mf = {"type": "MeshFilter", "mesh": mesh}
    if roundness is not None:
        mf["roundness"] = roundness
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [mf, {"type": "MeshRenderer", "materials": [{"asset": mat}]}]}


def bus_section(prefix, body, length, width, height, z0, floor, windows_rows, mats,
                front=True, rear=True, stripe=True):
    """One box body standing on `floor`, centred at z0, with a row of side
    windows per deck and trim."""
    parts = []
    y = floor + height / 2
    parts.append(part(prefix + "Body", "rounded_box", body, (0, y, z0), (width, height, length),
                      roundness=0.12))
    for r, (wy, wh) in enumerate(windows_rows):
        glass_len = length - 2.4
        panes = max(2, int(round(glass_len / 1.7)))
        for side in (-1, 1):
            lr = "L" if side < 0 else "R"
            x = side * (width / 2 + 0.01)
            parts.append(part("%sWindows%d%s" % (prefix, r, lr), "box", mats["glass"],
                              (x, floor + wy, z0 - 0.4), (0.04, wh, glass_len)))
            # Pillars between the panes, in the body colour.
            for i in range(1, panes):
                z = z0 - 0.4 - glass_len / 2 + glass_len * i / panes
                parts.append(part("%sPillar%d%s%d" % (prefix, r, lr, i), "box", body,
                                  (x + side * 0.01, floor + wy, z), (0.04, wh + 0.02, 0.14)))
    if stripe:
        for side in (-1, 1):
            parts.append(part("%sStripe%s" % (prefix, "L" if side < 0 else "R"), "box",
                              mats["stripe"], (side * (width / 2 + 0.015), floor + 0.55, z0),
                              (0.03, 0.28, length - 0.6)))
    if front:
        zf = z0 + length / 2 + 0.01
        parts.append(part(prefix + "Windscreen", "box", mats["glass"],
                          (0, floor + windows_rows[-1][0], zf),
                          (width - 0.35, windows_rows[-1][1] + 0.3, 0.04)))
        for side in (-1, 1):
            parts.append(part("%sHeadlight%s" % (prefix, "L" if side < 0 else "R"), "box",
                              mats["light"], (side * (width / 2 - 0.35), floor + 0.55, zf),
                              (0.4, 0.22, 0.04)))
        parts.append(part(prefix + "Sign", "box", mats["sign"],
                          (0, floor + height - 0.25, zf + 0.005), (width - 0.7, 0.3, 0.04)))
    if rear:
        zr = z0 - length / 2 - 0.01
        for side in (-1, 1):
            parts.append(part("%sTaillight%s" % (prefix, "L" if side < 0 else "R"), "box",
                              mats["tail"], (side * (width / 2 - 0.3), floor + 0.6, zr),
                              (0.3, 0.35, 0.04)))
        parts.append(part(prefix + "RearWindow", "box", mats["glass"],
                          (0, floor + windows_rows[-1][0], zr), (width - 0.8, 0.7, 0.04)))
    return parts


def wheels(zs, width, radius=0.55):
    out = []
    for i, z in enumerate(zs):
        for side in (-1, 1):
            x = side * (width / 2 - 0.25)
            out.append(part("Wheel%d%s" % (i, "L" if side < 0 else "R"), "cylinder", "bus_tyre",
                            (x, radius, z), (radius * 2, 0.45, radius * 2), rot=(0, 0, 90)))
            out.append(part("Hub%d%s" % (i, "L" if side < 0 else "R"), "cylinder", "bus_rim",
                            (x + side * 0.06, radius, z), (radius * 1.1, 0.36, radius * 1.1),
                            rot=(0, 0, 90)))
    return out


def door(z, width, floor, height, side=1, name="Door"):
    return part(name, "box", "bus_door", (side * (width / 2 + 0.02), floor + height / 2 - 0.1, z),
                (0.04, height - 0.4, 1.2))


def bus_models():
    common = {"glass": "bus_glass", "light": "bus_headlight", "tail": "bus_taillight",
              "sign": "bus_sign"}
    models = []
    # 0 city bus: long, low, red with a white stripe.
    m = dict(common, stripe="bus_white")
    p = bus_section("", "bus_red", 12, 2.55, 3.0, 0, 0.35, [(1.95, 1.1)], m)
    p += wheels([3.9, -3.6], 2.55) + [door(4.6, 2.55, 0.35, 3.0), door(-0.6, 2.55, 0.35, 3.0,
                                                                     name="Door2")]
    models.append(("City bus", p))
    # 1 double-decker: tall, green, two rows of windows.
    m = dict(common, stripe="bus_cream")
    p = bus_section("", "bus_green", 10.5, 2.55, 4.4, 0, 0.35, [(1.7, 1.0), (3.45, 1.0)], m)
    p += wheels([3.3, -3.2], 2.55) + [door(4.2, 2.55, 0.35, 2.6)]
    models.append(("Double-decker", p))
    # 2 coach: long, blue and silver, high floor, tinted windows.
    m = dict(common, stripe="bus_silver", glass="bus_glass_tint")
    p = bus_section("", "bus_blue", 13, 2.55, 3.5, 0, 0.45, [(2.35, 1.2)], m)
    p += [part("Luggage", "box", "bus_silver", (0, 0.95, 0), (2.57, 0.5, 6))]
    p += wheels([4.4, -3.2, -4.6], 2.55) + [door(5.6, 2.55, 0.45, 3.2)]
    models.append(("Coach", p))
    # 3 minibus: short, white and orange.
    m = dict(common, stripe="bus_orange")
    p = bus_section("", "bus_white", 6.5, 2.2, 2.6, 0, 0.3, [(1.65, 0.85)], m)
    p += wheels([2.2, -2.0], 2.2, 0.45) + [door(1.6, 2.2, 0.3, 2.4)]
    models.append(("Minibus", p))
    # 4 articulated: two yellow-green sections joined by a bellows.
    m = dict(common, stripe="bus_white")
    p = bus_section("Front", "bus_lime", 10, 2.55, 3.0, 4.0, 0.35, [(1.95, 1.1)], m, rear=False)
    p += bus_section("Rear", "bus_lime", 7.5, 2.55, 3.0, -5.45, 0.35, [(1.95, 1.1)], m,
                     front=False)
    p += [part("Bellows", "cylinder", "bus_bellows", (0, 1.85, -1.45), (2.3, 1.2, 2.6),
               rot=(90, 0, 0))]
    p += wheels([7.6, 0.6, -7.6], 2.55) + [door(8.2, 2.55, 0.35, 3.0),
                                           door(2.0, 2.55, 0.35, 3.0, name="Door2"),
                                           door(-4.0, 2.55, 0.35, 3.0, name="Door3")]
    models.append(("Articulated bus", p))
    # 5 school bus: yellow with a bonnet in front and black bands.
    m = dict(common, stripe="bus_black")
    p = bus_section("", "bus_school", 9.5, 2.45, 2.9, -0.8, 0.45, [(1.85, 0.95)], m)
    p += [part("Bonnet", "rounded_box", "bus_school", (0, 1.2, 4.85), (2.2, 1.5, 1.8),
               roundness=0.2),
          part("Grille", "box", "bus_black", (0, 1.15, 5.76), (1.4, 0.9, 0.04)),
          part("Bumper", "box", "bus_black", (0, 0.55, 5.8), (2.45, 0.25, 0.25))]
    p += wheels([4.6, -3.6], 2.45) + [door(3.2, 2.45, 0.45, 2.9)]
    models.append(("School bus", p))
    return models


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


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def own_material(rel):
    """Materials are only written when absent, so materials made by hand (or
    tuned after a first run) are never overwritten; delete one to remake it."""
    return not os.path.exists(os.path.join(ROOT, rel))


def main():
    write("scenes/splash.json", splash_scene())
    write("scenes/menu.json", menu_scene())
    levels = [("career", "Career", "CAREER"), ("zigzag", "ZIGZAG", "ZIGZAG"),
              ("day", "Day", "DAY"), ("night", "Night", "NIGHT"),
              ("autumn", "Autumn", "AUTUMN"), ("snow", "Snow", "SNOW"),
              ("police_chase", "PoliceChase", "POLICE CHASE"), ("offroad", "Offroad", "OFF-ROAD")]
    for f, name, title in levels:
        write("scenes/%s.json" % f, placeholder_scene(name, title))
    files = {n: "scenes/%s.json" % f for f, n, _ in levels}
    order = ["Splash", "Demo", "Career", "ZIGZAG", "Menu", "Day", "Night", "Autumn", "Snow",
             "PoliceChase", "Offroad"]
    files.update({"Splash": "scenes/splash.json", "Demo": "scenes/demo.json",
                  "Menu": "scenes/menu.json"})
    write("scenes/build_list.json", {"scenes": [{"name": n, "file": files[n]} for n in order]})

    for i, (title, parts) in enumerate(bus_models()):
        write("prefabs/vehicles/%d.json" % i,
              {"object": {"name": "PlayerVehicle%d" % i, "tag": "Player", "children": parts}})
        write("data/vehicles/%d.json" % i,
              {"type": "GunSelection_Gun", "cost": VEHICLE_COSTS[i],
               "speed": round(0.6 + 0.08 * i, 2), "handling": round(0.9 - 0.05 * i, 2),
               "Aceleration": round(0.7 + 0.05 * i, 2)})
    for name, (color, gloss) in MATERIALS.items():
        if own_material("materials/%s.json" % name):
            write("materials/%s.json" % name,
                  {"type": "Material", "shader": "Standard",
                   "colors": {"_Color": color}, "floats": {"_Glossiness": gloss}})
    for name, c in EMISSIVE.items():
        if own_material("materials/%s.json" % name):
            write("materials/%s.json" % name,
                  {"type": "Material", "shader": "Standard",
                   "colors": {"_Color": c + [1], "_EmissionColor": c}})
    if own_material("materials/menu_sky.json"):
        write("materials/menu_sky.json",
              {"type": "Material", "shader": "Sky",
               "colors": {"_SkyTint": [0.03, 0.06, 0.16, 1], "_HorizonColor": [0.2, 0.24, 0.4, 1],
                          "_GroundColor": [0.06, 0.07, 0.1, 1]},
               "floats": {"_Exposure": 0.8}})

    a = "Assets/_Project/AdressableAssets/"
    resources = {}
    for i in range(len(VEHICLE_COSTS)):
        resources["ScriptableObj/Vehicles/%d" % i] = "data/vehicles/%d.json" % i
        resources["prefabs/PlayerVehicles/%d" % i] = "prefabs/vehicles/%d.json" % i
    for mode in sorted(os.listdir(os.path.join(ROOT, "data/levels"))):
        for f in sorted(os.listdir(os.path.join(ROOT, "data/levels", mode))):
            lvl = f[:-5]
            resources["ScriptableObj/LevelsData/LevelMode%s/%s" % (mode[4:], lvl)] = \
                "data/levels/%s/%s" % (mode, f)
    write("catalog.json", {
        "addresses": {},
        "resources": resources,
        "prefixes": [
            {"address": a + "ScriptableObj/Vehicles/", "file": "data/vehicles/",
             "strip": ".asset"},
            {"address": a + "prefabs/PlayerVehicles/", "file": "prefabs/vehicles/",
             "strip": ".prefab"},
            {"address": a + "ScriptableObj/LevelsData/LevelMode", "file": "data/levels/mode",
             "strip": ".asset"},
            {"address": "ScriptableObj/Vehicles/", "file": "data/vehicles/"},
            {"address": "prefabs/PlayerVehicles/", "file": "prefabs/vehicles/"},
            {"address": "ScriptableObj/LevelsData/LevelMode", "file": "data/levels/mode"},
        ]})


if __name__ == "__main__":
    main()
