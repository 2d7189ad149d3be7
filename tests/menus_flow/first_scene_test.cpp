// The real first scene and the real menu scene, loaded in this process from
// the content: the registry object's services and the slots they fill, and
// the menu's panel manager in its slot while the menu scene is being created.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ads/AdIconHandler.h"
#include "ads/MediationHandler.h"
#include "core/DB.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "engine/core/engine.h"
#include "menus/GameManager.h"
#include "menus/UIManager.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

class FirstSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("kb-first-" + std::to_string(rd()));
        ASSERT_TRUE(kb::Settings::Open(dir_.string()));
    }
    void TearDown() override {
        engine_.reset();
        kb::Settings::Close();
        fs::remove_all(dir_);
    }
    void Start() {
        engine_ = std::make_unique<kb::Engine>(kb::EngineConfig{KB_CONTENT_SOURCE, 1});
        ASSERT_TRUE(engine_->LoadBuildList());
        ASSERT_TRUE(kb::SceneManager::LoadScene(0));
        // The load takes effect at the end of a frame; stop at that frame,
        // before the next one starts what it made.
        for (int i = 0; i < 100 && engine_->activeScene()->name() != "Splash"; ++i)
            engine_->Frame(0.02f);
        ASSERT_EQ(engine_->activeScene()->name(), "Splash");
    }
    fs::path dir_;
    std::unique_ptr<kb::Engine> engine_;
};

TEST_F(FirstSceneTest, TheRegistryObjectCarriesTheFourServicesAndFillsTheirSlotsWhenCreated) {
    Start();
    kb::GameObject* reg = kb::GameObject::Find("Registry");
    ASSERT_NE(reg, nullptr);
    // Created and woken, not yet started: the slots are already filled.
    EXPECT_EQ(kb::Toolbox::GameManager(), reg->GetComponent<kb::GameManager>());
    EXPECT_EQ(kb::Toolbox::Soundmanager(), reg->GetComponent<kb::SoundsManager>());
    EXPECT_EQ(kb::Toolbox::DB(), reg->GetComponent<kb::DB>());
    EXPECT_EQ(kb::Toolbox::AdIconHandler(), reg->GetComponent<kb::AdIconHandler>());
    for (void* slot :
         {static_cast<void*>(kb::Toolbox::GameManager()),
          static_cast<void*>(kb::Toolbox::Soundmanager()), static_cast<void*>(kb::Toolbox::DB()),
          static_cast<void*>(kb::Toolbox::AdIconHandler())})
        EXPECT_NE(slot, nullptr);
    // The scene-bound slots stay empty in the first scene.
    EXPECT_EQ(kb::Toolbox::UIManager(), nullptr);
    EXPECT_EQ(kb::Toolbox::GameplayController<kb::Component>(), nullptr);
    EXPECT_EQ(kb::Toolbox::HUDListner<kb::Component>(), nullptr);
    EXPECT_EQ(kb::Toolbox::ObjectiveHandler<kb::Component>(), nullptr);
    EXPECT_TRUE(reg->persistent());
    // The ad service beside it, also kept for the whole run.
    kb::MediationHandler* ads = kb::MediationHandler::Find();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->gameObject()->persistent());
    // The saved state was loaded (written, on a first start) in the same step.
    EXPECT_TRUE(kb::Settings::HasKey("Prefs"));
}

TEST_F(FirstSceneTest, TheMenuScenesPanelManagerIsInItsSlotWhileTheSceneIsCreated) {
    kb::Settings::SetString("Prefs", R"({"userConsent":true})");
    Start();
    kb::GameObject* reg = kb::GameObject::Find("Registry");
    ASSERT_NE(reg, nullptr);
    // The menu comes 10 s in; watch for the frame whose end switched to it.
    for (int i = 0; i < 400 && engine_->activeScene()->name() != "Menu"; ++i) engine_->Frame(0.05f);
    ASSERT_EQ(engine_->activeScene()->name(), "Menu");
    auto* ui = kb::FindObjectOfType<kb::UIManager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(kb::Toolbox::UIManager(), ui);
    EXPECT_EQ(ui->curUIObj.get(), nullptr) << "its start (which shows the main panel) came first";
    EXPECT_EQ(kb::GameObject::Find("Registry"), reg) << "the registry object survived the switch";
    engine_->Frame(0.05f);
    ASSERT_NE(ui->curUIObj.get(), nullptr);
    EXPECT_EQ(ui->curUIObj->name(), "MainMenu");
    EXPECT_EQ(kb::Toolbox::UIManager(), ui);
}

}  // namespace
