"""The mode list: one card per game mode, each with a picture drawn from
shapes, a level counter where the mode has levels and a lock.
"""
from .common import *

MODES = [
    # name, subtitle, colour, level counter shown
    ("OPEN WORLD", "Drive the city routes", [0.16, 0.56, 0.9, 1], True),
    ("ZIGZAG", "Endless turns", [0.62, 0.3, 0.86, 1], False),
    ("POLICE CHASE", "Outrun the patrol", [0.85, 0.25, 0.3, 1], False),
    ("OFF-ROAD", "Dirt tracks and farms", [0.45, 0.62, 0.22, 1], True),
    ("FREE MODE", "Roam without a timetable", [0.15, 0.65, 0.62, 1], False),
    ("CAREER", "From rookie to legend", [0.92, 0.5, 0.12, 1], False),
]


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
                                  "Hover": [{"ref": "mode%d_hover" % k} for k in range(6)]},
                                 select_on_show("mode0")],
               [obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.35], "builtin/vignette", False)])]
               + header("SELECT MODE", [call("modesel", "OnPress_Back")], "ms_back") + [view,
               obj("Hint", [rect((0.5, 0), pos=(0, 60), size=(1200, 50)),
                            txt("Swipe to see every mode", 30, GREY, MC, False)])],
               oid="modesel", active=False)
