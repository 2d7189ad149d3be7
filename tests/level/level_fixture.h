// A level scene in miniature on the real content: the registry object of the
// first scene built in code, the level data of the chosen level, the HUD
// prefab, and the level controller with its level-manager object, as the
// level scenes carry them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "engine/core/engine.h"
#include "level/GameplayAssetsHandler.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "level/LevelsManager.h"
#include "menus/GameManager.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kbtest {

namespace fs = std::filesystem;

class LevelTest : public ::testing::Test {
  protected:
    LevelTest() { Start(); }
    ~LevelTest() override { Stop(); }

    // A fresh run: engine, stored settings and registry (table tests restart
    // for each case).
    void Restart() {
        Stop();
        Start();
    }
    void Start() {
        std::random_device rd;
        data_ = fs::temp_directory_path() / ("kb-level-" + std::to_string(rd()));
        kb::Settings::Open(data_.string());
        engine_ = std::make_unique<kb::Engine>(kb::EngineConfig{KB_CONTENT_SOURCE, 1});
        engine_->LoadBuildList();
        engine_->ResetActiveScene("Day");
        kb::Time::setTimeScale(1);
        kb::GameObject* reg = kb::GameObject::Create("Registry");
        reg->SetActive(false);
        reg->AddComponent<kb::Toolbox>();
        reg->AddComponent<kb::SoundsManager>();
        db = reg->AddComponent<kb::DB>();
        gm = reg->AddComponent<kb::GameManager>();
        reg->SetActive(true);
        hud = nullptr;
        gc = nullptr;
    }
    void Stop() {
        engine_.reset();
        kb::Settings::Close();
        fs::remove_all(data_);
    }
    // The run's log, for failure messages.
    std::string Log() const {
        std::string all;
        for (const auto& l : log.lines) all += l + "\n";
        return all;
    }

    // Chooses mode and level (and bus) as the menus do and fetches the level's
    // data into the game manager.
    void Choose(int mode, int level, int vehicle = 0) {
        kb::Prefs_Data& p = db->Prefs();
        p.lastSelectedGameMode = mode;
        p.gamedata[static_cast<size_t>(mode)].lastselectedlevelofchapter = level;
        p.lastSelectedVehicle = vehicle;
        gm->leveldata = kb::Resources::Load<kb::LevelsData>(kb::LevelsData::AddressOf(mode, level));
    }

    // The level scene's objects; the controller wakes (and fetches the bus)
    // when `start` is set.
    void BuildScene(bool withEnvironment = false, const std::string& envAddress = "") {
        if (kb::GameObject* t = kb::Resources::Load<kb::GameObject>("prefabs/level/hud"))
            hud = kb::Instantiate(t)->GetComponent<kb::HUDListner>();
        failPanel = kb::GameObject::Create("LoadFailPanel");
        failPanel->SetActive(false);
        kb::GameObject* ctl = kb::GameObject::Create("GameplayController");
        ctl->SetActive(false);
        kb::GameObject* lm = kb::GameObject::Create("LevelManager");
        lm->SetActive(false);
        lm->AddComponent<kb::LevelsManager>();
        gc = ctl->AddComponent<kb::GameplayController>();
        gc->Levelmanager = lm;
        gc->LoadFailPanel = failPanel.get();
        kb::GameObject* text = kb::UI::CreateElement("LoadFailText", failPanel.get());
        gc->LoadFailText = text->AddComponent<kb::Text>();
        if (withEnvironment) {
            auto* env =
                kb::GameObject::Create("Environment")->AddComponent<kb::GameplayAssetsHandler>();
            if (!envAddress.empty()) env->address = envAddress;
        }
        ctl->SetActive(true);
    }

    void Run(float seconds) { engine_->RunFor(seconds, 0.02f); }
    // Runs until the bus is placed (at most 2 s of frames).
    bool RunUntilPlaced() {
        for (int i = 0; i < 100 && !gc->vehiclePlaced(); ++i) engine_->Frame(0.02f);
        return gc->vehiclePlaced();
    }
    static bool Shown(const kb::Ref<kb::GameObject>& g) { return g && g->activeSelf(); }

    fs::path data_;
    std::unique_ptr<kb::Engine> engine_;
    kb::DB* db = nullptr;
    kb::GameManager* gm = nullptr;
    kb::GameplayController* gc = nullptr;
    kb::HUDListner* hud = nullptr;
    kb::Ref<kb::GameObject> failPanel;
    kb::MemoryLogSink log;
};

}  // namespace kbtest
