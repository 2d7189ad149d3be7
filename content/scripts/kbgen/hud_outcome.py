"""The HUD's outcome panels and the video offer pop-up, each with its listener:
pause (PauseListner), fail (LevelFailListner), complete (LevelCompleteListner),
revive (ReviveListner, with the ReviveController that grants the revive) and
watch video (WatchVideoListner). hud.py places them on the HUD canvas.

What must stay true: every button of these panels is bound; the panels start
hidden; the ids named here (the rows, counters, notices, ring) are the ones the
listeners' fields refer to. The complete, fail and pause panels show the medium
banner at the bottom left (480 x 400 units of the 1920 x 1080 frame in a
desktop window), so their windows are at most PANEL_W wide, centred: nothing
of them lies under it.
"""
from .common import *

H = "hud"  # the HUD's root, which carries HUDListner
REVIVE_COST = 200  # coins; the revive panel's ReviveController takes this price
PANEL_W = 960  # the widest window clear of the bottom-left banner, centred


def wide(name, oid, text, r, color, size=40, calls=()):
    """A wide panel button with its bindings."""
    return button(name, oid, text, list(calls), r, color, size)


def label(name, text, size, color=WHITE, pos=(0, 0), box=(300, 60), amin=(0.5, 0.5), **kw):
    return obj(name, [rect(amin, pos=pos, size=box), txt(text, size, color, **kw)])


def pause_panel():
    p = "h_pausep"
    schemes = [wide(n, p + "_" + n.lower(), t, rect(pos=(x, -190), size=(270, 100)), BLUE, 34,
                    [call(H, "setstatus_MobileController", i)])
               for i, (n, t, x) in enumerate([("Buttons", "BUTTONS", -290), ("Wheel", "WHEEL", 0),
                                              ("Tilt", "TILT", 290)])]
    return window("PausePanel", p, "PAUSED", PANEL_W, 800, [
        wide("Resume", p + "_resume", "RESUME", rect(pos=(0, 200), size=(560, 120)), GREEN, 52,
             [call(p, "OnPress_Resume")]),
        wide("Restart", p + "_restart", "RESTART", rect(pos=(-200, 50), size=(360, 100)), ORANGE,
             calls=[call(p, "OnPress_Restart")]),
        wide("Home", p + "_home", "HOME", rect(pos=(200, 50), size=(360, 100)), GREY,
             calls=[call(p, "OnPress_Home")]),
        label("ControlsCaption", "CONTROLS", 34, SOFT, (0, -80), (600, 50)),
    ] + schemes + [
        label("Hint", "Steer with buttons, the wheel or by tilting your device.", 30, SOFT,
              (0, -300), (880, 44), bold=False),
    ], comps=[{"type": "PauseListner"}])


def fail_panel():
    p = "h_failp"
    return window("FailPanel", p, "LEVEL FAILED", PANEL_W, 640, [
        obj("Icon", [rect(pos=(0, 120), size=(150, 150)), img(RED, "builtin/circle", False)],
            [label("Mark", "!", 110, WHITE, box=(150, 150))]),
        label("Message", "The route was not finished. Try again!", 38, SOFT, (0, -20), (880, 60),
              bold=False),
        wide("Restart", p + "_restart", "RESTART", rect((0.5, 0), pos=(-200, 100), size=(360, 110)),
             ORANGE, calls=[call(p, "OnPress_Restart")]),
        wide("Home", p + "_home", "HOME", rect((0.5, 0), pos=(200, 100), size=(360, 110)), GREY,
             calls=[call(p, "OnPress_Home")]),
    ], comps=[{"type": "LevelFailListner"}], title_color=RED)


def reward_row(name, caption, oid, y, color=WHITE):
    return obj(name, [rect(pos=(0, y), size=(800, 76)), img(CARD, "builtin/rounded", False)], [
        label("Caption", caption, 34, SOFT, (-165, 0), (430, 60), align=ML),
        coin_icon(50, (190, 0)),
        obj("Amount", [rect(pos=(290, 0), size=(170, 60)), txt("0", 42, color, MR)], oid=oid),
    ])


def complete_panel():
    p = "h_completep"
    stars = [label("Star%d" % i, "\u2605", 120 if i == 1 else 96, YELLOW,
                   (x, 270 + (16 if i == 1 else 0)), (140, 140))
             for i, x in enumerate((-150, 0, 150))]

    def row(name, oid, buttons, active=True):
        return obj(name, [rect((0.5, 0), pos=(0, 90), size=(PANEL_W - 60, 120))], [
            wide(n, p + "_" + oid + "_" + n.lower(), t, rect(pos=(x, 0), size=(280, 110)), c,
                 calls=[call(p, op)])
            for n, t, x, c, op in buttons], oid=p + "_" + oid, active=active)

    return window("CompletePanel", p, "LEVEL COMPLETE", PANEL_W, 900, stars + [
        reward_row("ObjectiveBonus", "OBJECTIVE BONUS", p + "_obj", 130),
        reward_row("DrivingBonus", "DRIVING BONUS", p + "_hs", 40),
        reward_row("Total", "TOTAL", p + "_total", -60, YELLOW),
        obj("DoubleReward", [rect(pos=(0, -180), size=(560, 100)), img(GREEN, "builtin/button"),
                             button_comp([call(p, "OnPress_2xVideoReward")], p + "_double")], [
            obj("Play", [rect((0, 0.5), pos=(60, 0), size=(60, 60)),
                         img(WHITE, "builtin/circle", False)],
                [label("Tri", "\u25b6", 30, GREEN, (3, 0), (50, 50))]),
            obj("Label", [rect(pos=(30, 0), size=(420, 80)), txt("0 X 2", 40)],
                oid=p + "_double_txt"),
        ], oid=p + "_double"),
        obj("Notice", [rect(pos=(0, -262), size=(880, 50)), txt("", 30, ORANGE, MC, False)],
            oid=p + "_notice", active=False),
        row("ThreeButtons", "row3", [("Home", "HOME", -300, GREY, "OnPress_Home"),
                                     ("Restart", "RESTART", 0, ORANGE, "OnPress_Restart"),
                                     ("Next", "NEXT", 300, GREEN, "OnPress_Next")]),
        row("TwoButtons", "row2", [("Home", "HOME", -160, GREY, "OnPress_Home"),
                                   ("Restart", "RESTART", 160, ORANGE, "OnPress_Restart")],
            active=False),
    ], comps=[complete_listener(p)], title_color=GREEN)


def complete_listener(p):
    r = lambda suffix: {"ref": p + suffix}  # noqa: E731
    return {"type": "LevelCompleteListner", "panel_2Buttons": r("_row2"),
            "panel_3Buttons": r("_row3"), "ObjectiveBonusTxt": r("_obj"),
            "HeadshotBonusTxt": r("_hs"), "totalCoinsTxt": r("_total"),
            "DoubleReward": r("_double"), "doubleRewardCoinsTxt": r("_double_txt"),
            "Notice": r("_notice"), "coinIncVal": 20}


def revive_panel():
    p = "h_revivep"
    play = obj("Play", [rect((0, 0.5), pos=(64, 0), size=(64, 64)),
                        img(WHITE, "builtin/circle", False)],
               [label("Tri", "\u25b6", 32, GREEN, (3, 0), (50, 50))])
    return window("RevivePanel", p, "CONTINUE?", 1000, 840, [
        obj("Countdown", [rect(pos=(0, 200), size=(220, 220))], [
            shape("Track", (0, 0), (220, 220), [1, 1, 1, 0.15], "builtin/ring"),
            obj("Ring", [stretch(), img(ORANGE, "builtin/ring", False, imageType=3, fillMethod=2,
                                        fillOrigin=2, fillAmount=1)], oid=p + "_ring"),
            bus_icon(0.42, (0, 0)),
        ]),
        # The revive is granted by the controller, which closes the panel
        # through the listener when it goes ahead and says why when it cannot.
        obj("Notice", [rect(pos=(0, 38), size=(900, 44)), txt("", 30, ORANGE, MC, False)],
            oid=p + "_notice", active=False),
        button("Revive", p + "_revive", "REVIVE",
               [call(p, "Revive_PlayerOnVideo", component="ReviveController")],
               rect(pos=(0, -55), size=(520, 110)), GREEN, 48, extra_children=[play]),
        button("UseCoins", p + "_coins", "USE %d COINS" % REVIVE_COST,
               [call(p, "Revive_PlayerOnCoins", component="ReviveController")],
               rect(pos=(0, -185), size=(520, 100)), ORANGE, 40, label_id=p + "_coins_txt"),
        button("NoThanks", p + "_close", "NO, THANKS",
               [call(p, "OnPress_Close", component="ReviveListner")],
               rect(pos=(0, -315), size=(360, 70)), CLEAR, 32, sprite="", label_color=SOFT),
    ], comps=[{"type": "ReviveListner", "timeRing": {"ref": p + "_ring"}, "time": 100,
               "ringEndSpeed": 0.25},
              {"type": "ReviveController", "reviveCoinsCost": REVIVE_COST,
               "costTxt": {"ref": p + "_coins_txt"}, "Notice": {"ref": p + "_notice"}}],
        title_color=BLUE)


def watch_video_panel():
    p = "h_videop"
    return window("WatchVideoPanel", p, "Watch Video", 1000, 560, [
        obj("Message", [rect(pos=(0, 40), size=(860, 200)),
                        txt("To Get The Health on Watch Video", 38, SOFT, MC, False)],
            oid=p + "_msg"),
        wide("Okay", p + "_ok", "OK", rect((0.5, 0), pos=(-200, 90), size=(340, 110)), GREY,
             calls=[call(p, "OnPress_Okay")]),
        wide("WatchVideo", p + "_watch", "WATCH VIDEO",
             rect((0.5, 0), pos=(200, 90), size=(340, 110)), GREEN, 36,
             calls=[call(p, "OnPress_WatchVideo")]),
    ], comps=[{"type": "WatchVideoListner", "messageTxt": {"ref": p + "_msg"},
               "HeaderTxt": {"ref": p + "_title"}}], title_color=GREEN)
