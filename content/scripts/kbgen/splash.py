"""The first scene: the registry object with the services that live for the
whole run, the splash screen with its loading texts, and the privacy notice.
"""
from .common import *
from .menu_popups import message_popup, privacy_panel
from .promo_icons import PROMO_GAMES

# The ad units of the simulated network: the unit's last part names its tier,
# which the network's per-tier settings (content/data/ad_network.json) match.
def ad_units(prefix):
    def tiers(kind, high="HIGH", medium="MEDIUM", low="LOW", sep="_", tail="ECPM"):
        return {f"{kind}{t}{sep}{tail}": f"{prefix}/{name}/{tier}"
                for t, tier in ((high, "high"), (medium, "medium"), (low, "low"))
                for name in [kind_names[kind]]}
    kind_names = {"ADMOB_INTERTITIAL_AD_ID_": "interstitial", "ADMOB_VIDEO_AD_ID_": "video",
                  "ADMOB_BANNER_AD_ID_": "banner", "ADMOB_MEDIUMBANNER_AD_ID_": "medium_banner",
                  "ADMOB_REWARDED_AD_ID_": "rewarded",
                  "ADMOB_REWARDED_INTERSTITIAL_AD_ID_": "rewarded_interstitial"}
    units = {"ADMOB_APP_ID": prefix + "/app"}
    units.update(tiers("ADMOB_INTERTITIAL_AD_ID_"))
    units.update(tiers("ADMOB_VIDEO_AD_ID_"))
    units.update(tiers("ADMOB_BANNER_AD_ID_", sep="__"))
    units.update(tiers("ADMOB_MEDIUMBANNER_AD_ID_", sep="__"))
    units.update(tiers("ADMOB_REWARDED_AD_ID_", "High", "Medium", "Low"))
    units.update(tiers("ADMOB_REWARDED_INTERSTITIAL_AD_ID_", "High", "Medium", "Low"))
    units["ADMOB_APP_OPENID"] = prefix + "/app_open"
    return units


def ad_service():
    """The ad service and its ad-break cover, which screens show while a
    rewarded video is fetched; both survive every scene change."""
    cover = obj("AdbreakLoading", [stretch(), img([0.02, 0.04, 0.09, 0.9])], [
        obj("Box", [rect(size=(900, 300)), img(PANEL, "builtin/panel")], [
            obj("Title", [rect(pos=(0, 50), size=(860, 90)), txt("AD BREAK", 64, ORANGE)]),
            obj("Note", [rect(pos=(0, -50), size=(860, 70)),
                         txt("Loading your video...", 38, SOFT, MC, False)]),
        ]),
    ], oid="adbreak", active=False)
    return obj("AdsManager", [
        {"type": "AdmobAdsManager", "enableTestAds": True,
         "AndroidAdmob_ID": ad_units("kerbside/live"),
         "TestAdmob_ID": ad_units("kerbside/test"),
         "AdbreakLoading": {"ref": "adbreak"}},
    ], [canvas([cover], name="AdsCanvas", order=20000)], oid="ads")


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
        {"type": "AdIconHandler",
         "GameLinks": [link for link, _ in PROMO_GAMES],
         "GameIcon": [icon for _, icon in PROMO_GAMES]},
        # Analytics starts at launch, with the services that live for the run.
        {"type": "FirebaseHandler"},
    ], oid="registry")
    # The device check comes first: objects wake in scene order, so its
    # low-end mark is stored before the ad service wakes and reads it.
    device = obj("DeviceCheck", [
        {"type": "DeviceTesting"},
        {"type": "GPULevelChecker"},
        {"type": "RenderSettingsManager", "minimumMemory": 0.5},
    ])
    return {"objects": [
        device,
        registry,
        ad_service(),
        ui_camera(NAVY),
        event_system("pp_yes"),
        canvas([splash, privacy_panel("privacy", "pp_"), message_popup("splash_msg")]),
    ]}
