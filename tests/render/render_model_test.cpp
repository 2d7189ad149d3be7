// The render model as game logic uses it: shared materials whose property
// writes every renderer sees, per-renderer copies that stay private and
// survive copying, material files, quality presets, the screen's render size,
// baked-light tints and weather particles on game time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh engine over an empty content folder of its own. Materials, quality,
// screen and render settings are reached through static calls and not through the engine, so a new
// engine is not relied on to reset them: SetUp clears them by hand, or one test's values would
// leak into the next.
class RenderModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kb::Materials::Clear();
        kb::QualitySettings::Reset();
        kb::Screen::Reset();
        kb::RenderSettings::Reset();
        // The test's name is part of the path, so two tests of this suite running at once in
        // separate processes do not share a folder. Removing it first clears what an aborted run
        // may have left.
        dir = fs::temp_directory_path() /
              ("kb_render_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "materials");
        // The folder has to be in the config before the engine is constructed from it. The paths
        // given to Write are relative to this same folder, which is how the tests' JSON files are
        // found by name.
        kb::EngineConfig cfg;
        cfg.contentDir = dir.string();
        engine = std::make_unique<kb::Engine>(cfg);
        engine->ResetActiveScene("T");
    }
    // The engine goes first, while the materials its renderers point to still exist; only then are
    // the materials cleared and the files deleted.
    void TearDown() override {
        engine.reset();
        kb::Materials::Clear();
        fs::remove_all(dir);
    }
    // Makes missing parent folders, since SetUp creates only "materials" and some tests write
    // under "scenes". The stream is a temporary, so the file is flushed and closed when the
    // statement ends and can be loaded on the next line.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    // Assigns through setSharedMaterial, so no private copy is made and renderers given the same
    // pointer really share it. The object belongs to the engine's scene, not to the caller.
    kb::MeshRenderer* MakeRenderer(const std::string& name, kb::Material* m) {
        auto* go = kb::GameObject::Create(name);
        go->AddComponent<kb::MeshFilter>();
        auto* r = go->AddComponent<kb::MeshRenderer>();
        r->setSharedMaterial(m);
        return r;
    }
    fs::path dir;
    std::unique_ptr<kb::Engine> engine;
};

TEST_F(RenderModelTest, PropertiesReadBackAndUnsetOnesAnswerFixedDefaults) {
    kb::Material* m = kb::Materials::Create("Sky", "Sky");
    // Only HasProperty tells an unset float from one set to 0, as GetFloat answers 0 for both.
    EXPECT_FALSE(m->HasProperty("_Exposure"));
    EXPECT_EQ(m->GetFloat("_Exposure"), 0.f);
    EXPECT_EQ(m->GetColor("_Color"), kb::Color::white());
    EXPECT_EQ(m->GetTexture("_MainTex"), "");
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), (kb::Vec2{0, 0}));
    EXPECT_EQ(m->GetTextureScale("_MainTex"), (kb::Vec2{1, 1}));

    m->SetFloat("_Exposure", 0.85f);
    m->SetColor("_EmissionColor", {1, 0, 0, 1});
    // The main-texture calls are shorthand for the "_MainTex" slot: what is written here is read
    // back below by slot name.
    m->setMainTextureOffset({-0.4f, 2});
    EXPECT_TRUE(m->HasProperty("_Exposure"));
    EXPECT_EQ(m->GetFloat("_Exposure"), 0.85f);
    EXPECT_EQ(m->GetColor("_EmissionColor"), (kb::Color{1, 0, 0, 1}));
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), (kb::Vec2{-0.4f, 2}));
    // An offset alone leaves the slot without a texture and with unit scale.
    EXPECT_EQ(m->mainTexture(), "");
    EXPECT_EQ(m->mainTextureScale(), (kb::Vec2{1, 1}));
}

TEST_F(RenderModelTest, SharedMaterialWritesReachEveryRendererButCopiesStayPrivate) {
    kb::Material* road = kb::Materials::Create("Road");
    auto* a = MakeRenderer("a", road);
    auto* b = MakeRenderer("b", road);
    auto* c = MakeRenderer("c", road);
    road->setMainColor({0.2f, 0.2f, 0.2f, 1});
    EXPECT_EQ(a->sharedMaterial()->mainColor(), (kb::Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(b->sharedMaterial(), road);

    // Calling material() is what splits c off: it copies road, puts the copy in the renderer's
    // slot and returns it. From here c's sharedMaterial() is the copy too, which the last check
    // relies on.
    kb::Material* own = c->material();
    ASSERT_NE(own, road);
    EXPECT_TRUE(own->isInstance());
    EXPECT_EQ(own->mainColor(), (kb::Color{0.2f, 0.2f, 0.2f, 1}));  // starts as a copy
    EXPECT_EQ(c->material(), own);                                  // made once
    own->setMainColor({1, 0, 0, 1});
    EXPECT_EQ(road->mainColor(), (kb::Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(a->sharedMaterial()->mainColor(), (kb::Color{0.2f, 0.2f, 0.2f, 1}));
    // A later write to the shared one no longer reaches the copy.
    road->setMainColor({0, 0, 1, 1});
    EXPECT_EQ(c->sharedMaterial()->mainColor(), (kb::Color{1, 0, 0, 1}));
}

// Writing through material() must be possible even when nothing was assigned, and must not colour
// the default that other bare renderers fall back on. Hence the copy is stored in the renderer
// while "Default-Material" stays white.
TEST_F(RenderModelTest, RendererWithoutMaterialGetsACopyOfTheDefaultToWriteInto) {
    auto* go = kb::GameObject::Create("bare");
    auto* r = go->AddComponent<kb::MeshRenderer>();
    kb::Material* m = r->material();
    ASSERT_NE(m, nullptr);
    m->setMainColor({0, 1, 0, 1});
    EXPECT_EQ(r->sharedMaterial(), m);
    EXPECT_EQ(kb::Materials::Find("Default-Material")->mainColor(), kb::Color::white());
    EXPECT_EQ(r->GetMaterial(3), nullptr);  // out of range
}

TEST_F(RenderModelTest, CopiedObjectKeepsItsMaterialAfterTheOriginalIsDestroyed) {
    kb::Material* paint = kb::Materials::Create("Paint");
    auto* orig = MakeRenderer("car", paint);
    // This replaces paint in the renderer with a private copy, so no renderer lists paint from
    // here on. The object copied next carries the red copy, not paint.
    orig->material()->setMainColor({0.9f, 0.1f, 0.1f, 1});
    kb::GameObject* copy = kb::Instantiate(orig->gameObject());
    ASSERT_NE(copy, nullptr);
    auto* cr = copy->GetComponent<kb::MeshRenderer>();
    ASSERT_NE(cr->sharedMaterial(), nullptr);
    EXPECT_EQ(cr->sharedMaterial()->mainColor(), (kb::Color{0.9f, 0.1f, 0.1f, 1}));

    kb::Object::Destroy(orig->gameObject());
    // Destroy takes effect at the end of a frame. Without this frame the original's renderer would
    // still list the material, and the collection below would prove nothing about the copy keeping
    // it alive.
    engine->Frame(0.02f);
    kb::Materials::CollectUnused();
    ASSERT_NE(cr->sharedMaterial(), nullptr);
    EXPECT_EQ(cr->sharedMaterial()->mainColor(), (kb::Color{0.9f, 0.1f, 0.1f, 1}));
    // The copy's own writes do not go back to a material another renderer made.
    kb::Material* mine = cr->material();
    mine->setMainColor({0, 0, 0, 1});
    EXPECT_TRUE(mine->isInstance());

    // Once no renderer lists a copy it is freed, and references to it read empty.
    kb::Ref<kb::Material> held = mine;
    kb::Object::Destroy(copy);
    engine->Frame(0.02f);
    kb::Materials::CollectUnused();
    EXPECT_EQ(held.get(), nullptr);
    // No renderer lists paint either, yet it survives: collection frees per-renderer copies, not
    // materials created under a name.
    EXPECT_EQ(kb::Materials::Find("Paint"), paint);  // shared ones stay
}

TEST_F(RenderModelTest, CopyPropertiesTakesEverythingButTheName) {
    kb::Material* night = kb::Materials::Create("NightRoad");
    night->shader = "Unlit";
    night->setMainColor({0.1f, 0.1f, 0.2f, 1});
    night->SetFloat("_Glossiness", 0.7f);
    night->setMainTexture("builtin/asphalt");
    night->setMainTextureScale({3, 4});
    night->EnableKeyword("_EMISSION");
    kb::Material* road = kb::Materials::Create("Road");
    // Set on the target only, so that the check for its absence can tell replacing from merging.
    road->SetFloat("_Only", 1);
    road->CopyPropertiesFromMaterial(*night);
    EXPECT_EQ(road->name(), "Road");
    EXPECT_EQ(road->shader, "Unlit");
    EXPECT_EQ(road->mainColor(), (kb::Color{0.1f, 0.1f, 0.2f, 1}));
    EXPECT_EQ(road->GetFloat("_Glossiness"), 0.7f);
    EXPECT_FALSE(road->HasProperty("_Only"));  // properties are replaced, not merged
    EXPECT_EQ(road->mainTexture(), "builtin/asphalt");
    EXPECT_EQ(road->mainTextureScale(), (kb::Vec2{3, 4}));
    EXPECT_TRUE(road->IsKeywordEnabled("_EMISSION"));
}

TEST_F(RenderModelTest, MaterialFileLoadsOnceAndIsTheSameAssetThroughTheCatalog) {
    // "_Color" has three numbers on purpose: a colour without alpha is read as opaque, so 0.3,
    // 0.3, 0.3 comes back with alpha 1.
    Write("materials/Road.json", R"({"type": "Material", "shader": "Standard",
        "colors": {"_Color": [0.3, 0.3, 0.3], "_EmissionColor": [0, 0, 0, 1]},
        "floats": {"_Glossiness": 0.25},
        "textures": {"_MainTex": {"texture": "builtin/road", "scale": [1, 20]}},
        "keywords": ["_EMISSION"]})");
    kb::Material* m = kb::Materials::Find("Road");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mainColor(), (kb::Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m->mainTexture(), "builtin/road");
    EXPECT_EQ(m->mainTextureScale(), (kb::Vec2{1, 20}));
    EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
    // The bare name, the path and the resource catalog must all give one pointer. With two
    // objects, a write through one would be missed by renderers holding the other.
    EXPECT_EQ(kb::Materials::Find("Road"), m);
    EXPECT_EQ(kb::Materials::Find("materials/Road"), m);
    EXPECT_EQ(kb::Resources::Load<kb::Material>("materials/Road"), m);
}

TEST_F(RenderModelTest, BadMaterialFilesAndNamesFailWithOneLogLineEach) {
    // One failing lookup: the name asked for, the file's text, and a piece of the message that
    // must appear in exactly one log line.
    struct Case {
        const char* name;
        const char* file;  // null: no file written
        const char* logged;
    };
    // Each row fails for a different reason: no file, cut-off JSON, a value of the wrong kind, an
    // unknown key, another asset's type, and a name that climbs out of the materials folder. An
    // unknown key rejects the whole file instead of being skipped.
    const Case cases[] = {
        {"Missing", nullptr, "Material 'Missing' not loaded"},
        {"Broken", "{\"colors\": ", "Material 'Broken' not loaded"},
        {"WrongColor", R"({"colors": {"_Color": "red"}})", "colors._Color"},
        {"WrongKey", R"({"colour": {}})", "unknown member 'colour'"},
        {"WrongType", R"({"type": "AudioClip"})", "\"type\" must be \"Material\""},
        {"../outside/Road", nullptr, "Material '../outside/Road' not loaded"},
    };
    for (const Case& c : cases) {
        if (c.file) Write(std::string("materials/") + c.name + ".json", c.file);
        // A new sink for each case, so the counts cover this name's two lookups and nothing from
        // the rows before.
        kb::MemoryLogSink log;
        EXPECT_EQ(kb::Materials::Find(c.name), nullptr) << c.name;
        EXPECT_EQ(log.Count(c.logged), 1) << c.name;
        // Asking again (a renderer asks every frame) stays quiet.
        EXPECT_EQ(kb::Materials::Find(c.name), nullptr) << c.name;
        // Counts all lines after both lookups: one from the first, none from the second.
        EXPECT_EQ(log.lines.size(), 1u) << c.name;
    }
}

TEST_F(RenderModelTest, QualityLevelsClampAndKeepAntiAliasingWithoutExpensiveChanges) {
    ASSERT_EQ(kb::QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_FALSE(kb::QualitySettings::Preset(0).shadows);
    EXPECT_FALSE(kb::QualitySettings::Preset(1).shadows);
    EXPECT_TRUE(kb::QualitySettings::Preset(2).shadows);
    // Draw distance must rise strictly with each level, while the pixel light count may stay equal
    // but never drop.
    for (int l = 1; l < kb::QualitySettings::kLevelCount; ++l) {
        EXPECT_GT(kb::QualitySettings::Preset(l).drawDistance,
                  kb::QualitySettings::Preset(l - 1).drawDistance);
        EXPECT_GE(kb::QualitySettings::Preset(l).pixelLightCount,
                  kb::QualitySettings::Preset(l - 1).pixelLightCount);
    }
    // Pairs of level asked for and level expected. With valid levels 0 to 2, -3 ends at 0 and 7 at
    // 2.
    const std::pair<int, int> clamp[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (auto [asked, got] : clamp) {
        kb::QualitySettings::SetQualityLevel(asked);
        EXPECT_EQ(kb::QualitySettings::GetQualityLevel(), got) << asked;
        EXPECT_EQ(kb::QualitySettings::antiAliasing(),
                  kb::QualitySettings::Preset(got).antiAliasing);
    }
    // With false the level changes but anti-aliasing is left as it was. The loop above ended on 7,
    // clamped to 2, so the value that must remain is High's.
    kb::QualitySettings::SetQualityLevel(0, false);
    EXPECT_EQ(kb::QualitySettings::current().name, "Low");
    EXPECT_EQ(kb::QualitySettings::antiAliasing(), kb::QualitySettings::Preset(2).antiAliasing);
    kb::QualitySettings::vSyncCount = 0;
    kb::QualitySettings::masterTextureLimit = 3;
    kb::QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(kb::QualitySettings::vSyncCount, 0);  // a level change leaves these alone
    EXPECT_EQ(kb::QualitySettings::masterTextureLimit, 3);
}

TEST_F(RenderModelTest, ScreenRendersAtTheAskedSizeWithinTheWindow) {
    kb::Screen::SetWindowSize(1280, 720);
    EXPECT_EQ(kb::Screen::width(), 1280);
    EXPECT_EQ(kb::Screen::currentResolution().width, 1280);
    kb::Screen::SetResolution(1152, 648, true);
    EXPECT_EQ(kb::Screen::width(), 1152);
    EXPECT_EQ(kb::Screen::height(), 648);
    EXPECT_TRUE(kb::Screen::fullScreen());
    EXPECT_EQ(kb::Screen::currentResolution().width, 1280);  // the window is unchanged
    // A smaller window clamps the render size; a larger one restores it.
    kb::Screen::SetWindowSize(1000, 600);
    EXPECT_EQ(kb::Screen::width(), 1000);
    EXPECT_EQ(kb::Screen::height(), 600);
    kb::Screen::SetWindowSize(1280, 720);
    EXPECT_EQ(kb::Screen::width(), 1152);
    // Asking for the window's size follows the window again.
    kb::Screen::SetResolution(1280, 720, false);
    kb::Screen::SetWindowSize(1920, 1080);
    EXPECT_EQ(kb::Screen::width(), 1920);
    EXPECT_FALSE(kb::Screen::fullScreen());

    kb::MemoryLogSink log;
    // One bad dimension is enough to refuse the call, and a refusal changes nothing: both calls
    // pass true for full screen, yet the flag stays false.
    kb::Screen::SetResolution(0, 600, true);
    kb::Screen::SetResolution(800, -1, true);
    EXPECT_EQ(log.Count("Screen.SetResolution: refused"), 2);
    EXPECT_EQ(kb::Screen::width(), 1920);
    EXPECT_FALSE(kb::Screen::fullScreen());
}

TEST_F(RenderModelTest, LightmapTintFollowsTheRenderersIndex) {
    // Entry 0 has a tint that is not white, so the white answer for a new renderer shows that its
    // initial index does not select the first map.
    kb::LightmapSettings::lightmaps = {{"", {0.5f, 0.5f, 0.6f, 1}}, {"lm1", {0.9f, 0.8f, 0.7f, 1}}};
    auto* r = MakeRenderer("wall", kb::Materials::Create("Wall"));
    EXPECT_EQ(r->lightmapTint(), kb::Color::white());
    r->lightmapIndex = 1;
    EXPECT_EQ(r->lightmapTint(), (kb::Color{0.9f, 0.8f, 0.7f, 1}));
    // Two maps make 0 and 1 the valid indices, so 2 is the first one out of range and falls back
    // to white.
    r->lightmapIndex = 2;  // past the scene's light maps
    EXPECT_EQ(r->lightmapTint(), kb::Color::white());
}

TEST_F(RenderModelTest, WeatherFallsOnGameTimeAndThinsOutAtLowQuality) {
    auto* go = kb::GameObject::Create("Rain");
    auto* rain = go->AddComponent<kb::ParticleEmitter>();
    rain->maxParticles = 1000;
    EXPECT_TRUE(rain->isPlaying());
    // One second in steps of 0.02 is 50 frames; the tolerance of 0.03 allows for about one frame
    // more or less.
    engine->RunFor(1.0f, 0.02f);
    EXPECT_NEAR(rain->simulationTime(), 1.0f, 0.03f);
    kb::Time::setTimeScale(0);
    engine->RunFor(1.0f, 0.02f);
    EXPECT_NEAR(rain->simulationTime(), 1.0f, 0.03f);  // paused
    // Time runs again before Stop, so the clock standing still in the next run is due to Stop and
    // not to the zero time scale.
    kb::Time::setTimeScale(1);
    rain->Stop();
    engine->RunFor(0.5f, 0.02f);
    EXPECT_NEAR(rain->simulationTime(), 1.0f, 0.03f);

    kb::QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(rain->visibleParticleCount(), 1000);
    kb::QualitySettings::SetQualityLevel(0);
    // Low shows a quarter of the particles: 1000 becomes 250. A negative maximum counts as none,
    // so callers never get a negative count.
    EXPECT_EQ(rain->visibleParticleCount(), 250);
    rain->maxParticles = -5;
    EXPECT_EQ(rain->visibleParticleCount(), 0);
}

TEST_F(RenderModelTest, SceneRenderSettingsComponentSetsTheSkyFromAFileReference) {
    Write("materials/NightSky.json", R"({"type": "Material", "shader": "Sky",
        "colors": {"_SkyTint": [0, 0, 0.1]}, "floats": {"_Exposure": 0.5}})");
    Write("scenes/env.json", R"({"object": {"name": "Env", "components": [
        {"type": "SceneRenderSettings", "skybox": {"asset": "materials/NightSky"},
         "fog": true, "fogDensity": 0.02, "ambientLight": [0.1, 0.1, 0.2]}]}})");
    auto* tmpl = kb::Resources::Load<kb::GameObject>("scenes/env");
    ASSERT_NE(tmpl, nullptr);
    ASSERT_NE(kb::Instantiate(tmpl), nullptr);
    ASSERT_NE(kb::RenderSettings::skybox.get(), nullptr);
    // The file's asset reference resolves to the shared material itself, not a copy, so the
    // exposure written through skybox below is read back through Find.
    EXPECT_EQ(kb::RenderSettings::skybox.get(), kb::Materials::Find("NightSky"));
    EXPECT_TRUE(kb::RenderSettings::fog);
    EXPECT_FLOAT_EQ(kb::RenderSettings::fogDensity, 0.02f);
    // The lightning's write is seen by whatever draws the sky.
    kb::RenderSettings::skybox->SetFloat("_Exposure", 0.85f);
    EXPECT_EQ(kb::Materials::Find("NightSky")->GetFloat("_Exposure"), 0.85f);
}

// Scenery is marked static once it is built: everything under the root, shown
// or not yet shown, and the mark survives copying and scene files.
TEST_F(RenderModelTest, CombineMarksEveryRendererUnderTheRootOnce) {
    kb::Material* m = kb::Materials::Create("Brick");
    auto* root = kb::GameObject::Create("City");
    auto* house = MakeRenderer("House", m);
    house->transform()->SetParent(root->transform());
    auto* hidden = MakeRenderer("Hidden", m);
    // Hidden hangs under House, not directly under the root, and is inactive. It is counted only
    // if the walk goes past the first level and includes inactive objects.
    hidden->transform()->SetParent(house->transform());
    hidden->gameObject()->SetActive(false);
    auto* bus = MakeRenderer("Bus", m);  // not under the root

    EXPECT_EQ(kb::StaticBatching::Combine(nullptr), 0);
    // The result is the number of renderers newly marked, House and Hidden, not the number found;
    // that is why the second call returns 0.
    EXPECT_EQ(kb::StaticBatching::Combine(root), 2);
    EXPECT_TRUE(house->isStatic);
    EXPECT_TRUE(hidden->isStatic);
    EXPECT_FALSE(bus->isStatic);
    EXPECT_EQ(kb::StaticBatching::Combine(root), 0);  // already marked

    kb::GameObject* copy = kb::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // The true asks for inactive objects as well; without it the copy of Hidden would be left out
    // of the check.
    for (auto* r : copy->GetComponentsInChildren<kb::MeshRenderer>(true)) EXPECT_TRUE(r->isStatic);

    Write("scenes/wall.json", R"({"object": {"name": "Wall", "components": [
        {"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "isStatic": true}]}})");
    auto* tmpl = kb::Resources::Load<kb::GameObject>("scenes/wall");
    ASSERT_NE(tmpl, nullptr);
    kb::GameObject* wall = kb::Instantiate(tmpl);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->GetComponent<kb::MeshRenderer>()->isStatic);
}

}  // namespace
