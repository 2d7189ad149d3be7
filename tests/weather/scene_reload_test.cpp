// A level loaded ten times over, and another scene after it: each load starts
// from the level's own state (its light maps once, its switched materials
// switched from their files, its sky and fog), and the scene after it from
// its own, with nothing of the level left in the sky, the fog, the light maps
// or the shared materials.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace kbtest {
namespace {

namespace fs = std::filesystem;

// Writes a small set of scene and material files to a temporary folder and runs a real engine on
// them, loading scenes by name. The level changes global state in several ways: it sets the sky
// and fog, adds light maps, switches a material to its day look and flashes the sky. The tests
// then load again and check that this state is rebuilt rather than piled up, and that a bare scene
// finds none of it. Materials outlive a scene change, so they have to be put back to what their
// files say.
const char* kLevel = R"({"objects": [
  {"name": "RenderSettings", "components": [{"type": "SceneRenderSettings",
    "skybox": {"asset": "test_sky"}, "fog": true, "fogDensity": 0.02}]},
  {"name": "Environment", "components": [
    {"type": "ModesData", "Materials": [{"asset": "test_glass"}],
     "daytexturesetting": [{"mat": {"asset": "test_glass_day"}}],
     "Nightexturesetting": [{"mat": {"asset": "test_glass_night"}}],
     "Daylights": {"ref": "day"}, "NightLights": {"ref": "night"},
     "Dayskybox": {"asset": "test_sky"}, "NightSkybox": {"asset": "test_sky"}},
    {"type": "PrefabLightmapData",
     "m_RendererInfo": [{"renderer": {"ref": "house"}, "lightmapIndex": 1}],
     "m_Lightmaps": ["lm/a", "lm/b"]},
    {"type": "thander_effect"}],
   "children": [
    {"name": "House", "id": "house", "components": [{"type": "MeshFilter"},
      {"type": "MeshRenderer", "materials": [{"asset": "test_glass"}]}]},
    {"name": "DayLights", "id": "day", "active": false, "components": []},
    {"name": "NightLights", "id": "night", "components": []}]}
]})";

// It has no render settings, light maps or materials of its own, so whatever the level left behind
// would still be visible after loading it.
const char* kOther = R"({"objects": [{"name": "Nothing", "components": []}]})";

class SceneReloadTest : public ::testing::Test {
  protected:
    SceneReloadTest() {
        std::random_device rd;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders, since each fixture deletes its folder at the end.
        root_ = fs::temp_directory_path() / ("kb-reload-" + std::to_string(rd()));
        Write("scenes/build_list.json",
              R"({"scenes": [{"name": "Level", "file": "scenes/level.json"},
                             {"name": "Other", "file": "scenes/other.json"}]})");
        Write("scenes/level.json", kLevel);
        Write("scenes/other.json", kOther);
        Write("materials/test_glass.json",
              R"({"type": "Material", "colors": {"_Color": [0.5, 0.5, 0.5, 1]}})");
        Write("materials/test_glass_day.json",
              R"({"type": "Material", "colors": {"_Color": [0.2, 0.4, 0.9, 1],
                  "_EmissionColor": [0.1, 0.1, 0.1, 1]}})");
        Write("materials/test_glass_night.json",
              R"({"type": "Material", "colors": {"_Color": [1, 0.8, 0.3, 1]}})");
        Write("materials/test_sky.json",
              R"({"type": "Material", "shader": "Sky", "floats": {"_Exposure": 0.6}})");
        // The files must all be written by now, because the build list is read from this folder on
        // the next line.
        engine = std::make_unique<kb::Engine>(kb::EngineConfig{root_.string(), 1});
        engine->LoadBuildList();
    }
    ~SceneReloadTest() override {
        // The engine goes first, so its scene's objects are gone before the materials they use are
        // cleared. The materials and render settings are global and would otherwise reach the next
        // test.
        engine.reset();
        kb::Materials::Clear();
        kb::RenderSettings::Reset();
        fs::remove_all(root_);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anything reads it.
        std::ofstream(root_ / rel) << text;
    }
    // Loading takes effect over two frames: LoadScene only asks for the switch, the first frame
    // carries it out and the second starts the new objects. Checks made after one frame would come
    // too early. A failed assertion here leaves this function only, and the calling test carries
    // on.
    void Load(const std::string& name) {
        ASSERT_TRUE(kb::SceneManager::LoadScene(name));
        engine->Frame(0.02f);  // switches
        engine->Frame(0.02f);  // starts
    }
    std::unique_ptr<kb::Engine> engine;

  private:
    fs::path root_;
};

TEST_F(SceneReloadTest, TenReloadsKeepTheLevelsStateAndTheNextSceneStartsClean) {
    Load("Level");
    kb::Material* glass = kb::Materials::Find("test_glass");
    kb::Material* sky = kb::Materials::Find("test_sky");
    ASSERT_TRUE(glass && sky);
    // Taken after the first load as the baseline. A higher count later would mean that a reload
    // makes new copies of materials instead of using the ones already there.
    const int materials = kb::Materials::liveCount();
    for (int load = 0; load < 10; ++load) {
        if (load > 0) Load("Level");
        SCOPED_TRACE("load " + std::to_string(load));
        // Each load must start from an empty list. If the maps were added to those of the load
        // before, the second pass would find 4 and the house's index would become 2 + 1 = 3.
        ASSERT_EQ(kb::LightmapSettings::lightmaps.size(), 2u);
        kb::GameObject* house = kb::GameObject::Find("House");
        ASSERT_NE(house, nullptr);
        EXPECT_EQ(house->GetComponent<kb::MeshRenderer>()->lightmapIndex, 1);
        // The same pointer must come back on every load, so materials are reset in place and
        // pointers taken before the loop stay valid.
        EXPECT_EQ(kb::Materials::Find("test_glass"), glass);
        EXPECT_FLOAT_EQ(glass->mainColor().b, 0.9f);  // the day look
        EXPECT_EQ(kb::RenderSettings::skybox.get(), sky);
        EXPECT_TRUE(kb::RenderSettings::fog);
        EXPECT_EQ(kb::Materials::liveCount(), materials);
        // Into the lightning's first flash before the next load.
        engine->RunFor(0.2f, 0.02f);
        // This makes sure the sky really is altered when the next load begins; without it the
        // final check for 0.6 would prove little.
        EXPECT_NE(sky->GetFloat("_Exposure"), 0.6f);
    }
    Load("Other");
    EXPECT_TRUE(kb::LightmapSettings::lightmaps.empty());
    EXPECT_EQ(kb::RenderSettings::skybox.get(), nullptr);
    EXPECT_FALSE(kb::RenderSettings::fog);
    EXPECT_FLOAT_EQ(glass->mainColor().b, 0.5f);  // as its file has it
    // The glass file has no emission colour; it came with the day look. Going back to the file
    // therefore means removing entries it does not have, not just overwriting those it does.
    EXPECT_FALSE(glass->colors().count("_EmissionColor"));
    EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 0.6f);
    EXPECT_EQ(kb::Materials::liveCount(), materials);
}

TEST_F(SceneReloadTest, AnUnchangedMaterialIsNotWrittenAtASceneChange) {
    Load("Other");
    kb::Material* sky = kb::Materials::Find("test_sky");
    ASSERT_NE(sky, nullptr);
    // The revision shows whether a material was written at all, even with equal values. Nothing in
    // this scene touches the sky, so a second load must leave the number as it was.
    const unsigned revision = sky->revision();
    Load("Other");
    EXPECT_EQ(sky->revision(), revision);
    sky->SetFloat("_Exposure", 0.9f);
    // The return value counts the materials put back. Only the sky was changed, so the first call
    // gives 1, and the second finds nothing left to do and gives 0.
    EXPECT_EQ(kb::Materials::RestoreFileStates(), 1);
    EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 0.6f);
    EXPECT_EQ(kb::Materials::RestoreFileStates(), 0);
}

}  // namespace
}  // namespace kbtest
