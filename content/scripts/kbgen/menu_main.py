"""The main menu panel: play, garage, settings and quit over a night skyline.
"""
from .common import *
from .promo_icons import PROMO_GAMES

def more_games_icon():
    """Four rounded tiles, two by two: a shelf of other games."""
    return obj("Tiles", [rect(size=(56, 56))], [
        shape("Tile%d" % i, (-14 + 28 * (i % 2), 14 - 28 * (i // 2)), (24, 24), WHITE,
              "builtin/rounded") for i in range(4)])


def promo_icon():
    """The cross-promotion icon in the top left corner, across from the coins:
    it cycles through the registry's promoted games (the lists left empty
    here) and opens the store link of the one on show."""
    return obj("PromoIcon", [rect((0, 1), pos=(105, -100), size=(124, 124)),
                             img(WHITE, PROMO_GAMES[0][1]),
                             button_comp([call("mm_promo", "On_PressAdIcon",
                                               component="AdiconListner")]),
                             {"type": "AdiconListner", "DelayForNext": 3,
                              "currIconImage": {"ref": "mm_promo"}}], [
        obj("Badge", [rect((0, 1), pos=(20, -12), size=(48, 30)),
                      img(YELLOW, "builtin/pill", False)], [
            obj("Text", [stretch(), txt("AD", 20, NAVY)])]),
        obj("Caption", [rect((1, 0.5), pos=(20, 0), size=(260, 40), pivot=(0, 0.5)),
                        txt("TRY THIS GAME", 26, SOFT, ML)]),
    ], oid="mm_promo")


def main_menu():
    m = "mainmenu"
    side = obj("Buttons", [rect((0, 0.5), pos=(420, -60), size=(600, 700))], [
        halo("PlayGlow", (0, -80), (560, 150), (0.5, 1)),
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
    return obj("MainMenu", [stretch(), img(NAVY2), {"type": "MainMenuListner"},
                            select_on_show("mm_play")], [
        obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.4], "builtin/vignette", False)]),
        city,
        bus_icon(0.8, (400, 335), ORANGE),
        obj("Logo", [rect((1, 0.5), pos=(-560, 170), size=(900, 180)), txt("KERBSIDE", 150)]),
        obj("Tagline", [rect((1, 0.5), pos=(-560, 60), size=(900, 60)),
                        txt("CITY BUS DRIVER", 44, ORANGE)]),
        side,
        button("WatchVideo", "mm_video", "FREE +100", [call(m, "OnPress_WatchVideo")],
               rect((1, 0.5), pos=(-560, -90), size=(420, 100)), GREEN, 40),
        icon_button("RateUs", "mm_rate", "\u2605", "RATE US", [call(m, "OnPress_RateUs")],
                    rect((1, 0), pos=(-330, 190), size=(110, 110)), [0.95, 0.7, 0.1, 1],
                    glyph_color=NAVY),
        promo_icon(),
        icon_button("MoreGames", "mm_more", "", "MORE GAMES", [call(m, "OnPress_MoreGames")],
                    rect((1, 0), pos=(-130, 190), size=(110, 110)), [0.3, 0.6, 0.95, 1],
                    icon=[more_games_icon()]),
        icon_button("Privacy", "mm_privacy", "i", "PRIVACY", [call(m, "OnPress_PrivacyPolicy")],
                    rect((1, 0), pos=(-530, 190), size=(110, 110)), GREY),
    ], oid=m)
