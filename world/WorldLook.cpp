/*
 * Maps a surface role and the weather to a shared material that is written the first time it is
 * asked for. The public methods fold what varies (palette index, rounded size, surface) into a
 * role string, Name puts the weather in front, and that full name is the cache key. Existing tests
 * whether the name already has a written material, and Make fills in the look when it has not.
 * Whatever changes a material's look must therefore be part of its name, or later callers get the
 * first caller's version.
 */
#include "world/WorldLook.h"

#include <cmath>

#include "core/LevelsData.h"
#include "core/Toolbox.h"
#include "menus/GameManager.h"

namespace kb {

// The 0..3 tests guard casts that rely on the numeric values of WorldWeather. With no game
// manager, no level data or a level value out of range, the result is Day. A fifth weather would
// need both tests widened and a case in WeatherName, whose default would otherwise hand it the Day
// materials.
WorldWeather ResolveWeather(int override) {
    if (override >= 0 && override <= 3) return static_cast<WorldWeather>(override);
    if (GameManager* gm = Toolbox::GameManager())
        if (LevelsData* d = gm->Leveldata()) {
            int w = static_cast<int>(d->weather);
            if (w >= 0 && w <= 3) return static_cast<WorldWeather>(w);
        }
    return WorldWeather::Day;
}

namespace {

const char* WeatherName(WorldWeather w) {
    switch (w) {
        case WorldWeather::Night:
            return "Night";
        case WorldWeather::Autumn:
            return "Autumn";
        case WorldWeather::Snow:
            return "Snow";
        default:
            return "Day";
    }
}

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Wall colours: cream, blue-grey, terracotta, white, sage, sand, brick red, slate.
const Color kWalls[WorldLook::kWallColours] = {
    {0.86f, 0.8f, 0.68f, 1}, {0.66f, 0.71f, 0.78f, 1}, {0.8f, 0.56f, 0.44f, 1},
    {0.9f, 0.89f, 0.85f, 1}, {0.62f, 0.69f, 0.6f, 1},  {0.84f, 0.74f, 0.56f, 1},
    {0.72f, 0.38f, 0.3f, 1}, {0.52f, 0.55f, 0.6f, 1},
};
const Color kAwnings[WorldLook::kAwningColours] = {
    {0.75f, 0.16f, 0.14f, 1}, {0.12f, 0.45f, 0.3f, 1}, {0.15f, 0.3f, 0.62f, 1},
    {0.9f, 0.66f, 0.12f, 1},  {0.45f, 0.2f, 0.45f, 1},
};

}  // namespace

std::string WorldLook::Name(const std::string& role) const {
    return std::string("World/") + WeatherName(weather_) + "/" + role;
}

// Null means the name has no written material yet, but the call still leaves a blank one under it,
// made as Standard. The caller must then set a colour, since an empty colour list is what counts
// as unmade; without it the next request would write the material again.
Material* WorldLook::Existing(const std::string& role) const {
    // Made in code, so looked up by making: a fresh material has no colour yet.
    Material* m = Materials::Create(Name(role), "Standard");
    return m->colors().empty() ? nullptr : m;
}

Material* WorldLook::Make(const std::string& role, Color c, const std::string& texture, Vec2 scale,
                          float gloss, Color emission) const {
    if (Material* m = Existing(role)) return m;
    Material* m = Materials::Create(Name(role), "Standard");
    m->setMainColor(c);
    if (!texture.empty()) {
        m->setMainTexture(texture);
        m->setMainTextureScale(scale);
    }
    m->SetFloat("_Glossiness", gloss);
    if (emission.r > 0 || emission.g > 0 || emission.b > 0) m->SetColor("_EmissionColor", emission);
    return m;
}

// The colour choices test snow first, then autumn where it matters, so day and night share the
// last branch. In this method night shows just as the emission of lamp_head, shop_glass and
// canopy.
Material* WorldLook::Get(const std::string& role) const {
    const bool sn = snow(), au = autumn(), ni = night();
    if (role == "grass" || role == "ground") {
        Color c = sn   ? Color{0.92f, 0.94f, 0.97f, 1}
                  : au ? Color{0.62f, 0.56f, 0.3f, 1}
                       : Color{0.44f, 0.6f, 0.3f, 1};
        return Make(role, c, sn ? "builtin/noise" : "builtin/grass",
                    role == "ground" ? Vec2{300, 300} : Vec2{8, 8}, 0.05f);
    }
    if (role == "asphalt")
        return Make(role, sn ? Color{0.56f, 0.57f, 0.6f, 1} : Color{0.4f, 0.4f, 0.42f, 1},
                    "builtin/asphalt", {4, 4}, 0.1f);
    if (role == "pavement")
        return Make(role, sn ? Color{0.9f, 0.92f, 0.95f, 1} : Color{0.76f, 0.74f, 0.7f, 1},
                    "builtin/paving", {2, 8}, 0.05f);
    if (role == "courtyard")
        return Make(role, sn ? Color{0.93f, 0.94f, 0.97f, 1} : Color{0.6f, 0.6f, 0.57f, 1},
                    "builtin/concrete", {6, 6}, 0.05f);
    if (role == "plaza")
        return Make(role, sn ? Color{0.9f, 0.91f, 0.94f, 1} : Color{0.8f, 0.74f, 0.64f, 1},
                    "builtin/paving", {12, 12}, 0.05f);
    if (role == "roof_flat")
        return Make(role, sn ? Color{0.95f, 0.96f, 0.98f, 1} : Color{0.33f, 0.33f, 0.35f, 1});
    if (role == "roof_tile")
        return Make(role, sn ? Color{0.95f, 0.96f, 0.99f, 1} : Color{0.5f, 0.22f, 0.16f, 1},
                    sn ? "" : "builtin/bricks", {2, 4});
    if (role == "roof_slate")
        return Make(role, sn ? Color{0.94f, 0.95f, 0.98f, 1} : Color{0.28f, 0.3f, 0.34f, 1});
    if (role == "snowcap") return Make(role, {0.96f, 0.97f, 1, 1}, "", {1, 1}, 0.2f);
    if (role == "trunk") return Make(role, {0.38f, 0.27f, 0.18f, 1});
    if (role == "conifer")
        return Make(role, sn ? Color{0.52f, 0.64f, 0.58f, 1} : Color{0.16f, 0.34f, 0.2f, 1},
                    "builtin/noise", {2, 2});
    if (role == "lamp_pole") return Make(role, {0.24f, 0.26f, 0.29f, 1}, "", {1, 1}, 0.5f);
    if (role == "lamp_head")
        return Make(role, {0.95f, 0.93f, 0.86f, 1}, "", {1, 1}, 0.15f,
                    ni ? Color{1.6f, 1.35f, 0.9f, 1} : Color::black());
    if (role == "water")
        return Make(role, sn ? Color{0.78f, 0.85f, 0.9f, 1} : Color{0.24f, 0.42f, 0.54f, 1}, "",
                    {1, 1}, sn ? 0.4f : 0.85f);
    if (role == "dirt")
        return Make(role,
                    sn   ? Color{1.5f, 1.55f, 1.7f, 1}
                    : au ? Color{0.9f, 0.86f, 0.8f, 1}
                         : Color::white(),
                    "prefabs/env/dirt_patch.png", {2, 2}, 0.05f);
    if (role == "field")
        return Make(role,
                    sn   ? Color{0.94f, 0.95f, 0.98f, 1}
                    : au ? Color{0.5f, 0.36f, 0.22f, 1}
                         : Color{0.78f, 0.7f, 0.32f, 1},
                    "builtin/grass", {10, 10}, 0.05f);
    if (role == "crop")
        return Make(role,
                    sn   ? Color{0.9f, 0.92f, 0.95f, 1}
                    : au ? Color{0.66f, 0.5f, 0.24f, 1}
                         : Color{0.36f, 0.52f, 0.22f, 1},
                    "builtin/grass", {10, 10}, 0.05f);
    if (role == "fence") return Make(role, {0.5f, 0.36f, 0.22f, 1});
    if (role == "barn") return Make(role, {0.62f, 0.16f, 0.11f, 1}, "builtin/concrete", {2, 1});
    if (role == "silo") return Make(role, {0.78f, 0.8f, 0.82f, 1}, "", {1, 1}, 0.5f);
    if (role == "hill")
        return Make(role,
                    sn   ? Color{0.9f, 0.92f, 0.96f, 1}
                    : au ? Color{0.55f, 0.46f, 0.26f, 1}
                         : Color{0.34f, 0.48f, 0.28f, 1},
                    "builtin/noise", {6, 3}, 0.02f);
    if (role == "rock") return Make(role, {0.5f, 0.49f, 0.47f, 1}, "builtin/noise", {2, 2});
    if (role == "shop_glass")
        return Make(role, {0.16f, 0.2f, 0.24f, 1}, "", {1, 1}, 0.8f,
                    ni ? Color{0.9f, 0.75f, 0.5f, 1} : Color::black());
    if (role == "canopy")
        return Make(role, {0.92f, 0.92f, 0.9f, 1}, "", {1, 1}, 0.4f,
                    ni ? Color{0.7f, 0.7f, 0.65f, 1} : Color::black());
    if (role == "pump") return Make(role, {0.8f, 0.15f, 0.12f, 1}, "", {1, 1}, 0.5f);
    if (role == "bench") return Make(role, {0.45f, 0.3f, 0.2f, 1});
    if (role == "rail") return Make(role, {0.7f, 0.72f, 0.74f, 1}, "", {1, 1}, 0.5f);
    if (role == "bank") return Make(role, {0.55f, 0.54f, 0.5f, 1}, "builtin/concrete", {8, 1});
    if (role == "leaf_litter") return Make(role, {0.8f, 0.42f, 0.12f, 1}, "builtin/noise");
    if (role == "sign") return Make(role, {0.12f, 0.3f, 0.62f, 1}, "", {1, 1}, 0.4f);
    if (role == "hedge")
        return Make(role,
                    sn   ? Color{0.84f, 0.88f, 0.88f, 1}
                    : au ? Color{0.5f, 0.42f, 0.18f, 1}
                         : Color{0.22f, 0.42f, 0.2f, 1},
                    "builtin/noise", {4, 1});
    // Anything else: a neutral grey, so a typo shows rather than crashes.
    return Make(role, {0.6f, 0.6f, 0.6f, 1});
}

// Repeats are rounded to whole numbers of at least 1 and the rounded values go into the name, so
// 7.6 by 0.2 becomes "@8x1" and surfaces of nearly the same size share one material.
Material* WorldLook::Tiled(const std::string& role, Vec2 repeats) const {
    int rx = std::max(1, static_cast<int>(std::lround(repeats.x)));
    int ry = std::max(1, static_cast<int>(std::lround(repeats.y)));
    const std::string tiled = role + "@" + std::to_string(rx) + "x" + std::to_string(ry);
    if (Material* m = Existing(tiled)) return m;
    Material* m = Materials::Create(Name(tiled), "Standard");
    // The copy also brings over the colour that makes Existing accept this material next time. The
    // scale has to be set after it, because the copy carries the plain role's own scale, for
    // example 8 by 8 for grass.
    m->CopyPropertiesFromMaterial(*Get(role));
    m->setMainTextureScale({static_cast<float>(rx), static_cast<float>(ry)});
    return m;
}

// One texture repeat is one 2.5 m bay: a 9 m fence gives 3.6, rounded to 4 repeats, so the bays
// shrink to 2.25 m and the fence ends on a whole one. A length too short to round up to 1 still
// gets one bay.
Material* WorldLook::Fence(float length) const {
    int posts = std::max(1, static_cast<int>(std::lround(length / 2.5f)));
    const std::string role = "fence_rails" + std::to_string(posts);
    if (Material* m = Existing(role)) return m;
    Material* m = Materials::Create(Name(role), "Transparent");
    m->shader = "Transparent";  // made Standard by the lookup above
    m->setMainColor(snow() ? Color{1.1f, 1.1f, 1.15f, 1} : Color::white());
    m->setMainTexture("prefabs/env/fence.png");
    m->setMainTextureScale({static_cast<float>(posts), 1});
    m->SetFloat("_Glossiness", 0.05f);
    m->SetFloat("_Cull", 0);  // both sides of the rails
    return m;
}

// The variant wraps to the number of crown colours the weather has: 3 in autumn, 2 by day and
// night; snow has one and ignores it. Adding the count before the second remainder keeps negative
// variants in range, since % keeps the sign: in autumn -1 becomes 2.
Material* WorldLook::Leaves(int variant) const {
    if (autumn()) {
        static const Color kAutumn[3] = {
            {0.86f, 0.44f, 0.1f, 1}, {0.6f, 0.3f, 0.12f, 1}, {0.86f, 0.68f, 0.18f, 1}};
        int v = ((variant % 3) + 3) % 3;
        return Make("leaves" + std::to_string(v), kAutumn[v], "builtin/noise", {2, 2});
    }
    if (snow()) return Make("leaves", {0.86f, 0.9f, 0.92f, 1}, "builtin/noise", {2, 2});
    int v = ((variant % 2) + 2) % 2;
    return Make("leaves" + std::to_string(v),
                v ? Color{0.36f, 0.56f, 0.24f, 1} : Color{0.26f, 0.48f, 0.22f, 1}, "builtin/noise",
                {2, 2});
}

// Sizes snap to whole 3 m steps before they are named, so walls of similar size share a material:
// 10 m by 14 m becomes 9 by 15. One texture repeat spans 12 m, four bays by four storeys, which
// makes that scale 0.75 by 1.25.
Material* WorldLook::Facade(int palette, float width, float height, bool glassTower) const {
    int p = ((palette % kWallColours) + kWallColours) % kWallColours;
    int w = std::max(1, static_cast<int>(std::lround(width / 3))) * 3;
    int h = std::max(1, static_cast<int>(std::lround(height / 3))) * 3;
    std::string role = std::string(glassTower ? "tower" : "facade") + std::to_string(p) + "_" +
                       std::to_string(w) + "x" + std::to_string(h);
    // Tested here as well as in Make, because the emission writes further down would otherwise run
    // again on a finished night facade.
    if (Material* m = Existing(role)) return m;
    Color c = glassTower ? Lerp(kWalls[p], Color{0.45f, 0.55f, 0.65f, 1}, 0.7f) : kWalls[p];
    if (night()) c = Scaled(c, 0.55f);
    Vec2 scale{static_cast<float>(w) / 12.f, static_cast<float>(h) / 12.f};
    Material* m = Make(role, c, "builtin/windows", scale, glassTower ? 0.7f : 0.2f);
    // The lit windows take the same scale as the main texture; with another one the glow would
    // drift off the painted panes.
    if (night()) {
        m->SetTexture("_EmissionMap", "builtin/windows_lit");
        m->SetTextureScale("_EmissionMap", scale);
        m->SetColor("_EmissionColor", {0.9f, 0.75f, 0.5f, 1});
    }
    return m;
}

Material* WorldLook::Wall(int palette) const {
    int p = ((palette % kWallColours) + kWallColours) % kWallColours;
    Color c = night() ? Scaled(kWalls[p], 0.6f) : kWalls[p];
    // Indices 2 and 6 are the terracotta and brick red entries of kWalls, so reordering that table
    // means changing these two numbers as well.
    bool bricks = p == 2 || p == 6;
    return Make("wall" + std::to_string(p), c, bricks ? "builtin/bricks" : "builtin/concrete",
                bricks ? Vec2{3, 2} : Vec2{2, 1});
}

Material* WorldLook::Awning(int palette) const {
    int p = ((palette % kAwningColours) + kAwningColours) % kAwningColours;
    return Make("awning" + std::to_string(p), kAwnings[p], "", {1, 1}, 0.3f);
}

Material* WorldLook::Zebra(float width) const {
    // White stripes half a metre wide, half a metre apart, across the road.
    int w = std::max(1, static_cast<int>(std::lround(width)));
    // One repeat covers a stripe and a gap, 1 m together, so the rounded width is the repeat
    // count: a 7.4 m road gets 7.
    const std::string role = "zebra" + std::to_string(w);
    if (Material* m = Existing(role)) return m;
    return Make(role, snow() ? Color{1.2f, 1.2f, 1.25f, 1} : Color::white(),
                "prefabs/env/zebra.png", {static_cast<float>(w), 1}, 0.1f);
}

// The length is rounded to whole metres and named together with the surface, so pieces of 43.6 m
// and 44.2 m share one material. Dirt repeats every 10 m, planks and painted lanes every 8 m: 44 m
// gives 5.5 repeats of the lane marking. A surface other than dirt or planks gets the painted
// road.
Material* WorldLook::Road(float length, const std::string& surface) const {
    int len = std::max(1, static_cast<int>(std::lround(length)));
    const std::string role = surface + "_" + std::to_string(len);
    if (Material* m = Existing(role)) return m;
    if (surface == "dirt") {
        // These are the tints of the "dirt" role in Get, so dirt roads and dirt patches match;
        // change both together.
        Color c = snow()     ? Color{1.5f, 1.55f, 1.7f, 1}
                  : autumn() ? Color{0.9f, 0.86f, 0.8f, 1}
                             : Color::white();
        return Make(role, c, "prefabs/env/dirt.png", {1, static_cast<float>(len) / 10.f}, 0.05f);
    }
    if (surface == "planks")
        return Make(role, snow() ? Color{1.3f, 1.3f, 1.35f, 1} : Color::white(),
                    "prefabs/env/planks.png", {1, static_cast<float>(len) / 8.f}, 0.1f);
    // Lane markings painted on: one dash and one gap every 8 m along the lane.
    Color c = surface == "bridge" ? Color{1.12f, 1.12f, 1.12f, 1} : Color::white();
    if (snow()) c = Color{1.3f, 1.32f, 1.38f, 1};
    return Make(role, c, "prefabs/env/road.png", {1, static_cast<float>(len) / 8.f}, 0.1f);
}

}  // namespace kb
