// The cross-promotion icon on the real main menu, loaded in this process from
// the content after the real first scene: it shows the registry's promoted
// games in turn, each picture a file of the content, and a tap opens the
// store link of the game on show through the device service.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ads/AdIconHandler.h"
#include "ads/AdiconListner.h"
#include "core/Toolbox.h"
#include "engine/core/engine.h"
#include "engine/device/headless_device.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace {

namespace fs = std::filesystem;

class PromoIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("kb-promo-" + std::to_string(rd()));
        ASSERT_TRUE(kb::Settings::Open(dir_.string()));
        kb::Settings::SetString("Prefs", R"({"userConsent":true})");
        kb::Device::SetProvider(&device_);
    }
    void TearDown() override {
        engine_.reset();
        kb::Device::SetProvider(nullptr);
        kb::Settings::Close();
        fs::remove_all(dir_);
    }
    // The first scene, then the menu as the game manager loads it.
    void StartOnTheMenu() {
        engine_ = std::make_unique<kb::Engine>(kb::EngineConfig{KB_CONTENT_SOURCE, 1});
        ASSERT_TRUE(engine_->LoadBuildList());
        ASSERT_TRUE(kb::SceneManager::LoadScene(0));
        for (int i = 0; i < 400 && engine_->activeScene()->name() != "Menu"; ++i)
            engine_->Frame(0.05f);
        ASSERT_EQ(engine_->activeScene()->name(), "Menu");
        engine_->Frame(0.05f);
        kb::GameObject* o = kb::GameObject::Find("PromoIcon");
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->activeInHierarchy()) << "on the main panel, shown first";
        icon_ = o->GetComponent<kb::AdiconListner>();
        ASSERT_NE(icon_, nullptr);
        image_ = o->GetComponent<kb::Image>();
        ASSERT_NE(image_, nullptr);
        ASSERT_EQ(icon_->currIconImage.get(), image_);
    }
    fs::path dir_;
    kb::HeadlessDeviceProvider device_;
    std::unique_ptr<kb::Engine> engine_;
    kb::AdiconListner* icon_ = nullptr;
    kb::Image* image_ = nullptr;
};

TEST_F(PromoIconTest, TheMainMenuCyclesTheRegistrysGamesAndOpensTheLinkOfTheOneOnShow) {
    StartOnTheMenu();
    kb::AdIconHandler* promoted = kb::Toolbox::AdIconHandler();
    ASSERT_NE(promoted, nullptr);
    const std::vector<std::string> links = promoted->GameLinks;
    const std::vector<std::string> icons = promoted->GameIcon;
    ASSERT_GE(links.size(), 2u) << "something to cycle through";
    ASSERT_EQ(icons.size(), links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i]);
        EXPECT_TRUE(kb::IsOpenableUrl(links[i]));
        EXPECT_EQ(links[i].rfind("https://", 0), 0u);
        EXPECT_TRUE(
            fs::is_regular_file(fs::path(KB_CONTENT_SOURCE) / "sprites" / (icons[i] + ".png")))
            << icons[i];
    }
    // Every game comes up in turn and a tap on it opens its own link, then
    // the first comes round again.
    std::vector<std::string> expected;
    for (size_t turn = 0; turn <= links.size(); ++turn) {
        size_t k = turn % links.size();
        SCOPED_TRACE("turn " + std::to_string(turn));
        EXPECT_EQ(image_->sprite, icons[k]);
        ASSERT_TRUE(kb::UI::Click("Canvas/MainMenu/PromoIcon"));
        expected.push_back(links[k]);
        EXPECT_EQ(device_.openedUrls, expected);
        engine_->RunFor(icon_->DelayForNext, 0.05f);
    }
}

}  // namespace
