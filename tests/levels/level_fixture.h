// An engine over the game's real content for building levels and their
// worlds headless.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "platform/assets.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "world/WorldBuilder.h"

namespace kbtest {

inline std::string RealContent() {
    if (const char* src = std::getenv("KB_SOURCE_DIR")) return std::string(src) + "/content";
    return KB_CONTENT_SOURCE;
}

class LevelTest : public ::testing::Test {
  protected:
    LevelTest() : engine(kb::EngineConfig{RealContent(), 1}) { engine.ResetActiveScene("Level"); }
    ~LevelTest() override { kb::NavMesh::SetActive(nullptr); }

    // A live copy of a world ("city" or "offroad"), built.
    kb::WorldBuilder* BuildWorld(const std::string& world) {
        auto* tmpl = kb::Resources::Load<kb::GameObject>("prefabs/env/" + world);
        if (!tmpl) return nullptr;
        kb::GameObject* env = kb::Instantiate(tmpl);
        kb::Physics::SyncTransforms();
        return env ? env->GetComponent<kb::WorldBuilder>() : nullptr;
    }
    kb::Engine engine;
};

}  // namespace kbtest
