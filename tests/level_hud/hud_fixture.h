// A level in miniature for the HUD tests: the registry object of the first
// scene built in code, a level data record, a flat road with a bus made in
// code, the level controller placing that bus, and the HUD instantiated from
// the real content (prefabs/level/hud).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ads/MediationHandler.h"
#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "engine/core/engine.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "menus/GameManager.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace kbtest {

namespace fs = std::filesystem;

// An ad service whose rewarded video is ready or not, counting what is asked.
class ScriptedAds : public kb::MediationHandler {
  public:
    bool rewardedReady = false;
    int rewardedLoads = 0, rewardedShows = 0;
    RewardUserDelegate lastReward;
    bool IsRewardedAdReady() override { return rewardedReady; }
    bool IsRewardedInterstitialAdReady() override { return false; }
    bool IsMediumBannerReady() override { return false; }
    bool IsSmallBannerReady() override { return false; }
    bool IsSmallAdaptiveBannerReady() override { return false; }
    bool IsSmallSmartBannerReady() override { return false; }
    bool IsVideoAdReady() override { return false; }
    bool IsInterstitialAdReady() override { return false; }
    void LoadSmallBanner() override {}
    void LoadMediumBanner() override {}
    void LoadSmallAdaptiveBanner() override {}
    void LoadInterstitial() override {}
    void LoadVideo() override {}
    void LoadRewardedVideo() override { ++rewardedLoads; }
    void LoadRewardedInterstitial() override {}
    void ShowInterstitial() override {}
    void ShowAppOpenAd() override {}
    void ShowVideo() override {}
    void ShowSmallBanner(kb::BannerPosition) override {}
    void ShowSmallAdaptiveBanner(kb::BannerPosition) override {}
    void ShowSmallSmartBanner(kb::BannerPosition) override {}
    void ShowMediumBanner(kb::BannerPosition) override {}
    void HideSmallBannerEvent() override {}
    void HideSmallAdaptiveBannerEvent() override {}
    void HideSmallSmartBannerEvent() override {}
    void HideMediumBannerEvent() override {}
    void ShowRewardedVideo(RewardUserDelegate reward) override {
        ++rewardedShows;
        lastReward = std::move(reward);
    }
    void ShowRewardedInterstitialAd(RewardUserDelegate) override {}
    bool IsMediumBannerBeingDisplayed() override { return false; }
};

constexpr float kFrame = 0.02f;

class HudTest : public ::testing::Test {
  protected:
    HudTest() {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("kb-hud-" + std::to_string(rd()));
        fs::create_directories(root_);
        kb::Settings::Open((root_ / "data").string());
        engine_ = std::make_unique<kb::Engine>(kb::EngineConfig{KB_CONTENT_SOURCE, 1});
        engine_->ResetActiveScene("Level");
        engine_->clock().fixedDeltaTime = kFrame;
        kb::Time::setTimeScale(1);
        kb::Input::Reset();
        kb::UI::ResetPointers();
        kb::UI::SetScreenSize(1920, 1080);
        kb::VehicleSettings::Reset();
        // Buttons change in the frame's input step, as a front end or the
        // headless script changes them, so this frame sees the edge.
        engine_->AddInputHook([this] {
            for (auto& [name, down] : keys_) kb::Input::SetButton(name, down);
            keys_.clear();
        });
        level = std::make_unique<kb::LevelsData>();
        level->resourceName = "ScriptableObj/LevelsData/LevelMode0/0";
    }
    ~HudTest() override {
        engine_.reset();
        kb::Settings::Close();
        kb::Time::setTimeScale(1);
        kb::Input::Reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The registry object (game manager, sound service, saved state), the
    // road and bus, the HUD, then the controller that places the bus.
    void Build(bool withController = true) {
        kb::GameObject* reg = kb::GameObject::Create("Registry");
        reg->SetActive(false);
        reg->AddComponent<kb::Toolbox>();
        sounds = reg->AddComponent<kb::SoundsManager>();
        db = reg->AddComponent<kb::DB>();
        gm = reg->AddComponent<kb::GameManager>();
        reg->SetActive(true);
        gm->leveldata = level.get();
        prefs().lastSelectedGameMode = 0;
        prefs().Set_LastSelectedLevelOfCurrentGameMode(0);
        // No bus by that number: the controller's own fetch fails at once and
        // the bus made here is the one it places.
        prefs().lastSelectedVehicle = 99;

        kb::GameObject* ground = kb::GameObject::Create("Ground");
        auto* box = ground->AddComponent<kb::BoxCollider>();
        box->size = {12, 1, 4000};
        box->center = {0, -0.5f, 0};
        bus = kb::VehicleController::CreateCityBus("Bus");
        bus->gameObject()->setTag("Player");
        bus->transform()->setPosition({0, 0.1f, -1500});

        kb::GameObject::Create("EventSystem")->AddComponent<kb::EventSystem>();
        auto* tmpl = kb::Resources::Load<kb::GameObject>("prefabs/level/hud");
        ASSERT_NE(tmpl, nullptr) << "the HUD template did not load: " << LogText();
        hudObject = kb::Instantiate(tmpl);
        hud = hudObject->GetComponent<kb::HUDListner>();
        ASSERT_NE(hud, nullptr);

        if (withController) {
            kb::GameObject* g = kb::GameObject::Create("GameplayController");
            g->SetActive(false);
            gc = g->AddComponent<kb::GameplayController>();
            brakeSound = g->AddComponent<kb::AudioSource>();
            brakeSound->clip = kb::AudioClips::Find("Brake");
            gc->Brakesound = brakeSound;
            g->SetActive(true);
        }
        Frame();
        if (gc) {
            gc->SelectedVehiclePrefab = bus->gameObject();
            gc->spawnvehicle();
        }
        Frame();
    }

    kb::Prefs_Data& prefs() { return db->Prefs(); }
    // A named button (a key or a pad button) goes down or up in the next frame.
    void Key(const std::string& name, bool down) {
        keys_.emplace_back(name, down);
        Frame();
    }
    void Frame() { engine_->Frame(kFrame); }
    void Run(float seconds) { engine_->RunFor(seconds, kFrame); }
    // An object of the HUD by its name (searched below the HUD, hidden ones too).
    kb::GameObject* Find(const std::string& name) const {
        return FindBelow(hudObject->transform(), name);
    }
    static kb::GameObject* FindBelow(kb::Transform* t, const std::string& name) {
        if (t->gameObject()->name() == name) return t->gameObject();
        for (kb::Transform* c : t->children())
            if (kb::GameObject* g = FindBelow(c, name)) return g;
        return nullptr;
    }
    static bool Shown(const kb::Ref<kb::GameObject>& g) { return g && g->activeInHierarchy(); }
    // Starts the engine with the HUD's engine button.
    void StartEngine() {
        ASSERT_TRUE(kb::UI::Click(hud->EngineButton->path()));
        ASSERT_TRUE(bus->engineRunning);
    }
    int LogCount(const std::string& text) const { return log.Count(text); }
    std::string LogText() const {
        std::string all;
        for (const std::string& l : log.lines) all += l + "\n";
        return all;
    }

    std::vector<std::pair<std::string, bool>> keys_;
    fs::path root_;
    std::unique_ptr<kb::Engine> engine_;
    kb::MemoryLogSink log;
    std::unique_ptr<kb::LevelsData> level;
    kb::SoundsManager* sounds = nullptr;
    kb::DB* db = nullptr;
    kb::GameManager* gm = nullptr;
    kb::VehicleController* bus = nullptr;
    kb::GameObject* hudObject = nullptr;
    kb::HUDListner* hud = nullptr;
    kb::GameplayController* gc = nullptr;
    kb::AudioSource* brakeSound = nullptr;
};

}  // namespace kbtest
