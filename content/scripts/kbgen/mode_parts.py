"""Pieces both side modes (the zigzag runner and the police chase) build their
scenes from: shapes with a material, the short animation clips of their
screens and effects, effect templates, and the interface parts of their score,
pause, game-over and shop screens.

What must stay true: the clip files are written under prefabs/modes/clips/
and named by the scenes that use them; a template object lives under the
scene's inactive "Templates" object, so it is never seen or run itself and
its copies come out active.
"""
from .common import *

CLIPS = "prefabs/modes/clips/"


def part(name, mesh, mat, pos, scale, rot=(0, 0, 0), oid=None, roundness=None, children=None):
    mf = {"type": "MeshFilter", "mesh": mesh}
    if roundness is not None:
        mf["roundness"] = roundness
    o = {"name": name}
    if oid:
        o["id"] = oid
    o.update({"position": list(pos), "rotation": list(rot), "scale": list(scale),
              "components": [mf, {"type": "MeshRenderer", "materials": [{"asset": mat}]}]})
    if children:
        o["children"] = children
    return o


def group(name, pos=(0, 0, 0), children=None, comps=None, oid=None, rot=None, tag=None,
          active=True, layer=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    o["position"] = list(pos)
    if rot:
        o["rotation"] = list(rot)
    o["components"] = comps or []
    if children:
        o["children"] = children
    return o


def material(name, color, gloss=0.4, emission=None, shader="Standard", texture=None):
    doc = {"type": "Material", "shader": shader, "colors": {"_Color": color},
           "floats": {"_Glossiness": gloss}}
    if emission:
        doc["colors"]["_EmissionColor"] = emission
    if texture:
        doc["textures"] = {"_MainTex": texture}
    write_material("materials/%s.json" % name, doc)
    return name


def clip(name, length, curves, wrap="Once"):
    """Writes a clip and returns its asset reference."""
    write(CLIPS + name + ".json", {"type": "AnimationClip", "length": length, "wrapMode": wrap,
                                   "curves": curves})
    return {"asset": CLIPS + name}


def curve(path, prop, keys):
    return {"path": path, "property": prop,
            "keys": [{"time": t, "value": list(v) if isinstance(v, (list, tuple)) else [v]}
                     for t, v in keys]}


def animation(clip_ref, auto=False, unscaled=False):
    a = {"type": "Animation", "clip": clip_ref, "clips": [clip_ref], "playAutomatically": auto}
    if unscaled:
        a["ignoreTimeScale"] = True
    return a


def write_mode_clips():
    """The clips the two modes share: a text that pops, a panel that grows in,
    a camera shake, and the message that pops up and away."""
    clip("pop", 0.3, [curve("", "localScale", [(0, [1, 1, 1]), (0.1, [1.35, 1.35, 1]),
                                               (0.3, [1, 1, 1])])])
    clip("panel_in", 0.35, [curve("", "localScale", [(0, [0.6, 0.6, 1]), (0.22, [1.06, 1.06, 1]),
                                                      (0.35, [1, 1, 1])])])
    clip("shake", 0.35, [curve("", "localPosition", [
        (0, [0, 0, 0]), (0.05, [0.35, 0.1, 0]), (0.1, [-0.3, -0.1, 0.1]), (0.15, [0.25, 0.05, -0.1]),
        (0.2, [-0.2, 0.05, 0]), (0.27, [0.1, -0.05, 0]), (0.35, [0, 0, 0])])])
    clip("message", 1.6, [curve("Base", "localScale", [
        (0, [0, 0, 1]), (0.15, [1.2, 1.2, 1]), (0.3, [1, 1, 1]), (1.3, [1, 1, 1]),
        (1.6, [0, 0, 1])])])
    clip("ready_go", 1.4, [
        curve("Ready", "localScale", [(0, [0, 0, 1]), (0.15, [1.1, 1.1, 1]), (0.6, [1, 1, 1]),
                                      (0.7, [0, 0, 1])]),
        curve("Go", "localScale", [(0, [0, 0, 1]), (0.7, [0, 0, 1]), (0.85, [1.4, 1.4, 1]),
                                   (1.2, [1, 1, 1]), (1.4, [0, 0, 1])])])


def burst(name, color_mat, pieces=8, size=0.12, reach=1.2, length=0.55, lift=0.6, core=None,
          core_size=1.0, extra=None):
    """An effect: small pieces flying out from the middle and shrinking away,
    with an optional core that swells and fades; removed once played."""
    import math
    children = []
    curves = []
    for i in range(pieces):
        a = 2 * math.pi * i / pieces
        dx, dz = round(math.cos(a) * reach, 3), round(math.sin(a) * reach, 3)
        n = "P%d" % i
        children.append(part(n, "box", color_mat, (0, 0.3, 0), (size, size, size),
                             rot=(i * 37 % 90, i * 53 % 90, 0)))
        curves.append(curve(n, "localPosition", [(0, [0, 0.3, 0]),
                                                 (length * 0.5, [dx * 0.7, 0.3 + lift, dz * 0.7]),
                                                 (length, [dx, 0.2, dz])]))
        curves.append(curve(n, "localScale", [(0, [size, size, size]),
                                              (length, [0.001, 0.001, 0.001])]))
    if core:
        children.append(part("Core", "sphere", core, (0, 0.4, 0), (0.2, 0.2, 0.2)))
        c = core_size
        curves.append(curve("Core", "localScale", [(0, [0.2, 0.2, 0.2]),
                                                   (length * 0.4, [c, c, c]),
                                                   (length, [0.001, 0.001, 0.001])]))
    clip_ref = clip("fx_" + name, length, curves)
    comps = [animation(clip_ref, auto=True)] + (extra or [])
    return children, comps


# ---- interface -----------------------------------------------------------------

def big_text(name, text, pos, size, fsize, color=WHITE, amin=(0.5, 0.5), oid=None, comps=None,
             align=MC):
    """A large text on a dark pill, so it reads over a white road or a bright
    ground; the text is on the object itself (its controller writes it there)."""
    back = obj(name + "Back", [rect(amin, pos=pos, size=(size[0] * 0.7, size[1] * 0.8)),
                               img([0, 0, 0, 0.35], "builtin/pill", False)])
    main = obj(name, [rect(amin, pos=pos, size=size), txt(text, fsize, color, align)] + (comps or []),
               oid=oid)
    return [back, main]


def hint(text, pos=(0, 80), width=1300, size=36, comps=None):
    """A line of help at the foot of the screen, on a dark pill."""
    return obj("Hint", [rect((0.5, 0), pos=pos, size=(width, size * 1.8)),
                        img([0, 0, 0, 0.45], "builtin/pill", False)],
               [obj("Text", [stretch(), txt(text, size, [1, 1, 1, 0.92])] + (comps or []))])


def round_button(name, oid, glyph, calls, r, color=GREY, size=52):
    return obj(name, [r, img(color, "builtin/circle"), button_comp(calls)],
               [obj("Glyph", [stretch(), txt(glyph, size)])], oid=oid)


def result_panel(canvas_name, oid, title, title_color, buttons, extra=None, anim=None):
    """A game-over style screen: a dimmer, and a "Base" card with the title, the
    score line ("Base/TextScore"), the best line ("Base/TextHighScore") and
    a row of buttons."""
    base_kids = [
        obj("Ribbon", [rect((0.5, 1), pos=(0, -10), size=(700, 120)), img(title_color, "builtin/pill")],
            [obj("Title", [stretch(), txt(title, 72)])]),
        obj("TextScore", [rect(pos=(0, 90), size=(900, 110)), txt("SCORE 0", 84, WHITE)]),
        obj("TextHighScore", [rect(pos=(0, -10), size=(900, 70)), txt("HIGH SCORE 0", 48, YELLOW)]),
    ] + (extra or []) + buttons
    comps = [rect(size=(1100, 700)), img(PANEL, "builtin/panel")]
    if anim:
        comps.append(anim)
    base = obj("Base", comps, base_kids)
    return canvas([obj("Dim", [stretch(), img([0, 0, 0, 0.55])]), base], name=canvas_name,
                  oid=oid, order=20)
