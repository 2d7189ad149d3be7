// The game names scenes by their place in content/scenes/build_list.json
// (the menu is scene 4, the day scene 5, ...) and by their name; both must
// point at the same scene, or a level would load the wrong scene or none.
// The build list is the one place the order is kept, so this reads it rather
// than a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/LevelsData.h"
#include "core/Prefs_Data.h"

namespace {

using json = nlohmann::json;
using Weather = kb::LevelsData::Weather;

std::vector<std::string> SceneNames() {
    std::ifstream in(std::string(KB_CONTENT_SOURCE) + "/scenes/build_list.json");
    json list = json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (!list.is_object() || !list.contains("scenes")) return names;
    for (const json& s : list["scenes"]) names.push_back(s.value("name", ""));
    return names;
}

std::string SceneAt(const std::vector<std::string>& names, int index) {
    if (index < 0 || index >= static_cast<int>(names.size())) return "<no scene>";
    return names[index];
}

struct NumberedScene {
    const char* constant;
    int index;
    const char* scene;
};

// The scene numbers the game loads by number.
const NumberedScene kNumbered[] = {
    {"sceneIndex_Menu", kb::Constants::sceneIndex_Menu, "Menu"},
    {"sceneIndex_GameMode1", kb::Constants::sceneIndex_GameMode1, "Career"},
    {"sceneIndex_GameMode1_Day", kb::Constants::sceneIndex_GameMode1_Day, "Day"},
    {"sceneIndex_GameMode1_Night", kb::Constants::sceneIndex_GameMode1_Night, "Night"},
    {"sceneIndex_GameMode1_Autumn", kb::Constants::sceneIndex_GameMode1_Autumn, "Autumn"},
    {"sceneIndex_GameMode1_Snow", kb::Constants::sceneIndex_GameMode1_Snow, "Snow"},
    {"sceneIndex_GameMode2", kb::Constants::sceneIndex_GameMode2, "ZIGZAG"},
};

TEST(BuildList, EverySceneNumberNamesItsScene) {
    std::vector<std::string> names = SceneNames();
    ASSERT_FALSE(names.empty()) << "scenes/build_list.json is missing or unreadable";
    for (const NumberedScene& c : kNumbered) {
        EXPECT_EQ(SceneAt(names, c.index), c.scene) << c.constant << " = " << c.index;
    }
}

TEST(BuildList, NamesEverySceneOnce) {
    std::vector<std::string> names = SceneNames();
    ASSERT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(names[i].empty()) << "scene " << i << " has no name";
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]) << "scenes " << i << " and " << j;
    }
}

struct ModeScene {
    int mode;
    Weather weather;
    const char* scene;  // the scene the level is played in ("" when the mode has none)
    bool byNumber;      // the number given with the name names the same scene
};

// What the vehicle screen asks for when it starts a level: a scene name (the
// gameplay loading screen loads by name) and a number.
const ModeScene kModes[] = {
    {0, Weather::DAY, "Day", true},       {0, Weather::NIGHT, "Night", true},
    {0, Weather::AUTUMN, "Autumn", true}, {0, Weather::SNOW, "Snow", true},
    {1, Weather::DAY, "ZIGZAG", true},    {2, Weather::DAY, "PoliceChase", false},
    {3, Weather::DAY, "Offroad", false},  {4, Weather::DAY, "", false},
};

TEST(BuildList, EveryModeSceneNameIsAScene) {
    std::vector<std::string> names = SceneNames();
    ASSERT_FALSE(names.empty());
    for (const ModeScene& c : kModes) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " weather " +
                     std::to_string(static_cast<int>(c.weather)));
        kb::Prefs_Data prefs;
        prefs.lastSelectedGameMode = c.mode;
        int index = prefs.Get_LastSelectedGameModeSceneIndex(c.weather);
        EXPECT_EQ(prefs.lastSelectedscenename, c.scene);
        if (*c.scene) {
            EXPECT_NE(std::find(names.begin(), names.end(), c.scene), names.end())
                << c.scene << " is not in the build list";
        }
        if (c.byNumber) {
            EXPECT_EQ(SceneAt(names, index), c.scene);
        }
    }
}

}  // namespace
