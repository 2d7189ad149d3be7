"""The menu scene: the stage, the four panels the panel manager switches
between, and the pop-ups over them.
"""
from .common import *
from .menu_levels import level_selection
from .menu_main import main_menu
from .menu_modes import mode_selection
from .menu_popups import *
from .menu_vehicles import stage, vehicle_selection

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
    # The menu is always drawn at the full size, whatever a level stepped down to.
    quality = obj("QualitySettings", [{"type": "QualitySettingsAdjuster", "thisSceneType": 0}])
    return {"objects": stage() + [quality, event_system("mm_play"), ui]}
