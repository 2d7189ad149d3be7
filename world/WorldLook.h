// The materials of the built worlds, one set per weather.
//
// Every surface of the city and the off-road world takes its material from
// here by role ("road", "pavement", "wall3", "leaves"), so a weather changes
// the whole world in one place: night darkens the walls and lights windows and
// lamp heads, autumn turns the trees orange and brown and the grass yellow,
// snow whitens the ground, the roofs and the crowns.
//
// What must stay true: materials are shared, named "World/<Weather>/<role>",
// and made and written once per name (never again once made, so a second
// world of the same weather leaves the first one's merged batches alone); asking twice for a role
// gives the same material, so two worlds of one weather share their materials and a copied object
// tree still finds them by name.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/render.h"

namespace kb {

enum class WorldWeather : int { Day = 0, Night = 1, Autumn = 2, Snow = 3 };

// The weather a world should wear: `override` when it is 0..3, else the
// weather of the level about to be played (the game manager's level data),
// else day.
WorldWeather ResolveWeather(int override);

class WorldLook {
  public:
    explicit WorldLook(WorldWeather w) : weather_(w) {}
    WorldWeather weather() const { return weather_; }
    bool night() const { return weather_ == WorldWeather::Night; }
    bool autumn() const { return weather_ == WorldWeather::Autumn; }
    bool snow() const { return weather_ == WorldWeather::Snow; }

    // A plain surface role: ground, grass, road, asphalt, pavement, courtyard,
    // roof_flat, roof_tile, trunk, lamp_pole, lamp_head, water, dirt, field,
    // crop, fence, barn, silo, hill, glass, shop_glass, canopy, pump, bench,
    // rail, leaf_litter, snowcap, sign, conifer.
    Material* Get(const std::string& role) const;
    // A role's material with its texture repeated `repeats` times across a
    // surface (big ground planes keep their texture at its usual size).
    Material* Tiled(const std::string& role, Vec2 repeats) const;
    // Tree crowns: a few variants (autumn has orange, brown and yellow ones).
    Material* Leaves(int variant) const;
    // A facade of windows in a wall colour of the palette, the texture laid so
    // a window bay and a storey are 3 m whatever the size of the wall.
    Material* Facade(int palette, float width, float height, bool glassTower = false) const;
    // Plain walls (houses, barns) in a palette colour, bricks on some.
    Material* Wall(int palette) const;
    // Post-and-rail fencing `length` long: a see-through post every 2.5 m.
    Material* Fence(float length) const;
    // Shop awnings and signs.
    Material* Awning(int palette) const;
    // The zebra crossing of a road `width` wide, striped across it.
    Material* Zebra(float width) const;
    // A road piece `length` long with the lane markings running along it.
    Material* Road(float length, const std::string& surface) const;

    static constexpr int kWallColours = 8;
    static constexpr int kAwningColours = 5;

  private:
    std::string Name(const std::string& role) const;
    Material* Existing(const std::string& role) const;
    // Made once: an existing material of the role is returned unwritten, so
    // scenery already drawn merged keeps its batches.
    Material* Make(const std::string& role, Color day, const std::string& texture = "",
                   Vec2 scale = {1, 1}, float gloss = 0.15f, Color emission = Color::black()) const;
    WorldWeather weather_;
};

}  // namespace kb
