// The HUD test's level in miniature with the real build list, whose scene
// files are made unreadable: a requested scene switch then ends in the
// engine's one "Scene load failed: <name>:" line at the moment it would have
// happened, and the level stays, so a test sees which scene was asked for and
// when, and what was saved right after.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "level/LevelCompleteListner.h"
#include "level/LevelFailListner.h"
#include "level/PauseListner.h"
#include "level/ReviveController.h"
#include "level/ReviveListner.h"
#include "level/WatchVideoListner.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "tests/level_hud/hud_fixture.h"

namespace kbtest {

class OutcomeTest : public HudTest {
  protected:
    OutcomeTest() {
        engine_->LoadBuildList();
        for (kb::BuildEntry& e : engine_->buildList()) e.file = "scenes/unreadable-" + e.name;
        kb::Constants::FirebaseInitilized = true;  // both analytics channels compose
        kb::AudioListener::volume = 1;
    }
    ~OutcomeTest() override {
        kb::Constants::FirebaseInitilized = false;
        kb::AudioListener::volume = 1;
    }

    // The scenes asked for so far, in order.
    std::vector<std::string> Switches() const {
        const std::string head = "Scene load failed: ";
        std::vector<std::string> out;
        for (const std::string& l : log.lines)
            if (l.rfind(head, 0) == 0)
                out.push_back(l.substr(head.size(), l.find(':', head.size()) - head.size()));
        return out;
    }
    // The player state as last written to storage (null when never written).
    nlohmann::json Saved() const {
        return nlohmann::json::parse(kb::Settings::GetString("Prefs"), nullptr, false);
    }
    // Chooses the mode and level the completed or failed attempt was.
    void Playing(int mode, int levelIndex) {
        prefs().lastSelectedGameMode = mode;
        prefs().gamedata[static_cast<size_t>(mode)].lastselectedlevelofchapter = levelIndex;
        level->resourceName = "ScriptableObj/LevelsData/LevelMode" + std::to_string(mode) + "/" +
                              std::to_string(levelIndex);
    }
    int SelectedLevel() { return prefs().Get_LastSelectedLevelOfCurrentGameMode(); }
    bool Click(const kb::Ref<kb::GameObject>& panel, const std::string& below) {
        return kb::UI::Click(panel->path() + "/Window/" + below);
    }
    template <class T>
    T* On(const kb::Ref<kb::GameObject>& panel) {
        return panel->GetComponent<T>();
    }
    kb::GameObject* Notice(const kb::Ref<kb::GameObject>& panel) {
        return FindBelow(panel->transform(), "Notice");
    }
    static std::string TextOf(kb::GameObject* g) {
        auto* t = g ? g->GetComponent<kb::Text>() : nullptr;
        return t ? t->text : std::string("<no text>");
    }
};

}  // namespace kbtest
