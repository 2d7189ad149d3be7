"""The driving HUD of the level scenes, as one template (prefabs/level/hud):
gauges, the driving controls of the three schemes, warnings and banners, and
every in-level panel, laid out at 1920x1080 (the canvas scales).

The level scenes place it as {"prefab": "prefabs/level/hud", ...}. The scene's
minimap view draws into the element named "MinimapFrame"; "CameraButton" is
left for the camera rig to bind. The pause, fail, complete and revive panels
and the video offer pop-up come from hud_outcome.py.

What must stay true: the HUD's own controls take no keyboard or pad
navigation (the arrow keys and the pad drive the bus, and a selected HUD button
would be pressed by the pad's A, which is also the gas); the panels do. Every
panel but the mission statement starts hidden; hold-to-drive buttons bind both
the press and the release. Buttons of panels whose listener is not built yet
name the operation they will call in PENDING below and are left unbound.
"""
from .common import *
from .hud_outcome import complete_panel, fail_panel, pause_panel, revive_panel, watch_video_panel
from .menu_popups import dummy_loading, message_popup, quit_popup

H = "hud"  # the root, which carries HUDListner
BACK = [0, 0, 0, 0.5]  # the translucent backing of the gauges
DARK_GREEN = [0.12, 0.5, 0.24, 1]
DARK_RED = [0.6, 0.14, 0.13, 1]

# Panel buttons whose listener comes later: object id -> (listener, operation).
PENDING = {}

# The three steps of the tutorial: where its highlight goes, heading, body.
TUTORIAL_STEPS = [
    ((0.5, 0), (-300, 285), 190, "START THE ENGINE",
     "Tap the engine button. The driving controls appear once the engine runs."),
    ((1, 0), (-300, 230), 420, "GAS AND BRAKE",
     "Hold the green pedal to drive and the red one to brake. Hold the brake at a "
     "standstill to reverse."),
    ((1, 1), (-215, -215), 400, "FOLLOW THE MAP",
     "Steer to the bus stop shown on the map and stop inside it. Your passengers "
     "board by themselves."),
]


def no_nav(comp):
    comp["navigation"] = 0
    return comp


def hold(down_op, up_op):
    """Pointer down and up bound to a press and a release of the HUD."""
    return {"type": "EventTrigger", "triggers": [
        {"eventID": 0, "callback": {"calls": [call(H, down_op)]}},
        {"eventID": 1, "callback": {"calls": [call(H, up_op)]}}]}


def tap(name, oid, r, color, calls, children, sprite="builtin/circle", active=True):
    """A round HUD button (no navigation) with drawn children."""
    return obj(name, [r, img(color, sprite), no_nav(button_comp(calls))], children, oid=oid,
               active=active)


def label(name, text, size, color=WHITE, pos=(0, 0), box=(300, 60), amin=(0.5, 0.5), **kw):
    return obj(name, [rect(amin, pos=pos, size=box), txt(text, size, color, **kw)])


def chevron(sign, size=1.0, color=WHITE):
    """A "<" (sign -1) or ">" (sign 1) from two rotated bars."""
    k = size
    return obj("Chevron", [rect(size=(100 * k, 120 * k))], [
        shape("Upper", (0, 25 * k), (78 * k, 24 * k), color, "builtin/pill", sign * -45),
        shape("Lower", (0, -25 * k), (78 * k, 24 * k), color, "builtin/pill", sign * 45),
    ])


def pending(oid, listener, op):
    PENDING[oid] = (listener, op)
    return []


# ---- gauges -----------------------------------------------------------------------


def top_left():
    pause = tap("PauseButton", "h_pause", rect((0, 1), pos=(95, -90), size=(120, 120)), BACK,
                [call(H, "OnPress_Pause")], [
                    shape("BarL", (-17, 0), (20, 56), WHITE, "builtin/rounded"),
                    shape("BarR", (17, 0), (20, 56), WHITE, "builtin/rounded")])
    level = obj("LevelBadge", [rect((0, 1), pos=(285, -90), size=(210, 90)),
                               img(BACK, "builtin/pill", False)], [
        label("Caption", "LEVEL", 26, SOFT, (-40, 0), (110, 40)),
        obj("Number", [rect(pos=(52, 0), size=(90, 80)), txt("1", 52, YELLOW)], oid="h_level"),
    ])
    coins = obj("Coins", [rect((0, 1), pos=(520, -90), size=(230, 90)),
                          img(BACK, "builtin/pill", False)], [
        coin_icon(64, (-72, 0)),
        obj("Amount", [rect(pos=(30, 0), size=(150, 80)), txt("0", 46, YELLOW)],
            oid="h_coins"),
    ])
    limit = obj("SpeedLimitSign", [rect((0, 1), pos=(110, -265), size=(150, 190))], [
        shape("Plate", (0, 20), (150, 150), WHITE, "builtin/circle"),
        shape("Ring", (0, 20), (150, 150), RED, "builtin/ring"),
        shape("Ring2", (0, 20), (140, 140), RED, "builtin/ring"),
        label("Limit", "80", 64, [0.08, 0.08, 0.1, 1], (0, 20), (140, 80)),
        obj("Caption", [rect(pos=(0, -78), size=(170, 40)), img(DARK_RED, "builtin/pill", False)],
            [label("Text", "SPEED LIMIT", 22, WHITE, box=(170, 40))]),
    ], oid="h_speedlimit", active=False)
    return [pause, level, coins, limit]


def fuel_pump(pos, k=1.0):
    """A fuel pump drawn from shapes, `k` times 60 x 60 units."""
    def S(n, x, y, w, h, sp, rot=0, c=NAVY):
        return shape(n, (x * k, y * k), (w * k, h * k), c, sp, rot)
    return obj("Pump", [rect(pos=pos, size=(60 * k, 60 * k))], [
        S("Body", -6, -2, 30, 46, "builtin/rounded"),
        S("Window", -6, 8, 18, 12, "builtin/rounded", c=WHITE),
        S("Hose", 14, 6, 6, 30, "builtin/pill"),
        S("Nozzle", 16, 20, 14, 6, "builtin/pill", 30),
    ])


def fuel():
    # Below the small banner the level shows at the top (90 units tall).
    bar = obj("FuelGauge", [rect((0.5, 1), pos=(0, -140), size=(560, 76)),
                            img(BACK, "builtin/pill", False)], [
        obj("Icon", [rect((0, 0.5), pos=(40, 0), size=(64, 64)),
                     img(ORANGE, "builtin/circle", False)], [fuel_pump((0, 0))]),
        obj("Track", [rect(pos=(36, 0), size=(440, 30)),
                      img([0.02, 0.03, 0.06, 0.9], "builtin/pill", False)], [
            obj("Fill", [stretch(4), img(GREEN, "builtin/pill", False, imageType=3,
                                         fillMethod=0, fillAmount=1)], oid="h_fuelfill")]),
    ])
    warning = obj("LowFuelWarning", [rect((0.5, 1), pos=(0, -230), size=(640, 70)),
                                     img([0.75, 0.18, 0.1, 0.92], "builtin/pill", False)], [
        obj("Text", [stretch(), txt("LOW FUEL! Find a fuel station", 32)]),
    ], oid="h_fuelwarn", active=False)
    video = tap("RefuelVideo", "h_refuelvideo", rect((0.5, 1), pos=(0, -314), size=(420, 80)),
                GREEN, [call(H, "watchvideo_Refuel")], [
                    obj("Play", [rect((0, 0.5), pos=(46, 0), size=(52, 52)),
                                 img(WHITE, "builtin/circle", False)], [
                        label("Tri", "\u25b6", 26, GREEN, (3, 0), (40, 40))]),
                    label("Label", "FREE FUEL", 34, WHITE, (28, 0), (300, 60)),
                ], sprite="builtin/button", active=False)
    return [bar, warning, video]


def minimap_and_buttons():
    edge = [0.85, 0.9, 1, 0.9]
    frame = obj("MinimapPanel", [rect((1, 1), pos=(-215, -215), size=(390, 390))], [
        shape("Shadow", (0, -6), (420, 420), [0, 0, 0, 0.6], "builtin/shadow"),
        shape("Backing", (0, 0), (390, 390), [0.04, 0.07, 0.13, 0.9], "builtin/rounded"),
        obj("MinimapFrame", [rect(size=(356, 356)), img([0.16, 0.2, 0.18, 1], raycast=False)],
            oid="h_minimap"),
        shape("EdgeTop", (0, 178), (356, 4), edge), shape("EdgeBottom", (0, -178), (356, 4), edge),
        shape("EdgeLeft", (-178, 0), (4, 356), edge), shape("EdgeRight", (178, 0), (4, 356), edge),
        obj("Caption", [rect((0.5, 0), pos=(0, 0), size=(120, 40)),
                        img(ORANGE, "builtin/pill", False)], [label("Text", "MAP", 24)]),
    ])

    def side(name, oid, y, calls, children):
        return tap(name, oid, rect((1, 1), pos=(-475, y), size=(104, 104)), BACK, calls,
                   children)

    camera = side("CameraButton", "h_camera", -80, [call(H, "OnPress_Camera")], [
        shape("Body", (0, -4), (56, 38), WHITE, "builtin/rounded"),
        shape("Top", (-8, 18), (22, 10), WHITE, "builtin/rounded"),
        shape("Lens", (0, -4), (26, 26), NAVY, "builtin/circle"),
        shape("Glass", (0, -4), (14, 14), [0.5, 0.75, 1, 1], "builtin/circle")])
    music = side("MusicButton", "h_music", -196, [call(H, "Musicchange")], [
        shape("HeadL", (-14, -16), (24, 18), WHITE, "builtin/circle"),
        shape("HeadR", (16, -10), (24, 18), WHITE, "builtin/circle"),
        shape("StemL", (-4, 6), (6, 42), WHITE), shape("StemR", (26, 12), (6, 42), WHITE),
        shape("Beam", (11, 30), (36, 8), WHITE, "", 10)])
    reset = side("ResetButton", "h_reset", -312, [call(H, "Set_Statusreset")], [
        shape("Arc", (0, 0), (56, 56), WHITE, "builtin/ring"),
        label("Tip", "\u25b6", 24, WHITE, (4, 27), (30, 30)),
        label("Text", "R", 26, WHITE, box=(40, 40))])
    return [frame, camera, music, reset]


# The speed gauge's centre from the bottom middle of the 1920x1080 layout, and
# its size against the 330 units it is drawn in.
GAUGE_AT = (-300, 178)
GAUGE_SCALE = 0.88


def speed_gauge():
    """0 km/h at the left, 90 at the top, 180 at the right: the needle turns one
    degree per unit, as the HUD turns it."""
    import math
    ticks = []
    for v in range(0, 181, 10):
        a = math.radians(180 - v)
        major = v % 30 == 0
        r = 142
        color = RED if v > 80 else (WHITE if major else SOFT)
        t = shape("T%d" % v, (round(r * math.cos(a), 2), round(r * math.sin(a), 2)),
                  (26 if major else 14, 6 if major else 3), color, "", 180 - v)
        ticks.append(t)
        if major:
            n = 108
            ticks.append(label("N%d" % v, str(v), 24, color,
                               (round(n * math.cos(a), 2), round(n * math.sin(a), 2)), (60, 30)))
    needle = obj("KMHNeedle", [rect(size=(0, 0))], [
        shape("Shaft", (-62, 0), (128, 10), ORANGE, "builtin/pill"),
        shape("Tip", (-122, 0), (16, 6), YELLOW, "builtin/pill")], oid="h_needle")
    lamps = [
        obj(name, [rect(pos=(x, 52), size=(50, 36)), img(GREEN, "builtin/rounded", False),
                   {"type": "UITweenAnimationHandler", "EnableAlpha": True,
                    "_alpha": {"Start": 0.25, "End": 1, "time": 0.4, "easeType": "Linear"}}],
            [label("Arrow", glyph, 28, NAVY, box=(50, 36))], oid=oid, active=False)
        for name, oid, x, glyph in [("LeftLamp", "h_lampl", -52, "\u2190"),
                                    ("RightLamp", "h_lampr", 52, "\u2192")]]
    # Left of the bus, not over it: from the driving camera the bus's back (its
    # brake lamps and indicators) fills the bottom middle of the screen.
    return obj("SpeedGauge", [rect((0.5, 0), pos=GAUGE_AT, size=(330, 330))], [
        shape("Shadow", (0, -8), (380, 380), [0, 0, 0, 0.55], "builtin/shadow"),
        shape("Face", (0, 0), (330, 330), [0.04, 0.07, 0.13, 0.88], "builtin/circle"),
        shape("Rim", (0, 0), (330, 330), [0.55, 0.65, 0.8, 1], "builtin/ring"),
    ] + ticks + lamps + [
        needle,
        shape("Hub", (0, 0), (38, 38), [0.85, 0.9, 1, 1], "builtin/circle"),
        obj("Speed", [rect(pos=(0, -62), size=(200, 70)), txt("0", 62)], oid="h_speed"),
        obj("Unit", [rect(pos=(0, -108), size=(160, 34)), txt("KM/H", 24, SOFT)], oid="h_unit"),
    ], scale=[GAUGE_SCALE, GAUGE_SCALE, 1])


def engine_button():
    glyph = [shape("Ring", (0, 0), (64, 64), WHITE, "builtin/ring"),
             shape("Bar", (0, 22), (10, 40), WHITE, "builtin/pill")]
    hint = obj("Hint", [rect(size=(200, 200)), img(YELLOW, "builtin/circle", False),
                        {"type": "UITweenAnimationHandler", "EnableAlpha": True,
                         "_alpha": {"Start": 0.05, "End": 0.45, "time": 0.7,
                                    "easeType": "InOutSine"}}], oid="h_enginehint")
    # The sprite is swapped by the HUD: a ring while the engine is off (with the
    # hint breathing round it), a lit disc while it runs.
    # Above the gauge and clear of the parking and refuel bars.
    return tap("EngineButton", "h_engine", rect((0.5, 0), pos=(-360, 470), size=(150, 150)),
               GREEN, [call(H, "OnPress_Engine")],
               [hint] + glyph + [label("Caption", "ENGINE", 24, WHITE, (0, -100), (160, 36))],
               sprite="builtin/ring")


def parking_bar():
    return obj("ParkingGroup", [rect((0.5, 0), pos=(0, 420), size=(520, 90))], [
        obj("Backing", [stretch(), img(BACK, "builtin/pill", False)]),
        label("Caption", "PARKING", 26, SOFT, (0, 22), (300, 36)),
        obj("Track", [rect(pos=(0, -14), size=(440, 24)),
                      img([0.02, 0.03, 0.06, 0.9], "builtin/pill", False)], [
            obj("Fill", [stretch(3), img(BLUE, "builtin/pill", False, imageType=3,
                                         fillMethod=0, fillAmount=0)], oid="h_parkfill")]),
    ], active=False)


def refuel_bar():
    """The refill's progress while the bus stands in a paid-for station
    (RefuelListener.RefuelCanvas; the stations fill its bar)."""
    return obj("RefuelProgress", [rect((0.5, 0), pos=(0, 420), size=(520, 90))], [
        obj("Backing", [stretch(), img(BACK, "builtin/pill", False)]),
        label("Caption", "REFUELLING", 26, SOFT, (0, 22), (300, 36)),
        obj("Track", [rect(pos=(0, -14), size=(440, 24)),
                      img([0.02, 0.03, 0.06, 0.9], "builtin/pill", False)], [
            obj("Fill", [stretch(3), img(ORANGE, "builtin/pill", False, imageType=3,
                                         fillMethod=0, fillAmount=0)], oid="h_refuelfill")]),
    ], oid="h_refuelbar", active=False)


# ---- the driving controls -------------------------------------------------------


def pedal(name, oid, r, color, edge, caption, down, up, ribs):
    return obj(name, [r, img(color, "builtin/button"), no_nav(button_comp([])), hold(down, up)], [
        shape("Rib%d" % i, (0, y), (r["sizeDelta"][0] * 0.62, 10), edge, "builtin/pill")
        for i, y in enumerate(ribs)] + [
        label("Caption", caption, 30, WHITE, (0, -r["sizeDelta"][1] * 0.5 + 30),
              (r["sizeDelta"][0], 40))], oid=oid)


def arrow(name, oid, x, sign, down, up):
    return obj(name, [rect((0, 0), pos=(x, 170), size=(190, 190)), img(BACK, "builtin/circle"),
                      no_nav(button_comp([])), hold(down, up)], [
        shape("Ring", (0, 0), (190, 190), [1, 1, 1, 0.55], "builtin/ring"),
        chevron(sign, 0.9)], oid=oid)


def steering_wheel():
    spokes = [shape("Spoke%d" % i, (0, 0), (300, 30), [0.3, 0.33, 0.4, 1], "builtin/pill", a)
              for i, a in enumerate((0, 60, 120))]
    return obj("SteeringWheel", [rect((0, 0), pos=(300, 250), size=(380, 380)),
                                 img(CLEAR, "builtin/circle"), {"type": "HUDSteeringWheel"}], [
        shape("Shadow", (0, -8), (420, 420), [0, 0, 0, 0.5], "builtin/shadow"),
        shape("Rim", (0, 0), (380, 380), [0.3, 0.33, 0.4, 1], "builtin/ring"),
        shape("Rim2", (0, 0), (364, 364), [0.24, 0.26, 0.32, 1], "builtin/ring"),
        shape("Rim3", (0, 0), (348, 348), [0.4, 0.44, 0.52, 1], "builtin/ring"),
    ] + spokes + [
        shape("Hub", (0, 0), (120, 120), [0.18, 0.2, 0.25, 1], "builtin/circle"),
        shape("Badge", (0, 0), (60, 60), ORANGE, "builtin/circle"),
        shape("Mark", (0, 168), (22, 34), ORANGE, "builtin/rounded"),
    ], oid="h_wheel", active=False)


def indicator(name, oid, x, glyph, op):
    return obj(name, [rect((0.5, 0), pos=(x, 60), size=(96, 96)), img(BACK, "builtin/circle"),
                      {"type": "Toggle", "isOn": False, "graphic": {"ref": oid + "_lit"},
                       "navigation": 0,
                       "onValueChanged": {"calls": [call(H, op, dynamic=True)]}}], [
        obj("Lit", [stretch(6), img(ORANGE, "builtin/circle", False)], oid=oid + "_lit"),
        label("Arrow", glyph, 50, WHITE, box=(96, 86))], oid=oid)


def controls():
    horn = tap("Horn", "h_horn", rect((0.5, 0), pos=(300, 285), size=(130, 130)), BACK,
               [call(H, "Horn")], [
                   shape("Ring", (0, 0), (130, 130), [1, 1, 1, 0.55], "builtin/ring"),
                   shape("Box", (-24, 0), (18, 26), WHITE, "builtin/rounded"),
                   obj("Cone", [rect(pos=(-6, 0), size=(50, 60)), txt("\u25b6", 54)],
                       rotation=[0, 0, 180]),
                   label("Waves", ")))", 30, WHITE, (28, 2), (50, 50)),
                   label("Caption", "HORN", 24, WHITE, (0, -90), (140, 36))])
    nos = obj("Nos", [rect((1, 0), pos=(-430, 360), size=(120, 120)), img(BLUE, "builtin/circle"),
                      no_nav(button_comp([])), hold("OnPress_Nos", "OnPress_ReleaseNos")], [
        shape("Ring", (0, 0), (120, 120), [1, 1, 1, 0.6], "builtin/ring"),
        label("Text", "NOS", 36, WHITE, box=(110, 60))], oid="h_nos")
    return obj("PlayerControls", [stretch()], [
        arrow("Left", "h_left", 150, -1, "onpress_Left", "onpress_ReleaseLeft"),
        arrow("Right", "h_right", 400, 1, "onpress_Right", "onpress_ReleaseRight"),
        steering_wheel(),
        obj("GyroBrakePlace", [rect((0, 0), pos=(230, 160), size=(200, 210))], oid="h_gyrobrake"),
        pedal("Brake", "h_brake", rect((1, 0), pos=(-430, 160), size=(200, 210)), DARK_RED,
              [0.4, 0.08, 0.08, 1], "BRAKE", "Onpress_Brake", "Onpress_ReleaseBrake",
              (55, 20, -15)),
        pedal("Gas", "h_gas", rect((1, 0), pos=(-195, 205), size=(170, 300)), DARK_GREEN,
              [0.06, 0.3, 0.14, 1], "GAS", "onpress_Gas", "onpress_ReleaseGas",
              (110, 70, 30, -10, -50)),
        nos, horn,
        # Either side of the bus's back, just under it.
        indicator("LeftIndicator", "h_indl", -135, "\u2190", "left_Indicatior"),
        indicator("RightIndicator", "h_indr", 135, "\u2192", "right_Indicatior"),
    ], oid="h_controls", active=False)


# ---- banners and warnings ----------------------------------------------------------


def banner(name, oid, text, color, y, sub=""):
    children = [obj("Text", [rect(pos=(0, 14 if sub else 0), size=(900, 90)), txt(text, 64)])]
    if sub:
        children.append(label("Sub", sub, 30, [1, 1, 1, 0.85], (0, -40), (900, 44), bold=False))
    return obj(name, [rect(pos=(0, y), size=(1000, 170))], [
        shape("Shadow", (0, -8), (1060, 220), [0, 0, 0, 0.55], "builtin/shadow"),
        obj("Ribbon", [stretch(), img(color, "builtin/pill", False)], children)],
        oid=oid, active=False)


def hit_warning():
    """A red flash round the screen with a notice; its clip puts it away."""
    edge = [0.95, 0.12, 0.08, 0.55]
    return obj("HitWarning", [stretch(), {"type": "Animation",
                                          "clip": {"asset": "prefabs/level/hud_hitwarning"}}], [
        obj("Tint", [stretch(), img([0.9, 0.05, 0.05, 0.16], raycast=False)]),
        obj("Top", [rect((0, 1), (1, 1), (0, 0), (0, 36), pivot=(0.5, 1)), img(edge, raycast=False)]),
        obj("Bottom", [rect((0, 0), (1, 0), (0, 0), (0, 36), pivot=(0.5, 0)),
                       img(edge, raycast=False)]),
        obj("LeftEdge", [rect((0, 0), (0, 1), (0, 0), (36, 0), pivot=(0, 0.5)),
                         img(edge, raycast=False)]),
        obj("RightEdge", [rect((1, 0), (1, 1), (0, 0), (36, 0), pivot=(1, 0.5)),
                          img(edge, raycast=False)]),
        obj("Notice", [rect(pos=(0, 10), size=(760, 90)),
                       img([0.75, 0.12, 0.1, 0.92], "builtin/pill", False)], [
            label("Text", "CAREFUL! YOU HIT SOMETHING", 36, box=(740, 80))]),
    ], oid="h_hit", active=False)


def hit_warning_clip():
    """Pops the notice in and puts the warning away 2.5 s after it is shown."""
    return {"type": "AnimationClip", "length": 2.5, "wrapMode": "Once", "curves": [
        {"path": "Notice", "property": "localScale",
         "keys": [{"time": 0, "value": [0.6, 0.6, 1]}, {"time": 0.15, "value": [1.1, 1.1, 1]},
                  {"time": 0.3, "value": [1, 1, 1]}]},
        {"path": "", "property": "active", "interpolation": "constant",
         "keys": [{"time": 0, "value": [1]}, {"time": 2.45, "value": [0]}]}]}


def cinematic_bars():
    return obj("CinematicEffect", [stretch()], [
        obj("Top", [rect((0, 1), (1, 1), (0, 0), (0, 140), pivot=(0.5, 1)),
                    img([0, 0, 0, 1], raycast=False)]),
        obj("Bottom", [rect((0, 0), (1, 0), (0, 0), (0, 140), pivot=(0.5, 0)),
                       img([0, 0, 0, 1], raycast=False)]),
    ], oid="h_cinematic", active=False)


# ---- panels ------------------------------------------------------------------------


def wide(name, oid, text, r, color, size=40, calls=None, listener=None, op=None):
    """A panel button: bound now, or named in PENDING for its listener to come."""
    if calls is None:
        calls = pending(oid, listener, op)
    return button(name, oid, text, calls, r, color, size)


def rate_panel():
    p = "h_ratep"
    return window("RateUsPanel", p, "ENJOYING KERBSIDE?", 1040, 600, [
        obj("Stars", [rect(pos=(0, 110), size=(700, 120))], [
            label("Star%d" % i, "\u2605", 96, YELLOW, (x, 0), (130, 120))
            for i, x in enumerate((-260, -130, 0, 130, 260))]),
        label("Message", "Rate us and help other drivers find their route!", 36, SOFT,
              (0, -10), (900, 60), bold=False),
        button("Later", p + "_later", "LATER", [call(p, "OnPress_Close")],
               rect((0.5, 0), pos=(-200, 90), size=(340, 110)), GREY),
        button("Rate", p + "_rate", "RATE NOW", [call(p, "OnPress_Rate")],
               rect((0.5, 0), pos=(200, 90), size=(340, 110)), GREEN),
    ], comps=[{"type": "RateUsListner"}], title_color=[0.95, 0.7, 0.1, 1])


def refuel_popup():
    """The fuel station's offer: 100 coins or a video for a full tank. The
    buttons' object names, "UseCoins" and "WatchVideo", are what scripts and
    the autopilot press."""
    p = "h_refuelp"
    listener = {"type": "RefuelListener", "EnoughCoinTxt": {"ref": p + "_notice"},
                "RefuelCanvas": {"ref": "h_refuelbar"}, "refuelbar": {"ref": "h_refuelfill"},
                "AdBreakCover": {"ref": "h_adcover"}}
    return window("RefuelPopup", p, "FUEL STATION", 1000, 620, [
        obj("Icon", [rect(pos=(0, 130), size=(150, 150)), img(ORANGE, "builtin/circle", False)],
            [fuel_pump((0, 0), 2.0)]),
        label("Message", "Fill your tank for 100 coins?", 38, SOFT, (0, 10), (860, 60),
              bold=False),
        obj("Notice", [rect(pos=(0, -50), size=(860, 50)), txt("", 30, ORANGE, MC, False)],
            oid=p + "_notice"),
        obj("UseCoins", [rect((0.5, 0), pos=(-200, 90), size=(340, 110)),
                         img(ORANGE, "builtin/button"),
                         button_comp([call(p, "OnPress_UseCoins")])], [
            coin_icon(50, (-125, 0)),
            label("Label", "REFUEL 100", 32, WHITE, (30, 0), (240, 60))], oid=p + "_coins"),
        wide("WatchVideo", p + "_video", "FREE VIDEO",
             rect((0.5, 0), pos=(200, 90), size=(340, 110)), GREEN, 36,
             calls=[call(p, "OnPress_watchvideo")]),
    ], comps=[listener])


def mission_panel():
    p = "h_mission"
    return window("MissionStatement", p, "YOUR MISSION", 1100, 640, [
        bus_icon(0.55, (0, 150), ORANGE),
        obj("Objective", [rect(pos=(0, -10), size=(940, 150)),
                          txt("Drive your passengers safely along the route.", 40, SOFT, MC,
                              False)], oid=p + "_text"),
        glow("StartGlow", (0, 95), (456, 136), (0.5, 0)),
        button("Start", p + "_start", "START", [call(p, "OnPress_Start")],
               rect((0.5, 0), pos=(0, 95), size=(420, 120)), GREEN, 56),
    ], comps=[{"type": "MissionStatementListener", "Objective": {"ref": p + "_text"},
               "Startbutton": {"ref": p + "_start"}}], active=True, title_color=BLUE)


def tutorial_panel():
    p = "h_tutorial"
    steps = []
    for i, (amin, pos, size, _, _) in enumerate(TUTORIAL_STEPS):
        steps.append(obj("Step%d" % (i + 1), [rect(amin, pos=pos, size=(size, size))], [
            obj("Halo", [stretch(), img(YELLOW, "builtin/ring", False),
                         {"type": "UITweenAnimationHandler", "EnableAlpha": True,
                          "_alpha": {"Start": 0.3, "End": 1, "time": 0.6,
                                     "easeType": "InOutSine"}}]),
            obj("Halo2", [stretch(-10), img(YELLOW, "builtin/ring", False)]),
        ], oid="%s_step%d" % (p, i + 1), active=False))
    card = obj("Card", [rect(pos=(0, 130), size=(860, 330)), img(PANEL, "builtin/panel")], [
        obj("Badge", [rect((0.5, 1), pos=(0, 0), size=(300, 70)), img(ORANGE, "builtin/pill")],
            [label("Text", "TUTORIAL", 32, box=(300, 60))]),
        obj("Heading", [rect(pos=(0, 70), size=(800, 70)), txt("", 46, YELLOW)],
            oid=p + "_heading"),
        obj("Body", [rect(pos=(0, -15), size=(800, 110)), txt("", 32, SOFT, MC, False)],
            oid=p + "_body"),
        button("Okay", p + "_ok", "OK", [call(p, "OnPress_Okay")],
               rect((0.5, 0), pos=(0, 20), size=(260, 84)), GREEN, 40),
    ])
    return obj("Tutorial", [stretch(), {
        "type": "TutorialListner",
        "steps": [{"ref": "%s_step%d" % (p, i + 1)} for i in range(len(TUTORIAL_STEPS))],
        "stepDescriptionHeadingVal": [s[3] for s in TUTORIAL_STEPS],
        "stepDescriptionBodyVal": [s[4] for s in TUTORIAL_STEPS],
        "descriptionHeadingTxt": {"ref": p + "_heading"},
        "descriptionBodyTxt": {"ref": p + "_body"}}], steps + [card], oid=p, active=False)


def ad_break_cover():
    """Shown while a video is fetched when the ad service has no cover of its
    own; it takes no touches, so the bus can still be driven."""
    return obj("VideoLoading", [stretch()], [
        obj("Card", [rect(pos=(0, 60), size=(560, 150)), img(PANEL, "builtin/panel", False)], [
            obj("Spinner", [rect((0, 0.5), pos=(80, 0), size=(80, 80)),
                            img(ORANGE, "builtin/ring", False),
                            {"type": "RotateAlways", "speed": -6, "yRotation": False,
                             "zRotation": True}], [
                shape("Dot", (0, 34), (18, 18), WHITE, "builtin/circle")]),
            label("Text", "LOADING VIDEO...", 38, WHITE, (50, 0), (400, 60)),
        ])], oid="h_adcover", active=False)


def fade():
    return obj("Fade", [stretch(), img([0, 0, 0, 0], raycast=False)], oid="h_fade", active=False)


# ---- the whole HUD -----------------------------------------------------------------


def hud_listener():
    r = lambda oid: {"ref": oid}  # noqa: E731
    return {
        "type": "HUDListner",
        "Quit_Panel": r("quit"), "PausePanel": r("h_pausep"), "FailPanel": r("h_failp"),
        "CompletePanel": r("h_completep"), "RevivePanel": r("h_revivep"),
        "WatchVideoPanel": r("h_videop"), "RateUs_Panel": r("h_ratep"),
        "Refuelpopup": r("h_refuelp"), "Loadingpanel": r("dummy_loading"),
        "Message": r("h_message"), "Tutorial": r("h_tutorial"),
        "CinematicEffect": r("h_cinematic"), "Fade": r("h_fade"), "PlayerHudCanvas": r("h_player"),
        "ParkingBar": r("h_parkfill"), "Fuelbar": r("h_fuelfill"), "LevelNo": r("h_level"),
        "Earningtext": r("h_coins"), "Speed": r("h_speed"), "KMHNeedle": r("h_needle"),
        "MissionFailtext": r("h_failtext"), "ObjectiveClear": r("h_objclear"),
        "Speedlimitwarning": r("h_speedlimit"), "Hitwarning": r("h_hit"),
        "Fuelwarning": r("h_fuelwarn"), "watchvideorefuel": r("h_refuelvideo"),
        "pauseBtn": r("h_pause"), "playerControlsPanel": r("h_controls"),
        "EngineButton": r("h_engine"), "engineOnOff": ["builtin/circle", "builtin/ring"],
        "Leftindicator": r("h_lampl"), "RightIndicator": r("h_lampr"),
        "Left": r("h_left"), "right": r("h_right"), "brake": r("h_brake"), "race": r("h_gas"),
        "Steering": r("h_wheel"), "gyroBrakeButtonPos": r("h_gyrobrake"),
        "Autoannoucementhas": True,
        "AutoAnnoucements": [{"asset": "Announcement%d" % i} for i in (1, 2, 3)],
        "SpeedUnit": r("h_unit"), "EngineHint": r("h_enginehint"),
        "LeftIndicatorToggle": r("h_indl"), "RightIndicatorToggle": r("h_indr"),
        "AdBreakCover": r("h_adcover"),
    }


def hud_canvas():
    PENDING.clear()
    player = obj("PlayerHud", [stretch()], top_left() + fuel() + minimap_and_buttons() + [
        parking_bar(), refuel_bar(),
        speed_gauge(),
        engine_button(),
        controls(),
    ], oid="h_player")
    return canvas([
        player,
        hit_warning(),
        banner("ObjectiveClear", "h_objclear", "\u2605  OBJECTIVE CLEAR  \u2605", GREEN, 220,
               "Well driven!"),
        banner("MissionFailed", "h_failtext", "MISSION FAILED", RED, 220),
        cinematic_bars(),
        tutorial_panel(),
        mission_panel(),
        pause_panel(), fail_panel(), complete_panel(), revive_panel(), watch_video_panel(),
        rate_panel(), refuel_popup(),
        message_popup("h_message", "Message"),
        quit_popup(),
        ad_break_cover(),
        fade(),
        dummy_loading(),
    ], name="HUD", comps=[hud_listener(), {"type": "DrivingKeys", "HornButton": {"ref": "h_horn"}}],
        oid=H, order=10)


def write_hud():
    write("prefabs/level/hud.json", {"object": hud_canvas()})
    write("prefabs/level/hud_hitwarning.json", hit_warning_clip())
