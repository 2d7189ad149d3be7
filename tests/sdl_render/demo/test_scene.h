// A small street built in code for the render tests and the demo: a road with
// lane markings, pavements, buildings, street lamps, trees, a bus and a red
// marker box in the middle of the view, under a day or night sky; and a HUD
// with a panel of text, a fuel bar, a radial gauge and a button.
#pragma once

#include <string>

namespace kb {

class GameObject;

struct TestSceneOptions {
    bool night = false;
    bool rain = false;
    bool snow = false;
    bool hud = true;
    bool minimap = true;
    // The street (ground, road, buildings, lamps, trees) marked static; the
    // bus, the marker and the HUD are not.
    bool staticScenery = true;
};

struct TestSceneObjects {
    GameObject* camera = nullptr;
    GameObject* marker = nullptr;  // the red box
    GameObject* panel = nullptr;   // the HUD's top-left panel
    GameObject* bus = nullptr;
};

// Builds into the active scene (call after ResetActiveScene). Materials are
// made under names starting with "Test/".
TestSceneObjects BuildTestScene(const TestSceneOptions& opts);

}  // namespace kb
