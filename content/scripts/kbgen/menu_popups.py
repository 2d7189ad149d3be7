"""The pop-ups and overlays of the first scene and the menu scene: the privacy
notice, the one-button message, settings, quit, the "are you sure" question,
not enough coins, the two loading screens and the coins bar.

What must stay true: every pop-up starts hidden (the panel manager shows it),
and its dimmer covers the whole screen so the panels beneath take no presses.
"""
from .common import *

def privacy_panel(oid, prefix):
    """The privacy notice: its answer is recorded before anything else loads."""
    return obj("PrivacyPolicy", [stretch(), img([0.02, 0.04, 0.09, 0.9]),
                                 {"type": "PrivacyPolicyListner"},
                                 select_on_show(prefix + "yes")], [
        obj("Window", [rect(size=(1120, 660)), img(PANEL, "builtin/panel")], [
            obj("Ribbon", [rect((0.5, 1), size=(700, 92)), img(BLUE, "builtin/pill")], [
                obj("Title", [stretch(), txt("YOUR PRIVACY", 46)])]),
            obj("Body", [rect((0.5, 0.5), pos=(0, 60), size=(960, 300)),
                         txt("Kerbside keeps your progress on this device. We also use your "
                             "data to show you ads and to learn how the game is played, so we "
                             "can make it better. You can change your mind at any time in "
                             "Settings.", 34, SOFT, MC, False)]),
            button("PrivacyLink", prefix + "link", "Read the Privacy Policy",
                   [call(oid, "OnPress_PrivacyLink")],
                   rect((0.5, 0.5), pos=(0, -130), size=(520, 64)), CLEAR, 30,
                   sprite="", label_color=[0.55, 0.78, 1, 1]),
            button("PrivacyNo", prefix + "no", "NO, THANKS", [call(oid, "OnPress_No")],
                   rect((0.5, 0), pos=(-240, 90), size=(400, 110)), GREY),
            button("PrivacyYes", prefix + "yes", "I AGREE", [call(oid, "OnPress_Yes")],
                   rect((0.5, 0), pos=(240, 90), size=(400, 110)), GREEN),
        ])], oid=oid, active=False)


def message_popup(oid, name="MessagePopup", title="MESSAGE"):
    return window(name, oid, title, 1000, 560, [
        obj("Message", [rect(pos=(0, 30), size=(860, 260)), txt("", 38, SOFT, MC, False)],
            oid=oid + "_msg"),
        button("OK", oid + "_ok", "OK", [call(oid, "OnPress_Okay")],
               rect((0.5, 0), pos=(0, 90), size=(360, 110)), GREEN),
    ], comps=[{"type": "MessageListner", "messageTxt": {"ref": oid + "_msg"},
               "HeaderTxt": {"ref": oid + "_title"}}, select_on_show(oid + "_ok")])


def slider(name, oid, label, y, op):
    return obj(name + "Row", [rect(pos=(0, y), size=(900, 90))], [
        obj("Label", [rect((0, 0.5), pos=(0, 0), size=(260, 80), pivot=(0, 0.5)),
                      txt(label, 38, WHITE, ML)]),
        obj(name, [rect((1, 0.5), pos=(-170, 0), size=(440, 40), pivot=(1, 0.5)),
                   img([0.05, 0.08, 0.15, 1], "builtin/pill"),
                   {"type": "Slider", "value": 1, "fillRect": {"ref": oid + "_fill"},
                    "handleRect": {"ref": oid + "_handle"},
                    "onValueChanged": {"calls": [call("settings", op, dynamic=True)]}}], [
            obj("FillArea", [stretch()], [
                obj("Fill", [stretch(), img(ORANGE, "builtin/pill", False)], oid=oid + "_fill")]),
            obj("HandleArea", [stretch()], [
                obj("Handle", [rect(size=(64, 64)), img(WHITE, "builtin/circle", False)],
                    oid=oid + "_handle")]),
        ], oid=oid),
    ])


def toggle(name, oid, y, op):
    return obj(name, [rect((1, 0.5), pos=(0, y), size=(100, 56), pivot=(1, 0.5)),
                      img(GREY, "builtin/pill"),
                      {"type": "Toggle", "isOn": True, "graphic": {"ref": oid + "_on"},
                       "onValueChanged": {"calls": [call("settings", op, dynamic=True)]}}], [
        obj("On", [stretch(), img(GREEN, "builtin/pill", False)], [
            obj("Knob", [rect((1, 0.5), pos=(-28, 0), size=(48, 48)),
                         img(WHITE, "builtin/circle", False)])], oid=oid + "_on"),
    ], oid=oid)


def settings_popup():
    s = "settings"
    rows = obj("Rows", [rect(pos=(0, 110), size=(900, 300))], [
        slider("SoundSlider", "set_sound", "SOUND", 80, "OnSoundSliderValueChange"),
        slider("MusicSlider", "set_music", "MUSIC", -40, "OnMusicSliderValueChange"),
        toggle("SoundToggle", "set_soundon", 80, "OnPress_Sound"),
        toggle("MusicToggle", "set_musicon", -40, "OnPress_Music"),
    ])
    quality = obj("Quality", [rect(pos=(0, -90), size=(900, 100))], [
        obj("Label", [rect((0, 0.5), size=(260, 80), pivot=(0, 0.5)),
                      txt("GRAPHICS", 38, WHITE, ML)]),
        button("Low", "set_low", "LOW", [call(s, "OnPress_Low")],
               rect((1, 0.5), pos=(-440, 0), size=(170, 80), pivot=(1, 0.5)), BLUE, 32),
        button("Medium", "set_med", "MEDIUM", [call(s, "OnPress_Medium")],
               rect((1, 0.5), pos=(-215, 0), size=(200, 80), pivot=(1, 0.5)), BLUE, 32),
        button("High", "set_high", "HIGH", [call(s, "OnPress_High")],
               rect((1, 0.5), pos=(-20, 0), size=(170, 80), pivot=(1, 0.5)), BLUE, 32),
    ])
    return window("SettingsPanel", s, "SETTINGS", 1160, 820, [
        rows, quality,
        button("PrivacyPolicy", "set_pp", "PRIVACY POLICY", [call(s, "OnPress_PrivacyPolicy")],
               rect((0.5, 0), pos=(-210, 90), size=(380, 90)), BLUE, 32),
        button("Withdraw", "set_withdraw", "WITHDRAW CONSENT", [call(s, "OnPress_Withdraw")],
               rect((0.5, 0), pos=(210, 90), size=(400, 90)), GREY, 30),
        button("Close", "set_close", "X", [call(s, "OnPress_Close")],
               rect((1, 1), pos=(-20, -20), size=(100, 100)), RED, 50),
        obj("Version", [rect((1, 0), pos=(-110, 40), size=(200, 40)),
                        txt("V", 26, GREY, MR, False)], oid="set_version"),
    ], comps=[{"type": "SettingsListner", "soundSlider": {"ref": "set_sound"},
               "musicSlider": {"ref": "set_music"}, "versionTxt": {"ref": "set_version"},
               "soundToggle": {"ref": "set_soundon"}, "musicToggle": {"ref": "set_musicon"}},
              select_on_show("set_close")])


def quit_popup():
    q = "quit"
    return window("QuitPanel", q, "QUIT?", 1000, 600, [
        obj("Question", [rect(pos=(0, 90), size=(860, 120)),
                         txt("Do you really want to leave the depot?", 40, SOFT, MC, False)]),
        button("MoreGames", "q_more", "MORE GAMES", [call(q, "OnPress_visitmoregames")],
               rect((0.5, 0.5), pos=(-200, -40), size=(340, 80)), BLUE, 30),
        button("RateUs", "q_rate", "RATE US", [call(q, "OnPress_rateus")],
               rect((0.5, 0.5), pos=(200, -40), size=(340, 80)), [0.95, 0.7, 0.1, 1], 30,
               label_color=NAVY),
        button("No", "q_no", "NO", [call(q, "OnPress_No")],
               rect((0.5, 0), pos=(-200, 90), size=(340, 110)), GREEN),
        button("Yes", "q_yes", "YES", [call(q, "OnPress_Yes")],
               rect((0.5, 0), pos=(200, 90), size=(340, 110)), RED),
    ], comps=[{"type": "QuitListner"}, select_on_show("q_no")], title_color=RED)


def sure_popup():
    s = "sure"
    return window("SurePopup", s, "ARE YOU SURE?", 1000, 560, [
        obj("Question", [rect(pos=(0, 50), size=(860, 200)),
                         txt("Withdraw your consent? The privacy notice will be shown again.",
                             38, SOFT, MC, False)]),
        button("No", "sure_no", "NO", [call(s, "OnPress_No")],
               rect((0.5, 0), pos=(-200, 90), size=(340, 110)), GREY),
        button("Yes", "sure_yes", "YES", [call(s, "OnPress_Yes")],
               rect((0.5, 0), pos=(200, 90), size=(340, 110)), ORANGE),
    ], comps=[{"type": "SureListner"}, select_on_show("sure_no")])


def lowcoin_popup():
    return window("LowCoinPanel", "lowcoin", "NOT ENOUGH COINS", 1000, 560, [
        coin_icon(120, (0, 110)),
        obj("Message", [rect(pos=(0, -20), size=(860, 120)),
                        txt("Finish levels or watch a video to earn more coins.", 36, SOFT, MC,
                            False)]),
        button("WatchVideo", "lc_video", "FREE +100", [call("vehsel", "OnPress_WatchVideo")],
               rect((0.5, 0), pos=(-200, 90), size=(340, 110)), GREEN, 40),
        button("Close", "lc_close", "CLOSE", [call("lowcoin", "OnPress_Close")],
               rect((0.5, 0), pos=(200, 90), size=(340, 110)), GREY),
    ], comps=[{"type": "LowCoinVehicleBuy"}, select_on_show("lc_video", "lc_close")])


def gameplay_loading():
    return obj("GameplayLoading", [stretch(), img(NAVY),
                                   {"type": "Async_Loading", "loadingSlider": {"ref": "gl_fill"},
                                    "loadingText": {"ref": "gl_pct"}, "LoadTime": 1.4}], [
        obj("Glow", [stretch(), img([0.25, 0.45, 0.8, 0.4], "builtin/vignette", False)]),
        obj("Logo", [rect(pos=(0, 200), size=(1200, 170)), txt("KERBSIDE", 140)]),
        obj("Tip", [rect(pos=(0, 40), size=(1400, 60)),
                    txt("Tip: stop close to the kerb so passengers can board quickly.", 34,
                        SOFT, MC, False)]),
        obj("Bar", [rect((0.5, 0), pos=(0, 200), size=(1100, 46)),
                    img([0.03, 0.05, 0.1, 1], "builtin/pill", False)], [
            obj("Fill", [stretch(6), img(ORANGE, "builtin/pill", False, imageType=3,
                                         fillMethod=0, fillAmount=0.05)], oid="gl_fill")]),
        obj("Percent", [rect((0.5, 0), pos=(0, 270), size=(300, 60)), txt("0%", 40)],
            oid="gl_pct"),
        obj("Caption", [rect((0.5, 0), pos=(0, 130), size=(600, 50)),
                        txt("LOADING ROUTE", 32, GREY)]),
    ], oid="gameplay_loading", active=False)


def dummy_loading():
    # DummyListner: the overlay shows an interstitial and the medium banner
    # each time it opens.
    return obj("UIDummyLoading", [stretch(), img([0.02, 0.04, 0.09, 0.86]),
                                  {"type": "LoadingListner"}, {"type": "DummyListner"}], [
        obj("Spinner", [rect(pos=(0, 40), size=(160, 160)),
                        img(ORANGE, "builtin/ring", False),
                        {"type": "RotateAlways", "speed": -6, "yRotation": False,
                         "zRotation": True}], [
            obj("Dot", [rect((0.5, 1), pos=(0, -10), size=(34, 34)),
                        img(WHITE, "builtin/circle", False)])]),
        obj("Label", [rect(pos=(0, -110), size=(600, 60)), txt("LOADING...", 44)]),
    ], oid="dummy_loading", active=False)


def coins_bar():
    return obj("CoinsBar", [rect((1, 1), pos=(-230, -75), size=(340, 84)),
                            img([0, 0, 0, 0.55], "builtin/pill", False)], [
        coin_icon(64, (-120, 0)),
        obj("Coins", [rect(pos=(40, 0), size=(220, 80)), txt("0", 48, YELLOW)], oid="coins"),
    ])
