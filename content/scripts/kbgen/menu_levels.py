"""The level list: fifteen tiles in a horizontal scroll view.

What must stay true: the first child of a tile's face is its selection
marker (the level screen finds it by position).
"""
from .common import *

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
                          txt("\u2605 \u2605 \u2605", 34, [1, 0.82, 0.18, 0.5])]),
        ], oid=tid + "_face"),
        obj("Lock", [rect(size=(230, 300)), img([0.02, 0.04, 0.08, 0.72], "builtin/panel"),
                     button_comp([call(tid, "OnPress_LevelLockButton", objarg=tid)])],
            # A badge in the corner, clear of the number: a locked "10" still reads as 10.
            [padlock(40, (82, 108))], oid=tid + "_lock", active=False),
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
                                  {"type": "ChapterSelection"}, select_on_show("ls_play")],
               [obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.35], "builtin/vignette", False)])]
               + header("SELECT LEVEL", [call("levelsel", "OnPress_Back")], "ls_back") + [
                   obj("Chapter", [rect((0.5, 1), pos=(0, -190), size=(900, 50)),
                                   txt("Finish a level to open the next one", 32, SOFT, MC,
                                       False)]),
                   view,
                   halo("PlayGlow", (-230, 110), (360, 130), (1, 0)),
                   button("Play", "ls_play", "PLAY", [call("levelsel", "OnPress_Play")],
                          rect((1, 0), pos=(-230, 110), size=(360, 130)), ORANGE, 60),
               ], oid="levelsel", active=False)
