"""Helpers every generated file uses: the palette, the interface builders
(rectangles, images, texts, buttons, pop-up windows), and the writer that puts
a document under the output folder.

What must stay true: the builders add keys in a fixed order (the checked-in
content is compared byte for byte with a fresh run), and `obj` leaves out keys
that hold their default so the files stay short.
"""
import json
import os

# The content folder the generator reads its inputs from (the build list, the
# level data folders) and, unless told otherwise, writes into.
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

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


HALO = [1.0, 0.88, 0.6, 1]


def halo(name, pos, size, amin=(0.5, 0.5), color=HALO):
    """A soft light that breathes behind a call to action (alpha back and
    forth): a light warm colour with a soft edge, so over the night-blue
    panels it reads as light, never as a muddy border. `size` is the
    button's: the glow texture fades over the outer 32 units of its slices
    and is flat inside them, so it reaches exactly 32 units past the button
    and its flat middle stays hidden under it (a wider one shows the flat
    part as a dull band round the button)."""
    w, h = size
    return obj(name, [rect(amin, pos=pos, size=(w + 64, h + 64)),
                      img(color, "builtin/glow", False, imageType=1),
                      {"type": "UITweenAnimationHandler", "EnableAlpha": True,
                       "_alpha": {"Start": 0.3, "End": 0.85, "time": 0.9, "delay": 0.2,
                                  "easeType": "InOutSine"}}])


def icon_button(name, oid, glyph, caption, calls, r, color=BLUE, glyph_color=WHITE, icon=None):
    """A round button with a glyph (or a picture drawn from shapes, `icon`)
    and a caption under it (rate, more games)."""
    face = icon if icon is not None else [obj("Glyph", [stretch(), txt(glyph, 54, glyph_color)])]
    return obj(name, [r, img(color, "builtin/circle"), button_comp(calls)], face + [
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


def select_on_show(*ids):
    """Selects the first shown of these controls whenever the panel is shown,
    so Enter alone presses it (its main button)."""
    return {"type": "SelectOnShow", "targets": [{"ref": i} for i in ids]}


def canvas(children, name="Canvas", comps=None, oid=None, order=0):
    return obj(name, [{"type": "RectTransform"},
                      {"type": "Canvas", "referenceResolution": [1920, 1080],
                       "matchWidthOrHeight": 0.5, "sortingOrder": order}] + (comps or []),
               children, oid=oid)


def ui_camera(color):
    return obj("UICamera", [{"type": "Camera", "clearColor": color}], tag="MainCamera",
               position=[0, 1, -10])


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


def header(title, back_calls, back_id):
    return [
        obj("HeaderBar", [rect((0, 1), (1, 1), (0, 0), (0, 150), pivot=(0.5, 1)),
                          img([0.04, 0.07, 0.14, 0.85], raycast=False)]),
        # Under the top banner (90 units at the top centre), not behind it.
        obj("Title", [rect((0.5, 1), pos=(0, -117), size=(1000, 60)), txt(title, 48)]),
        button("Back", back_id, "< BACK", back_calls,
               rect((0, 1), pos=(150, -75), size=(230, 90)), GREY, 36),
    ]


# ---- output --------------------------------------------------------------------------

_out = {"dir": ROOT, "every_material": False}


def set_output(directory):
    """Writes go to `directory` from now on; every material is written there
    too, so a comparison with the checked-in content sees a changed one."""
    _out["dir"] = os.path.abspath(directory)
    _out["every_material"] = True


def render(doc):
    """The exact text of a generated file."""
    return json.dumps(doc, indent=1) + "\n"


def write(rel, doc):
    path = os.path.join(_out["dir"], rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(render(doc))


def write_material(rel, doc):
    """Materials are only written into the content folder when absent, so
    materials made by hand (or tuned after a first run) are never overwritten;
    delete one to remake it. One that differs from what would be written is
    named, so a tuned material is not mistaken for a generated one."""
    if _out["every_material"]:
        write(rel, doc)
        return
    path = os.path.join(_out["dir"], rel)
    if not os.path.exists(path):
        write(rel, doc)
        return
    with open(path) as f:
        if f.read() != render(doc):
            print("kept hand-made material %s (differs from the generated one)" % rel)
