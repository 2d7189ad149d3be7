// Static scenery drawn from batches, for real: the same picture as drawn
// object by object, in far fewer draws, and night lamps still lighting the
// ground under each of them.
#include <algorithm>
#include <cstdlib>

#include "platform/camera.h"
#include "platform/render.h"
#include "tests/sdl_render/gl_fixture.h"

namespace kbtest {
namespace {

using kb::Vec3;

// Builds small scenes under one scenery root, merges them with StaticBatching and checks the
// rendered result. One test draws the same town before and after Combine and compares the two
// frames pixel by pixel along with their draw counts. The other merges a street first, then
// renders it with its lamps on and off to measure what each lamp adds to the road. The fixture's
// helpers hang pieces below the root but leave lamps and cameras outside it, so Combine is handed
// scenery alone.
class StaticBatchRenderTest : public GlTest {
  protected:
    // Needs scenery_ from SetUp. The material is shared rather than copied per piece, so pieces
    // given the same pointer really do have one material in common.
    kb::GameObject* Piece(const std::string& mesh, Vec3 pos, Vec3 scale, float yaw,
                          kb::Material* m) {
        auto* g = kb::GameObject::Create(mesh);
        g->transform()->SetParent(scenery_->transform());
        g->transform()->setPosition(pos);
        g->transform()->setEulerAngles({0, yaw, 0});
        g->transform()->setLocalScale(scale);
        g->AddComponent<kb::MeshFilter>()->mesh = mesh;
        g->AddComponent<kb::MeshRenderer>()->setSharedMaterial(m);
        return g;
    }
    kb::Light* Lamp(Vec3 pos, float range) {
        auto* g = kb::GameObject::Create("Lamp");
        g->transform()->setPosition(pos);
        auto* l = g->AddComponent<kb::Light>();
        l->type = kb::LightType::Point;
        l->color = {1, 0.84f, 0.58f, 1};
        l->intensity = 1.6f;
        l->range = range;
        return l;
    }
    kb::Material* Paint(const std::string& name, kb::Color c, const std::string& texture = "",
                        kb::Vec2 tiling = {1, 1}) {
        kb::Material* m = kb::Materials::Create(name);
        m->setMainColor(c);
        if (!texture.empty()) m->setMainTexture(texture);
        m->setMainTextureScale(tiling);
        return m;
    }
    kb::GameObject* Camera(Vec3 pos, Vec3 look) {
        auto* cam = kb::GameObject::Create("Cam");
        cam->setTag("MainCamera");
        cam->transform()->setPosition(pos);
        cam->transform()->LookAt(look);
        cam->AddComponent<kb::Camera>()->clearColor = {0.1f, 0.1f, 0.15f, 1};
        return cam;
    }
    // Viewport y runs upwards while frame rows count from the top, hence the flip: y 0.75 in a
    // 360-row frame gives row 90.
    static std::pair<int, int> PixelOf(kb::GameObject* cam, Vec3 world) {
        Vec3 v = cam->GetComponent<kb::Camera>()->WorldToViewportPoint(
            world, static_cast<float>(kW) / static_cast<float>(kH));
        return {static_cast<int>(v.x * kW), static_cast<int>((1 - v.y) * kH)};
    }
    void SetStatic(bool on) {
        for (auto* r : scenery_->GetComponentsInChildren<kb::MeshRenderer>(true)) r->isStatic = on;
    }
    // Two frames: the shadow map of a software rasteriser may lag one.
    Frame Settled(int& draws) {
        Render();
        Frame f = Render();
        draws = drawer_->scene().stats().drawCalls;
        return f;
    }
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // again here before anything is created.
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        scenery_ = kb::GameObject::Create("Scenery");
    }
    kb::GameObject* scenery_ = nullptr;
};

struct LookCase {
    int quality;
    bool night;
};

class SamePictureTest : public StaticBatchRenderTest,
                        public ::testing::WithParamInterface<LookCase> {};

// A block of streets: ground tiles, houses in facades that differ only in
// colour and window tiling (merged), roofs, rounded kerbs; at night a few
// lamps, spaced so no piece is reached by more than a draw shades.
TEST_P(SamePictureTest, BatchedMatchesObjectByObjectInFarFewerDraws) {
    const LookCase c = GetParam();
    kb::QualitySettings::SetQualityLevel(c.quality);
    kb::Material* grass = Paint("Grass", {0.3f, 0.55f, 0.25f, 1}, "builtin/grass", {4, 4});
    kb::Material* road = Paint("Road", {0.5f, 0.5f, 0.5f, 1}, "builtin/asphalt", {2, 2});
    kb::Material* roof = Paint("Roof", {0.45f, 0.2f, 0.15f, 1});
    kb::Material* kerb = Paint("Kerb", {0.7f, 0.7f, 0.68f, 1});
    std::vector<kb::Material*> facades;
    for (int i = 0; i < 4; ++i)
        facades.push_back(Paint(
            "Facade" + std::to_string(i),
            {0.5f + 0.12f * static_cast<float>(i), 0.55f, 0.7f - 0.1f * static_cast<float>(i), 1},
            "builtin/windows", {1.f + static_cast<float>(i), 2}));
    // Six by six tiles of 16 units, centred from -40 to 40, so the ground spans -48 to 48 without
    // gaps.
    for (int x = -3; x < 3; ++x)
        for (int z = -3; z < 3; ++z) {
            Vec3 at{static_cast<float>(x) * 16 + 8, 0, static_cast<float>(z) * 16 + 8};
            Piece("plane", at, {16, 1, 16}, 0, (x + z) % 3 == 0 ? road : grass);
            // Leaves nine tiles bare, those where x + z is -4, 0 or 4; the other 27 each get a
            // house, a roof and a kerb.
            if ((x * 7 + z * 3) % 4 == 0) continue;
            // The 60 keeps the remainder from going negative, as x * 5 + z * 11 falls to -48.
            // Heights come out as 4, 6, 8 or 10; x = z = -3 gives 12 % 4 = 0, so 4.
            float h = 4 + static_cast<float>((x * 5 + z * 11 + 60) % 4) * 2;
            // The box is placed by its centre, so half the height puts its foot on the ground.
            // Adding 12 keeps the index at 3 or more before the unsigned cast.
            Piece("box", at + Vec3{0, h * 0.5f, 0}, {7, h, 6}, static_cast<float>(x * 15),
                  facades[static_cast<size_t>((x + 2 * z + 12) % 4)]);
            // Centred half its own 1.2 above the wall top, so it rests on the house, and turned by
            // the same yaw to stay aligned with it.
            Piece("box", at + Vec3{0, h + 0.6f, 0}, {7.6f, 1.2f, 6.6f}, static_cast<float>(x * 15),
                  roof);
            Piece("rounded_box", at + Vec3{0, 0.15f, 4.5f}, {9, 0.3f, 0.6f}, 0, kerb);
        }
    auto* sun = kb::GameObject::Create("Sun");
    sun->transform()->setEulerAngles({50, -30, 0});
    auto* sl = sun->AddComponent<kb::Light>();
    sl->intensity = c.night ? 0.12f : 1.0f;
    if (c.night) {
        kb::RenderSettings::ambientLight = {0.08f, 0.09f, 0.14f, 1};
        // At height 5 a range of 9 reaches about 7.5 units along the ground. The closest two lamps
        // stand 34 apart, so their ranges never overlap.
        for (Vec3 p : {Vec3{-20, 5, -12}, Vec3{6, 5, 10}, Vec3{26, 5, -28}, Vec3{-30, 5, 30}})
            Lamp(p, 9);
    }
    Camera({-36, 28, -44}, {4, 0, 6});

    int unbatchedDraws = 0, batchedDraws = 0;
    // Must be taken before Combine, since this frame is the reference for the batched one.
    Frame alone = Settled(unbatchedDraws);
    EXPECT_EQ(drawer_->scene().stats().batchDraws, 0);
    // Each renderer must be taken in: 36 tiles plus 27 times three pieces makes 117.
    EXPECT_EQ(kb::StaticBatching::Combine(scenery_),
              static_cast<int>(scenery_->GetComponentsInChildren<kb::MeshRenderer>().size()));
    Frame batched = Settled(batchedDraws);
    // Without this, matching pictures could simply mean that nothing was merged.
    EXPECT_GT(drawer_->scene().stats().batchDraws, 0);
    // A third or less: lamps at night part the cells' batches further.
    EXPECT_LT(batchedDraws * 3, unbatchedDraws) << batchedDraws << " vs " << unbatchedDraws;

    long total = 0;
    int off = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgb a = alone.At(x, y), b = batched.At(x, y);
            // The worst channel counts, so a shift in hue shows even where brightness stays equal:
            // differences of 10, 10 and 3 give 10.
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            total += d;
            if (d > 12) ++off;
        }
    double mean = static_cast<double>(total) / (kW * kH);
    // The mean catches a faint change over the whole picture, such as 2 everywhere, which the
    // count of strongly differing pixels below would miss; that count catches a small piece gone
    // wrong, which the mean would dilute.
    EXPECT_LT(mean, 1.0);
    EXPECT_LT(off, kW * kH / 200) << off << " pixels differ";
    // And the picture is a picture: the scene covers most of the view.
    EXPECT_GT(batched.MeanLuma(), c.night ? 8 : 60);
}

INSTANTIATE_TEST_SUITE_P(Looks, SamePictureTest,
                         ::testing::Values(LookCase{0, false}, LookCase{2, false},
                                           LookCase{0, true}, LookCase{2, true}),
                         [](const ::testing::TestParamInfo<LookCase>& i) {
                             // Yields names such as Quality0Day and Quality2Night; googletest
                             // requires them to be unique.
                             return "Quality" + std::to_string(i.param.quality) +
                                    (i.param.night ? "Night" : "Day");
                         });

// A night street seen from above, a lamp every 12 m on alternate sides: more
// lamps reach each cell than the lowest quality shades per draw. The road
// under every one of them must still be lit by it.
TEST_F(StaticBatchRenderTest, NightLampsStillLightTheRoadUnderThemWhenBatched) {
    kb::QualitySettings::SetQualityLevel(0);
    // The test rests on this limit: five lamps only compete for places if a draw shades fewer of
    // them.
    ASSERT_EQ(kb::QualitySettings::current().pixelLightCount, 2);
    kb::RenderSettings::ambientLight = {0.03f, 0.03f, 0.05f, 1};
    kb::Material* road = Paint("Road", {0.55f, 0.55f, 0.55f, 1});
    road->SetFloat("_Glossiness", 0);
    kb::Material* grass = Paint("Grass", {0.25f, 0.45f, 0.2f, 1});
    for (int i = 0; i < 4; ++i) {
        float x = -21 + static_cast<float>(i) * 14;
        // The slab's top lies exactly at y = 0, the height sampled below, with the grass slightly
        // lower.
        Piece("box", {x, -0.02f, 0}, {14, 0.04f, 10}, 0, road);
        Piece("plane", {x, -0.05f, 12}, {14, 1, 14}, 0, grass);
        Piece("plane", {x, -0.05f, -12}, {14, 1, 14}, 0, grass);
    }
    std::vector<kb::Light*> lamps;
    for (int i = 0; i < 5; ++i) {
        float x = -24 + static_cast<float>(i) * 12;
        // From height 6 a range of 9 reaches about 6.7 units along the ground, while neighbouring
        // lamps are 14.4 apart. No lamp can therefore brighten the spot under another and hide its
        // absence.
        lamps.push_back(Lamp({x, 6, i % 2 ? 4.f : -4.f}, 9));
    }
    auto* cam = Camera({0, 40, 0}, {0, 0, 1});
    // Replaces the LookAt rotation with a view straight down. World up would be parallel to that
    // direction, so +z serves as the image's up.
    cam->transform()->setRotation(kb::Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
    kb::StaticBatching::Combine(scenery_);
    Frame lit = Render();
    EXPECT_GT(drawer_->scene().stats().batchDraws, 0);
    // The batches stay as they are and only the lamps go out, so the two frames differ by lamp
    // light alone.
    for (kb::Light* l : lamps) l->setEnabled(false);
    Frame dark = Render();
    for (kb::Light* l : lamps) {
        Vec3 p = l->transform()->position();
        auto [px, py] = PixelOf(cam, {p.x, 0, p.z});
        // Averages the 5 x 5 block centred on the projected point, so one odd pixel cannot decide
        // the result.
        Rgb a = lit.Mean(px - 2, py - 2, 5, 5), b = dark.Mean(px - 2, py - 2, 5, 5);
        EXPECT_GT(a.luma(), b.luma() + 30) << "under the lamp at x " << p.x;
    }
}

}  // namespace
}  // namespace kbtest
