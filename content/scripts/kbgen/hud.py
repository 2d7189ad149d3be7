"""The driving HUD canvas of the level scenes (controls, gauges, the outcome
panels) goes here. Until it is built the level scenes carry no HUD and
`hud_canvas` gives None.
"""


def hud_canvas():
    return None
