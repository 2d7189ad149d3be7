// The street scene and small purpose-built scenes drawn for real and read back:
// regions of the picture are checked with margins wide enough for driver
// differences (colours by dominance and brightness, never exact values).
#include <stb_image.h>

#include <filesystem>

#include "platform/camera.h"
#include "platform/line_renderer.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/sdl_render/demo/test_scene.h"
#include "tests/sdl_render/gl_fixture.h"

namespace kbtest {
namespace {

using kb::Color;
using kb::Vec3;

class SceneRenderTest : public GlTest {
  protected:
    // Pixel (from the top-left) where a world point shows in the main camera.
    static std::pair<int, int> PixelOf(kb::GameObject* cam, Vec3 world) {
        Vec3 v = cam->GetComponent<kb::Camera>()->WorldToViewportPoint(
            world, static_cast<float>(kW) / static_cast<float>(kH));
        return {static_cast<int>(v.x * kW), static_cast<int>((1 - v.y) * kH)};
    }
    static kb::GameObject* Box(const std::string& mesh, Vec3 pos, Vec3 scale, kb::Material* m) {
        auto* g = kb::GameObject::Create(mesh);
        g->transform()->setPosition(pos);
        g->transform()->setLocalScale(scale);
        g->AddComponent<kb::MeshFilter>()->mesh = mesh;
        g->AddComponent<kb::MeshRenderer>()->setSharedMaterial(m);
        return g;
    }
    static kb::GameObject* TopCamera(Vec3 pos) {
        auto* cam = kb::GameObject::Create("Cam");
        cam->setTag("MainCamera");
        cam->transform()->setPosition(pos);
        cam->transform()->setRotation(kb::Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
        cam->AddComponent<kb::Camera>()->clearColor = {0, 0, 0, 1};
        return cam;
    }
    static kb::Light* Sun(Vec3 euler, float intensity = 1) {
        auto* g = kb::GameObject::Create("Sun");
        g->transform()->setEulerAngles(euler);
        auto* l = g->AddComponent<kb::Light>();
        l->intensity = intensity;
        return l;
    }
};

bool Bluish(Rgb c) {
    return c.b > c.r + 25 && c.b > 110;
}
bool Reddish(Rgb c) {
    return c.r > 50 && c.r > 2 * c.g && c.r > 2 * c.b;
}

TEST_F(SceneRenderTest, DayStreetShowsSkyRedBoxPanelAndText) {
    kb::TestSceneObjects objs = kb::BuildTestScene({});
    Frame f = Render();
    // Sky above the street, at the top centre (the corners hold the HUD).
    Rgb sky = f.Mean(kW / 2 - 10, 2, 20, 8);
    EXPECT_TRUE(Bluish(sky)) << sky.r << "," << sky.g << "," << sky.b;
    // The red box in the middle of the view.
    auto [mx, my] = PixelOf(objs.camera, objs.marker->transform()->position());
    EXPECT_NEAR(mx, kW / 2, 4);
    Rgb box = f.Mean(mx - 5, my - 5, 10, 10);
    EXPECT_TRUE(Reddish(box)) << box.r << "," << box.g << "," << box.b;
    // The route panel: 620 x 210 reference units at (40, 40) from the top left
    // of a 1920 x 1080 layout, a third of that here. Mostly dark, with text.
    int px = 40 * kW / 1920 + 4, py = 40 * kH / 1080 + 4;
    int pw = 620 * kW / 1920 - 8, ph = 210 * kH / 1080 - 8;
    double dark = f.Fraction(px, py, pw, ph, [](Rgb c) { return c.luma() < 70; });
    double bright = f.Fraction(px, py, pw, ph, [](Rgb c) { return c.luma() > 170; });
    EXPECT_GT(dark, 0.55);
    EXPECT_GT(bright, 0.02);  // text pixels
    // Outside the panel, just right of it, is the street: not the panel's colour.
    double darkBeside = f.Fraction(px + pw + 20, py, 40, ph, [](Rgb c) { return c.luma() < 70; });
    EXPECT_LT(darkBeside, dark - 0.3);
}

TEST_F(SceneRenderTest, SkyExposureFlashBrightensTheSkyOnly) {
    kb::TestSceneOptions o;
    o.hud = false;
    o.minimap = false;
    kb::TestSceneObjects objs = kb::BuildTestScene(o);
    auto [mx, my] = PixelOf(objs.camera, objs.marker->transform()->position());
    Frame rest = Render();
    kb::RenderSettings::skybox->SetFloat("_Exposure", 0.85f);  // the lightning's flash
    Frame flash = Render();
    Rgb s0 = rest.Mean(kW / 2 - 10, 2, 20, 8), s1 = flash.Mean(kW / 2 - 10, 2, 20, 8);
    EXPECT_GT(s1.luma(), s0.luma() * 1.35 + 5) << s0.luma() << " -> " << s1.luma();
    Rgb b0 = rest.Mean(mx - 5, my - 5, 10, 10), b1 = flash.Mean(mx - 5, my - 5, 10, 10);
    EXPECT_NEAR(b1.r, b0.r, 3);
    EXPECT_NEAR(b1.g, b0.g, 3);
}

TEST_F(SceneRenderTest, NightIsDarkAndItsLampsLightTheStreet) {
    kb::TestSceneOptions o;
    o.hud = false;
    o.minimap = false;
    kb::BuildTestScene(o);
    double day = Render().MeanLuma();

    engine_->ResetActiveScene("Night");
    kb::Materials::Clear();
    kb::RenderSettings::Reset();
    o.night = true;
    kb::BuildTestScene(o);
    Frame lit = Render();
    EXPECT_LT(lit.MeanLuma(), day * 0.75);
    EXPECT_LT(lit.Mean(kW / 2 - 10, 2, 20, 8).luma(), 45);  // night sky
    // Street lamps are point lights: switching them off darkens the lower half.
    for (kb::Light* l : kb::FindObjectsOfType<kb::Light>())
        if (l->type != kb::LightType::Directional) l->setEnabled(false);
    Frame unlit = Render();
    Rgb a = lit.Mean(0, kH / 2, kW, kH / 2), b = unlit.Mean(0, kH / 2, kW, kH / 2);
    EXPECT_GT(a.luma(), b.luma() + 6) << a.luma() << " vs " << b.luma();
}

// Lamps are chosen per object: each block is lit by the lamp above it even
// when the view holds more lamps than the quality level shades per object.
TEST_F(SceneRenderTest, EveryBlockGetsTheLampAboveItBeyondTheLampCount) {
    kb::QualitySettings::SetQualityLevel(0);  // two lamps per object
    ASSERT_EQ(kb::QualitySettings::current().pixelLightCount, 2);
    kb::Material* m = kb::Materials::Create("Block");
    m->setMainColor({0.8f, 0.8f, 0.8f, 1});
    kb::RenderSettings::ambientLight = {0.02f, 0.02f, 0.02f, 1};
    auto* cam = TopCamera({0, 14, 0});
    const float xs[] = {-7.5f, -4.5f, -1.5f, 1.5f, 4.5f, 7.5f};
    std::vector<kb::Light*> lamps;
    for (float x : xs) {
        Box("box", {x, 0.5f, 0}, {2, 1, 2}, m);
        auto* g = kb::GameObject::Create("Lamp");
        g->transform()->setPosition({x, 2.2f, 0});
        auto* l = g->AddComponent<kb::Light>();
        l->type = kb::LightType::Point;
        l->range = 2.4f;
        l->intensity = 1.5f;
        lamps.push_back(l);
    }
    // Two long-reaching spots aimed at the sky reach every block but light
    // none: they must not take the blocks' two lamp slots.
    for (float x : {-1.f, 1.f}) {
        auto* g = kb::GameObject::Create("Searchlight");
        g->transform()->setPosition({x, 3, 0});
        g->transform()->setRotation(kb::Quat::LookRotation({0, 1, 0}, {0, 0, 1}));
        auto* l = g->AddComponent<kb::Light>();
        l->type = kb::LightType::Spot;
        l->range = 40;
        l->spotAngle = 30;
        l->intensity = 3;
    }
    Frame lit = Render();
    for (kb::Light* l : lamps) l->setEnabled(false);
    Frame dark = Render();
    for (float x : xs) {
        auto [px, py] = PixelOf(cam, {x, 1, 0});
        Rgb a = lit.Mean(px - 2, py - 2, 4, 4), b = dark.Mean(px - 2, py - 2, 4, 4);
        EXPECT_GT(a.luma(), b.luma() + 40) << "block at x " << x;
    }
}

TEST_F(SceneRenderTest, LowerRenderResolutionStillFillsTheWindow) {
    kb::TestSceneOptions o;
    o.hud = false;
    kb::TestSceneObjects objs = kb::BuildTestScene(o);
    kb::Screen::SetResolution(kW / 2, kH / 2, false);
    Frame f = Render();
    EXPECT_EQ(drawer_->scene().stats().renderWidth, kW / 2);
    EXPECT_EQ(drawer_->scene().stats().renderHeight, kH / 2);
    EXPECT_TRUE(Bluish(f.Mean(kW / 2 - 10, 2, 20, 8)));
    auto [mx, my] = PixelOf(objs.camera, objs.marker->transform()->position());
    EXPECT_TRUE(Reddish(f.Mean(mx - 5, my - 5, 10, 10)));
    // The bottom-right corner holds the scaled picture (street), not an unset black.
    EXPECT_GT(f.Mean(kW - 20, kH - 20, 16, 16).luma(), 25);
}

TEST_F(SceneRenderTest, SunShadowDarkensTheGroundOnlyAtHighQuality) {
    kb::Material* ground = kb::Materials::Create("Ground");
    ground->setMainColor({0.5f, 0.5f, 0.5f, 1});
    ground->SetFloat("_Glossiness", 0);  // no highlight: lit ground is even
    Box("plane", {0, 0, 0}, {20, 1, 20}, ground);
    Box("box", {0, 2, 0}, {1.5f, 1.5f, 1.5f}, ground);
    // Light travelling down and towards +Z: the box's shadow lies at z ~ +2.
    Sun({45, 0, 0});
    auto* cam = TopCamera({0, 12, 0});
    auto [sx, sy] = PixelOf(cam, {0, 0, 2});
    auto [ox, oy] = PixelOf(cam, {4, 0, -4});  // open ground
    struct Case {
        int level;
        bool shadowed;
    };
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        kb::QualitySettings::SetQualityLevel(c.level);
        Frame f = Render();
        EXPECT_EQ(drawer_->scene().stats().shadows, c.shadowed) << c.level;
        int inShadow = f.Mean(sx - 2, sy - 2, 4, 4).luma(),
            open = f.Mean(ox - 2, oy - 2, 4, 4).luma();
        if (c.shadowed)
            EXPECT_LT(inShadow, open * 0.75) << inShadow << " vs " << open;
        else
            EXPECT_NEAR(inShadow, open, 5) << c.level;
    }
}

// The shadow map may be redrawn only every other frame on a software
// rasteriser: a moving caster's shadow must still follow within two frames,
// and a new set of casters must show at once.
TEST_F(SceneRenderTest, ShadowsFollowAMovedCasterAndANewSceneAtOnce) {
    kb::QualitySettings::SetQualityLevel(2);
    kb::Material* ground = kb::Materials::Create("Ground");
    ground->setMainColor({0.5f, 0.5f, 0.5f, 1});
    ground->SetFloat("_Glossiness", 0);
    Box("plane", {0, 0, 0}, {20, 1, 20}, ground);
    auto* box = Box("box", {-3, 2, 0}, {1.5f, 1.5f, 1.5f}, ground);
    Sun({45, 0, 0});
    auto* cam = TopCamera({0, 12, 0});
    // Light travelling down and towards +Z: a box at (x, 2, 0) shadows (x, 0, 2).
    auto shade = [&](const Frame& f, float x) {
        auto [px, py] = PixelOf(cam, {x, 0, 2});
        return f.Mean(px - 2, py - 2, 4, 4).luma();
    };
    Frame first = Render();
    ASSERT_TRUE(drawer_->scene().stats().shadows);
    int open = shade(first, 3);
    EXPECT_LT(shade(first, -3), open * 0.75);

    box->transform()->setPosition({3, 2, 0});
    Render();
    Frame moved = Render();
    EXPECT_LT(shade(moved, 3), open * 0.75);
    EXPECT_NEAR(shade(moved, -3), open, 5);

    // Another caster in place of the first: shadowed in its very first frame.
    kb::Object::Destroy(box);  // gone by the end of the next frame's logic
    Box("box", {0, 2, 0}, {1.5f, 1.5f, 1.5f}, ground);
    Frame fresh = Render();
    EXPECT_LT(shade(fresh, 0), open * 0.75);
    EXPECT_NEAR(shade(fresh, 3), open, 5);
}

TEST_F(SceneRenderTest, LineStripAndEmissionAndLightMapTintShowInTheirColours) {
    kb::Material* ground = kb::Materials::Create("Ground");
    ground->setMainColor({0.5f, 0.5f, 0.5f, 1});
    Box("plane", {0, 0, 0}, {20, 1, 20}, ground);
    Sun({90, 0, 0}, 0.6f);
    auto* cam = TopCamera({0, 10, 0});
    // A magenta guide line along z at x = -3.
    auto* g = kb::GameObject::Create("Guide");
    auto* line = g->AddComponent<kb::LineRenderer>();
    line->SetPositions({{-3, 0.05f, -3}, {-3, 0.05f, 3}});
    line->startWidth = line->endWidth = 0.8f;
    line->startColor = line->endColor = {1, 0, 1, 1};
    // A glowing block at x = +3 and a tinted block at the centre.
    kb::Material* glow = kb::Materials::Create("Glow");
    glow->setMainColor({0.1f, 0.1f, 0.1f, 1});
    glow->SetColor("_EmissionColor", {0, 1, 0, 1});
    Box("box", {3, 0.5f, 0}, {1.5f, 1, 1.5f}, glow);
    auto* tinted = Box("box", {0, 0.5f, 0}, {1.5f, 1, 1.5f}, ground);
    kb::LightmapSettings::lightmaps = {{"", {1, 0.3f, 0.3f, 1}}};
    Frame before = Render();
    tinted->GetComponent<kb::MeshRenderer>()->lightmapIndex = 0;
    Frame f = Render();

    auto [lx, ly] = PixelOf(cam, {-3, 0, 0});
    Rgb l = f.Mean(lx - 1, ly - 1, 3, 3);
    EXPECT_TRUE(l.r > 200 && l.b > 200 && l.g < 60) << l.r << "," << l.g << "," << l.b;
    auto [ex, ey] = PixelOf(cam, {3, 1, 0});
    Rgb e = f.Mean(ex - 2, ey - 2, 4, 4);
    EXPECT_TRUE(e.g > 200 && e.r < 120) << e.r << "," << e.g << "," << e.b;
    auto [tx, ty] = PixelOf(cam, {0, 1, 0});
    Rgb t0 = before.Mean(tx - 2, ty - 2, 4, 4), t1 = f.Mean(tx - 2, ty - 2, 4, 4);
    EXPECT_NEAR(t1.r, t0.r, 4);
    EXPECT_LT(t1.g, t0.g * 0.45);
}

// Each surface extra is a separate shader variant: one that is off must not
// leak into a surface, one that is on must show.
TEST_F(SceneRenderTest, FogAndUnlitSurfacesEachShowTheirOwnLook) {
    kb::Material* lit = kb::Materials::Create("Lit");
    lit->setMainColor({0.2f, 0.2f, 0.9f, 1});
    kb::Material* unlit = kb::Materials::Create("Flat", "Unlit");
    unlit->setMainColor({0.2f, 0.2f, 0.9f, 1});
    Box("box", {-2, 0.5f, 0}, {2, 1, 2}, lit);
    Box("box", {2, 0.5f, 0}, {2, 1, 2}, unlit);
    // A dim sun: the lit box is dark, the unlit one keeps its colour.
    Sun({90, 0, 0}, 0.05f);
    kb::RenderSettings::ambientLight = {0.02f, 0.02f, 0.02f, 1};
    auto* cam = TopCamera({0, 10, 0});
    kb::RenderSettings::fog = false;
    Frame clear = Render();
    auto [lx, ly] = PixelOf(cam, {-2, 1, 0});
    auto [ux, uy] = PixelOf(cam, {2, 1, 0});
    Rgb l0 = clear.Mean(lx - 2, ly - 2, 4, 4), u0 = clear.Mean(ux - 2, uy - 2, 4, 4);
    EXPECT_LT(l0.luma(), 40) << l0.r << "," << l0.g << "," << l0.b;
    EXPECT_TRUE(Bluish(u0) && u0.b > 200) << u0.r << "," << u0.g << "," << u0.b;

    // Thick orange fog: both surfaces, lit or not, turn towards it.
    kb::RenderSettings::fog = true;
    kb::RenderSettings::fogColor = {1, 0.5f, 0, 1};
    kb::RenderSettings::fogDensity = 0.12f;
    Frame foggy = Render();
    Rgb l1 = foggy.Mean(lx - 2, ly - 2, 4, 4), u1 = foggy.Mean(ux - 2, uy - 2, 4, 4);
    EXPECT_GT(l1.r, l0.r + 80) << l1.r << "," << l1.g << "," << l1.b;
    EXPECT_GT(u1.r, u0.r + 80) << u1.r << "," << u1.g << "," << u1.b;
    EXPECT_LT(u1.b, u0.b - 60);
}

// The lowest quality works the sun's light out per vertex: on flat faces it
// must come out as the per-pixel light of the higher levels does.
TEST_F(SceneRenderTest, LightPerVertexMatchesLightPerPixelOnFlatFaces) {
    kb::Material* m = kb::Materials::Create("Crate");
    m->setMainColor({0.7f, 0.5f, 0.3f, 1});
    m->SetFloat("_Glossiness", 0);  // no highlight at either level
    Box("box", {0, 0.5f, 0}, {3, 1, 3}, m);
    Sun({60, 20, 0}, 0.9f);
    auto* cam = TopCamera({0, 9, 0});
    auto [x, y] = PixelOf(cam, {0, 1, 0});
    kb::QualitySettings::SetQualityLevel(1);
    Rgb perPixel = Render().Mean(x - 3, y - 3, 6, 6);
    kb::QualitySettings::SetQualityLevel(0);
    ASSERT_TRUE(kb::QualitySettings::current().vertexLighting);
    Rgb perVertex = Render().Mean(x - 3, y - 3, 6, 6);
    EXPECT_GT(perPixel.luma(), 60);
    EXPECT_NEAR(perVertex.r, perPixel.r, 3);
    EXPECT_NEAR(perVertex.g, perPixel.g, 3);
    EXPECT_NEAR(perVertex.b, perPixel.b, 3);
}

TEST_F(SceneRenderTest, SpheresSeenSmallAreDrawnWithFewerTriangles) {
    kb::Material* m = kb::Materials::Create("Ball");
    auto* ball = Box("sphere", {0, 0, 0}, {2, 2, 2}, m);
    Sun({50, 30, 0});
    auto* cam = kb::GameObject::Create("Cam");
    cam->setTag("MainCamera");
    cam->AddComponent<kb::Camera>();
    int seen[3] = {};
    // About 130, 35 and 4 pixels across in the 640 x 360 test window.
    const float distances[3] = {4, 15, 120};
    for (int i = 0; i < 3; ++i) {
        ball->transform()->setPosition({0, 0, distances[i]});
        Frame f = Render();
        seen[i] = drawer_->scene().stats().triangles;
        // Still drawn at every distance, only coarser.
        auto [x, y] = PixelOf(cam, {0, 0, distances[i]});
        EXPECT_GT(f.Mean(x - 1, y - 1, 3, 3).luma(), 60) << distances[i];
    }
    EXPECT_GT(seen[0], seen[1]);
    EXPECT_GT(seen[1], seen[2]);
    EXPECT_GT(seen[2], 0);
}

TEST_F(SceneRenderTest, SnowFlakesShowAgainstTheNightSkyAndStopWithTheEmitter) {
    kb::TestSceneOptions o;
    o.night = true;
    o.hud = false;
    o.minimap = false;
    kb::BuildTestScene(o);
    auto white = [](Rgb c) { return c.luma() > 120; };
    // The strip of night sky between the buildings.
    auto skyStrip = [&](const Frame& f) { return f.Fraction(kW / 2 - 30, 0, 60, kH / 8, white); };
    double none = skyStrip(Render());
    EXPECT_LT(none, 0.01);
    auto* g = kb::GameObject::Create("Snow");
    auto* snow = g->AddComponent<kb::ParticleEmitter>();
    snow->kind = kb::ParticleKind::Snow;
    snow->fallSpeed = 1.5f;
    snow->size = 0.15f;
    snow->maxParticles = 12000;
    snow->color = {1, 1, 1, 1};
    double falling = skyStrip(Render());
    EXPECT_GT(falling, none + 0.01) << none << " -> " << falling;
    snow->Stop();
    EXPECT_NEAR(skyStrip(Render()), none, 0.002);
}

TEST_F(SceneRenderTest, ScreenshotFileHoldsTheFrame) {
    kb::BuildTestScene({});
    Frame f = Render();
    // Draw the same frame again (the back buffer was swapped) and save it.
    drawer_->Render(kW, kH);
    std::string path = (std::filesystem::temp_directory_path() / "kb_render_shot.png").string();
    std::string err;
    ASSERT_TRUE(kb::FrameDrawer::WriteScreenshot(kW, kH, path, err)) << err;
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    for (auto [x, y] : {std::pair{5, 5}, std::pair{kW / 2, kH / 2}, std::pair{kW - 3, kH - 3}}) {
        const unsigned char* p = png + (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3;
        Rgb c = f.At(x, y);
        EXPECT_NEAR(p[0], c.r, 2);
        EXPECT_NEAR(p[1], c.g, 2);
        EXPECT_NEAR(p[2], c.b, 2);
    }
    stbi_image_free(png);
    std::filesystem::remove(path);
    EXPECT_FALSE(kb::FrameDrawer::WriteScreenshot(kW, kH, "/nonexistent-dir/x.png", err));
}

}  // namespace
}  // namespace kbtest

namespace kbtest {
namespace {

// Low-end phones get the texture limit at its highest (eighth-size textures):
// surfaces must keep their colour, including those drawn with the tiny
// stand-in texture of untextured materials.
TEST_F(SceneRenderTest, HighestTextureLimitKeepsSurfacesTheirColour) {
    kb::Material* plain = kb::Materials::Create("Plain");
    plain->setMainColor({0.2f, 0.6f, 0.9f, 1});
    plain->SetFloat("_Glossiness", 0);
    kb::Material* checker = kb::Materials::Create("Checker");
    checker->setMainTexture("builtin/checker");
    checker->SetFloat("_Glossiness", 0);
    Box("plane", {-3, 0, 0}, {5, 1, 5}, plain);
    Box("plane", {3, 0, 0}, {5, 1, 5}, checker);
    Sun({90, 0, 0});
    auto* cam = TopCamera({0, 10, 0});
    auto [px, py] = PixelOf(cam, {-3, 0, 0});
    auto [cx, cy] = PixelOf(cam, {3, 0, 0});
    Frame full = Render();
    kb::QualitySettings::masterTextureLimit = 3;
    Frame eighth = Render();
    Rgb a = full.Mean(px - 3, py - 3, 6, 6), b = eighth.Mean(px - 3, py - 3, 6, 6);
    EXPECT_NEAR(b.r, a.r, 3);
    EXPECT_NEAR(b.g, a.g, 3);
    EXPECT_NEAR(b.b, a.b, 3);
    EXPECT_GT(b.b, 100);
    Rgb c0 = full.Mean(cx - 20, cy - 20, 40, 40), c1 = eighth.Mean(cx - 20, cy - 20, 40, 40);
    EXPECT_GT(c1.luma(), 80);
    EXPECT_NEAR(c1.luma(), c0.luma(), 25);
}

}  // namespace
}  // namespace kbtest
