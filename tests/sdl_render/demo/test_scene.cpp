/*
 * Builds a street with a bus, a camera and optional weather, interface and minimap, for looking at
 * the renderer. BuildTestScene() goes from the sky and light through scenery, bus, guide and
 * camera to the optional parts, using small helpers that each create and fill one material, mesh
 * object or interface element. The night option changes colours and adds lights along the way.
 * Scenery hangs under one street object, which is batched once complete; later objects stay
 * separate. Pointers to a few of the objects are returned to the caller, while sky, ambient light
 * and fog go into the global RenderSettings.
 */
#include "tests/sdl_render/demo/test_scene.h"

#include <string>

#include "platform/camera.h"
#include "platform/line_renderer.h"
#include "platform/minimap.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace kb {

namespace {

// Names are put under "Test/" before the material is created. With an empty tex the texture is
// left alone and scale has no effect.
Material* Mat(const std::string& name, Color c, const std::string& tex = "", Vec2 scale = {1, 1},
              const std::string& shader = "Standard") {
    Material* m = Materials::Create("Test/" + name, shader);
    m->setMainColor(c);
    if (!tex.empty()) {
        m->setMainTexture(tex);
        m->setMainTextureScale(scale);
    }
    return m;
}

// Position, scale and angles are local to the parent, or to the world when there is none. The
// object is returned so callers can hang more on it or adjust its components.
GameObject* Mesh(const std::string& name, const std::string& mesh, Vec3 pos, Vec3 scale,
                 Material* m, Transform* parent = nullptr, Vec3 euler = {}) {
    GameObject* g = GameObject::Create(name);
    // Attached first, without keeping the world placement, so the local values set next are final.
    if (parent) g->transform()->SetParent(parent, false);
    g->transform()->setLocalPosition(pos);
    g->transform()->setLocalScale(scale);
    g->transform()->setLocalEulerAngles(euler);
    g->AddComponent<MeshFilter>()->mesh = mesh;
    g->AddComponent<MeshRenderer>()->setSharedMaterial(m);
    return g;
}

// A tiny deterministic sequence for building heights and colours.
float Pick(int i, int salt) {
    // Unsigned arithmetic wraps, so the result is the same on each run. The salt separates the
    // sequences for width, depth and height of the same building.
    unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
    // Only the low 16 bits are used at the end, so the shifts fold higher bits down into them.
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The result lies between 0 and 1, both ends included. Pick(0, 1) comes to 4747 / 65535, about
    // 0.07, which makes the first building 10 + 8 * 0.07, or roughly 10.6 wide.
    return static_cast<float>(h & 0xffff) / 65535.f;
}

GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pivot, Vec2 pos,
                    Vec2 size) {
    GameObject* g = UI::CreateElement(name, parent);
    auto* rt = g->GetComponent<RectTransform>();
    // With both anchors at one point the element does not stretch with its parent, so sizeDelta is
    // its full size and pos is the offset of its pivot from that point. Up is positive: an element
    // hung from the top needs a negative y.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
}

Image* AddImage(GameObject* g, const std::string& sprite, Color c,
                Image::Type type = Image::Type::Sliced) {
    auto* img = g->AddComponent<Image>();
    img->sprite = sprite;
    img->color = c;
    img->type = type;
    return img;
}

Text* AddText(GameObject* g, const std::string& s, int size, Color c, Text::Alignment a,
              bool bold = false) {
    auto* t = g->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = a;
    t->font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
    // Labels lie over buttons, and must not take the pointer from the graphic beneath.
    t->raycastTarget = false;
    return t;
}

void BuildHud(TestSceneObjects& out, bool night) {
    GameObject* canvasObj = UI::CreateElement("HUD");
    auto* canvas = canvasObj->AddComponent<Canvas>();
    // The positions and sizes in this function are written for a 1920 by 1080 screen.
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    const Color ink{0.96f, 0.97f, 1, 1};
    const Color dim{0.7f, 0.76f, 0.85f, 1};

    // Route panel, top left.
    GameObject* panel = Element("RoutePanel", canvasObj, {0, 1}, {0, 1}, {40, -40}, {620, 210});
    // 40 larger than the panel both ways, so it shows 20 on each side, and moved 8 down so that
    // more of it shows below.
    AddImage(Element("Shadow", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -8}, {660, 250}),
             "builtin/shadow", {1, 1, 1, 0.9f});
    AddImage(panel, "builtin/panel", {0.07f, 0.09f, 0.13f, 0.86f});
    AddImage(Element("Accent", panel, {0, 1}, {0, 1}, {0, 0}, {14, 210}), "builtin/rounded",
             {1, 0.76f, 0.1f, 1});
    AddText(Element("Title", panel, {0, 1}, {0, 1}, {40, -22}, {560, 56}), "ROUTE 7  CITY CENTRE",
            38, ink, Text::Alignment::MiddleLeft, true);
    AddText(Element("Next", panel, {0, 1}, {0, 1}, {40, -78}, {560, 40}),
            "Next stop: Market Square  0.8 km", 27, dim, Text::Alignment::MiddleLeft);
    AddText(Element("FuelLabel", panel, {0, 1}, {0, 1}, {40, -136}, {110, 40}), "FUEL", 25, ink,
            Text::Alignment::MiddleLeft, true);
    GameObject* barBg = Element("FuelBar", panel, {0, 1}, {0, 1}, {150, -140}, {420, 32});
    AddImage(barBg, "builtin/pill", {0, 0, 0, 0.45f});
    // 8 smaller than the bar in both directions, which leaves an even border of 4.
    auto* fill = AddImage(Element("Fill", barBg, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {412, 24}),
                          "builtin/pill", {0.35f, 0.86f, 0.38f, 1}, Image::Type::Filled);
    fill->fillMethod = Image::FillMethod::Horizontal;
    // A fixed sample level: 0.64 of 412 fills about 264 units.
    fill->fillAmount = 0.64f;
    out.panel = panel;

    // Speed gauge, bottom left: a radial fill over a ring.
    GameObject* gauge = Element("Speed", canvasObj, {0, 0}, {0, 0}, {50, 50}, {230, 230});
    AddImage(gauge, "builtin/circle", {0.05f, 0.07f, 0.1f, 0.78f}, Image::Type::Simple);
    AddImage(Element("Track", gauge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}),
             "builtin/ring", {1, 1, 1, 0.15f}, Image::Type::Simple);
    // Same size and sprite as the track, so the coloured arc covers the faint ring exactly. The
    // fill of 0.58 is about 209 degrees of the circle; it is set separately from the number shown
    // in the middle.
    auto* needle =
        AddImage(Element("Needle", gauge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}),
                 "builtin/ring", {1, 0.76f, 0.1f, 1}, Image::Type::Filled);
    needle->fillMethod = Image::FillMethod::Radial360;
    needle->fillOrigin = 0;
    needle->fillAmount = 0.58f;
    AddText(Element("Value", gauge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 12}, {200, 70}), "48", 60, ink,
            Text::Alignment::MiddleCenter, true);
    AddText(Element("Unit", gauge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -38}, {200, 40}), "km/h", 26,
            dim, Text::Alignment::MiddleCenter);

    // Pedals, bottom right.
    auto pedal = [&](const std::string& name, const std::string& label, Vec2 pos, Color c) {
        GameObject* b = Element(name, canvasObj, {1, 0}, {1, 0}, pos, {200, 200});
        auto* img = AddImage(b, "builtin/circle", c, Image::Type::Simple);
        auto* btn = b->AddComponent<Button>();
        // The round image is what the button acts through, so the rim and the label above it are
        // both taken out of pointer hits.
        btn->targetGraphic = img;
        AddImage(Element("Rim", b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}), "builtin/ring",
                 {1, 1, 1, 0.35f}, Image::Type::Simple)
            ->raycastTarget = false;
        AddText(Element("Label", b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60}), label, 34, ink,
                Text::Alignment::MiddleCenter, true);
    };
    // Offsets are from the bottom right corner to each pedal's own right edge. Gas covers 60 to
    // 260 from the screen's edge and Brake starts at 290, leaving a gap of 30.
    pedal("Brake", "BRAKE", {-290, 60}, {0.86f, 0.2f, 0.18f, 0.92f});
    pedal("Gas", "GAS", {-60, 60}, {0.16f, 0.62f, 0.26f, 0.92f});

    // Pause, top right (below the minimap's corner).
    GameObject* pause = Element("Pause", canvasObj, {1, 1}, {1, 1}, {-40, -430}, {110, 110});
    auto* pimg = AddImage(pause, "builtin/button", {0.07f, 0.09f, 0.13f, 0.86f});
    pause->AddComponent<Button>()->targetGraphic = pimg;
    AddText(Element("Glyph", pause, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}), "II", 46, ink,
            Text::Alignment::MiddleCenter, true);
    if (night) {
        // A weather notice, to see text over the dark scene.
        GameObject* note = Element("Notice", canvasObj, {0.5f, 1}, {0.5f, 1}, {0, -40}, {520, 70});
        AddImage(note, "builtin/pill", {0.05f, 0.06f, 0.1f, 0.75f});
        AddText(Element("Text", note, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 60}),
                "Night service  lights on", 28, {1, 0.86f, 0.5f, 1}, Text::Alignment::MiddleCenter);
    }
}

}  // namespace

// Expects a scene to be active, since it creates objects straight away. The panel is filled in
// only when the interface is asked for.
TestSceneObjects BuildTestScene(const TestSceneOptions& opts) {
    TestSceneObjects out;
    bool night = opts.night;

    // Sky and light.
    Material* sky = Mat("Sky", Color::white(), "", {1, 1}, "Sky");
    if (night) {
        sky->SetColor("_SkyTint", {0.02f, 0.04f, 0.12f, 1});
        sky->SetColor("_HorizonColor", {0.1f, 0.13f, 0.22f, 1});
        sky->SetColor("_GroundColor", {0.03f, 0.03f, 0.04f, 1});
    } else {
        sky->SetColor("_SkyTint", {0.22f, 0.45f, 0.85f, 1});
        sky->SetColor("_HorizonColor", {0.72f, 0.82f, 0.94f, 1});
        sky->SetColor("_GroundColor", {0.36f, 0.36f, 0.34f, 1});
    }
    sky->SetFloat("_Exposure", 0.5f);
    RenderSettings::skybox = sky;
    RenderSettings::ambientLight =
        night ? Color{0.12f, 0.14f, 0.22f, 1} : Color{0.42f, 0.46f, 0.55f, 1};
    RenderSettings::fog = true;
    RenderSettings::fogColor = night ? Color{0.06f, 0.07f, 0.12f, 1} : Color{0.7f, 0.79f, 0.9f, 1};
    RenderSettings::fogDensity = night ? 0.012f : 0.006f;
    // Applied on top of the day or night value, and once even if both are set: 0.006 becomes
    // 0.0108 by day and 0.012 becomes 0.0216 at night.
    if (opts.rain || opts.snow) RenderSettings::fogDensity *= 1.8f;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->setEulerAngles({night ? 35.f : 48.f, -35, 0});
    auto* sl = sun->AddComponent<Light>();
    sl->type = LightType::Directional;
    sl->color = night ? Color{0.45f, 0.55f, 0.8f, 1} : Color{1, 0.95f, 0.86f, 1};
    sl->intensity = night ? 0.15f : 1.1f;

    // The street's scenery, under one object marked static as a level's world
    // is: drawn in few batches.
    GameObject* street = GameObject::Create("Street");
    Transform* st = street->transform();

    // Ground, road, pavements.
    Mesh("Ground", "plane", {0, 0, 80}, {400, 1, 400},
         Mat("Grass", night ? Color{0.25f, 0.3f, 0.25f, 1} : Color{0.48f, 0.62f, 0.34f, 1},
             "builtin/grass", {60, 60}),
         st);
    // The street in 20 m pieces, as a level's road is laid: each piece is lit
    // only by the lamps near it.
    Material* road = Mat("Road", {0.42f, 0.42f, 0.44f, 1}, "builtin/road", {1, 2});
    Material* walk = Mat("Pavement", {0.78f, 0.76f, 0.72f, 1}, "builtin/paving", {1.5f, 5});
    Material* kerb = Mat("Kerb", {0.6f, 0.6f, 0.6f, 1}, "builtin/concrete", {1, 5});
    for (int i = 0; i < 12; ++i) {
        // Centres run from -30 to 190. As each piece is 20 long they meet without gaps and cover
        // -40 to 200.
        float z = -30 + 20 * static_cast<float>(i);
        // Each box is centred at half its height, so it stands on the ground plane: the road's top
        // is at 0.04, the pavement's at 0.2 and the kerb's at 0.24. The different heights keep the
        // surfaces from flickering where they overlap.
        Mesh("Road", "box", {0, 0.02f, z}, {9, 0.04f, 20}, road, st);
        Mesh("PavementL", "box", {-6.75f, 0.1f, z}, {4.5f, 0.2f, 20}, walk, st);
        Mesh("PavementR", "box", {6.75f, 0.1f, z}, {4.5f, 0.2f, 20}, walk, st);
        Mesh("KerbL", "box", {-4.6f, 0.12f, z}, {0.25f, 0.24f, 20}, kerb, st);
        Mesh("KerbR", "box", {4.6f, 0.12f, z}, {0.25f, 0.24f, 20}, kerb, st);
    }

    // Buildings on both sides.
    static const Color palette[] = {{0.86f, 0.8f, 0.7f, 1},
                                    {0.7f, 0.74f, 0.8f, 1},
                                    {0.82f, 0.62f, 0.5f, 1},
                                    {0.9f, 0.88f, 0.84f, 1},
                                    {0.62f, 0.68f, 0.62f, 1}};
    // Counts on across both sides, so names stay unique and the second row does not repeat the
    // sizes of the first.
    int n = 0;
    for (int side = -1; side <= 1; side += 2) {
        float z = -12;
        // The test is on where a building starts, so the last one can reach past 190.
        for (int i = 0; z < 190; ++i, ++n) {
            // Widths fall between 10 and 18, depths between 10 and 16, heights between 9 and 31.
            float w = 10 + 8 * Pick(n, 1), d = 10 + 6 * Pick(n, 2), h = 9 + 22 * Pick(n, 3);
            // Each building has its own material because the tiling follows its size: one repeat
            // per 12 units, so a wall 24 high gets two. Windows thus keep the same size on large
            // and small buildings.
            Material* m = Mat("Building" + std::to_string(n), palette[n % 5], "builtin/windows",
                              {w / 12, h / 12});
            if (night) {
                m->SetTexture("_EmissionMap", "builtin/windows_lit");
                // Must match the main texture's scale, or the glow would not sit on the windows.
                m->SetTextureScale("_EmissionMap", {w / 12, h / 12});
                m->SetColor("_EmissionColor", {0.9f, 0.75f, 0.5f, 1});
                m->setMainColor({palette[n % 5].r * 0.55f, palette[n % 5].g * 0.55f,
                                 palette[n % 5].b * 0.55f, 1});
            }
            // Adding half the depth to 9.5 puts the street-side wall at 9.5 whatever the depth,
            // just behind the pavement, which ends at 9. Depth lies across the street and width
            // along it.
            Mesh("Building" + std::to_string(n), "box",
                 {static_cast<float>(side) * (9.5f + d * 0.5f), h * 0.5f, z + w * 0.5f}, {d, h, w},
                 m, st);
            // Leaves a gap of 1.5 before the next building.
            z += w + 1.5f;
        }
    }

    // Street lamps, trees.
    Material* pole = Mat("LampPole", {0.25f, 0.27f, 0.3f, 1});
    pole->SetFloat("_Glossiness", 0.5f);
    Material* bulb = Mat("LampBulb", {1, 0.95f, 0.8f, 1});
    bulb->SetColor("_EmissionColor",
                   night ? Color{1.4f, 1.2f, 0.8f, 1} : Color{0.15f, 0.15f, 0.12f, 1});
    Material* trunk = Mat("Trunk", {0.4f, 0.28f, 0.18f, 1});
    Material* leaves = Mat("Leaves", {0.3f, 0.55f, 0.25f, 1}, "builtin/noise", {2, 2});
    for (int i = 0; i < 12; ++i) {
        for (int side = -1; side <= 1; side += 2) {
            // The right side is shifted by half the spacing, so lamps alternate: 2, 18, 34 on the
            // left and 10, 26, 42 on the right.
            float z = 2 + 16 * static_cast<float>(i) + (side > 0 ? 8.f : 0.f);
            float x = static_cast<float>(side) * 5.2f;
            GameObject* lamp =
                Mesh("Lamp", "cylinder", {x, 2.6f, z}, {0.16f, 5.2f, 0.16f}, pole, st);
            // Subtracting in the direction of the side makes the arm reach over the road from
            // either pavement. On the right it runs from 5.25 in to 3.75, with the bulb near its
            // end at 3.85.
            Mesh("Arm", "box", {x - static_cast<float>(side) * 0.7f, 5.15f, z},
                 {1.5f, 0.12f, 0.14f}, pole, st);
            Mesh("Bulb", "sphere", {x - static_cast<float>(side) * 1.35f, 5.0f, z},
                 {0.45f, 0.3f, 0.45f}, bulb, st);
            if (night) {
                GameObject* l = GameObject::Create("LampLight");
                l->transform()->SetParent(lamp->transform(), false);
                // Set in world space after attaching. The pole is scaled to 0.16 by 5.2 by 0.16,
                // and a local position would be stretched by that. The light ends up just under
                // the bulb.
                l->transform()->setPosition({x - static_cast<float>(side) * 1.35f, 4.7f, z});
                auto* li = l->AddComponent<Light>();
                li->type = LightType::Point;
                li->color = {1, 0.82f, 0.55f, 1};
                li->intensity = 1.4f;
                li->range = 10;
            }
            // Halfway in z between this lamp and the next one across the street, so trunks and
            // poles never coincide.
            float tz = z + 4;
            float tx = static_cast<float>(side) * 7.6f;
            Mesh("Trunk", "cylinder", {tx, 1.2f, tz}, {0.35f, 2.4f, 0.35f}, trunk, st);
            Mesh("Crown", "sphere", {tx, 3.4f, tz}, {2.8f, 2.6f, 2.8f}, leaves, st);
        }
    }

    // Has to come after the last piece of scenery is attached to the street. The marker and the
    // bus are created later and outside it, so they are not part of the batches.
    if (opts.staticScenery) StaticBatching::Combine(street);

    // The red marker box in the middle of the view.
    out.marker = Mesh("Marker", "box", {0, 1.3f, 22}, {2.6f, 2.6f, 2.6f},
                      Mat("Marker", {0.85f, 0.08f, 0.06f, 1}));

    // The bus, in the right lane just ahead of the camera.
    GameObject* bus = GameObject::Create("Bus");
    // The bus's origin is at ground level, so the heights of its parts below are heights above the
    // ground. The body, 11 long, reaches from z = -2.5 to 8.5.
    bus->transform()->setPosition({2.3f, 0, 3});
    out.bus = bus;
    Transform* bt = bus->transform();
    Material* paint = Mat("BusPaint", {0.98f, 0.72f, 0.08f, 1});
    paint->SetFloat("_Glossiness", 0.6f);
    Material* glass = Mat("BusGlass", {0.12f, 0.16f, 0.2f, 1});
    glass->SetFloat("_Glossiness", 0.9f);
    Material* tyre = Mat("Tyre", {0.08f, 0.08f, 0.08f, 1});
    Material* stripe = Mat("BusStripe", {0.1f, 0.3f, 0.6f, 1});
    Mesh("Body", "rounded_box", {0, 1.85f, 0}, {2.55f, 2.9f, 11}, paint, bt)
        ->GetComponent<MeshFilter>()
        ->roundness = 0.12f;
    // Slightly wider than the body, 2.6 against 2.55, so the glass stands out 0.025 on each side
    // instead of being hidden inside it. The stripe, at 2.58, works the same way.
    Mesh("Windows", "rounded_box", {0, 2.45f, 0.2f}, {2.6f, 1.05f, 10.2f}, glass, bt);
    // Its front face is at 5.49 + 0.03 = 5.52, just ahead of the body's front at 5.5.
    Mesh("Windscreen", "box", {0, 2.1f, 5.49f}, {2.2f, 1.7f, 0.06f}, glass, bt);
    Mesh("Stripe", "box", {0, 1.3f, 0}, {2.58f, 0.18f, 10.8f}, stripe, bt);
    // The turn of 90 degrees about z lays each cylinder's axis across the bus. Diameter 1.1 with
    // the centre at 0.55 makes the wheels touch the ground.
    for (float wz : {-3.4f, 3.6f})
        for (float wx : {-1.15f, 1.15f})
            Mesh("Wheel", "cylinder", {wx, 0.55f, wz}, {1.1f, 0.35f, 1.1f}, tyre, bt, {0, 0, 90});
    if (night) {
        for (float hx : {-0.85f, 0.85f}) {
            GameObject* h = GameObject::Create("Headlight");
            h->transform()->SetParent(bt, false);
            // Ahead of the windscreen, so the bus's own body is not in the beam; the 8 degree
            // pitch aims it at the road.
            h->transform()->setLocalPosition({hx, 1.0f, 5.6f});
            h->transform()->setLocalEulerAngles({8, 0, 0});
            auto* li = h->AddComponent<Light>();
            li->type = LightType::Spot;
            li->color = {1, 0.97f, 0.9f, 1};
            li->intensity = 3;
            li->range = 30;
            li->spotAngle = 50;
        }
    }

    // The route guide from the bus to the next stop.
    GameObject* guide = GameObject::Create("Guide");
    auto* line = guide->AddComponent<LineRenderer>();
    // Starts half a unit ahead of the bus and runs at 0.08, above the road's top at 0.04, so the
    // two do not flicker. The lower alpha at the far end lets it fade out.
    line->SetPositions({{2.3f, 0.08f, 9}, {2.3f, 0.08f, 30}, {1.5f, 0.08f, 45}, {-2, 0.08f, 60}});
    line->startWidth = line->endWidth = 1.2f;
    line->startColor = {0.2f, 0.85f, 1, 0.75f};
    line->endColor = {0.2f, 0.85f, 1, 0.3f};

    // Camera behind and above.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 4.2f, -9});
    // Must follow setPosition, since the direction is worked out from where the camera stands. The
    // target is the centre of the marker box, which puts it in the middle of the view.
    cam->transform()->LookAt({0, 1.3f, 22});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 58;
    camera->farClipPlane = 600;
    out.camera = cam;

    if (opts.rain || opts.snow) {
        GameObject* w = GameObject::Create("Weather");
        auto* e = w->AddComponent<ParticleEmitter>();
        // Rain keeps the emitter's defaults. With both options set, snow wins.
        if (opts.snow) {
            e->kind = ParticleKind::Snow;
            e->fallSpeed = 1.6f;
            e->size = 0.07f;
            e->color = {1, 1, 1, 0.85f};
            e->maxParticles = 4000;
        }
    }

    if (opts.hud) BuildHud(out, night);
    if (opts.minimap) {
        GameObject* map = GameObject::Create("Minimap");
        auto* mv = map->AddComponent<MinimapView>();
        // The view follows the bus, and the marker is attached to the bus itself, so both depend
        // on it having been built above.
        mv->target = bus;
        mv->size = 45;
        mv->height = 80;
        // Given as a corner and a size in fractions of the screen. The lower edge at 0.6 is 0.4 *
        // 1080 = 432 below the top, about where the pause button begins at 430.
        mv->viewport = {0.79f, 0.6f, 0.19f, 0.36f};
        auto* mk = bus->AddComponent<MinimapMarker>();
        mk->icon = "builtin/circle";
        mk->color = {1, 0.8f, 0.1f, 1};
        mk->iconSize = 22;
    }
    return out;
}

}  // namespace kb
