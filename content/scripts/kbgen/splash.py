"""The first scene: the registry object with the services that live for the
whole run, the splash screen with its loading texts, and the privacy notice.
"""
from .common import *
from .menu_popups import message_popup, privacy_panel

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
